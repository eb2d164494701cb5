/*
 * Opens and closes the pause panel, stopping game time and the player while it is up, and builds
 * its button and panel. The button, the keys and GamePause's question all lead to Pause, which
 * saves the time scale and the player's pause flag before changing them; Resume hands the saved
 * values back. m_Open guards that pair, so what was saved is not overwritten while the panel is
 * up. BuildPauseMenu wires buttons to the menu by operation name and gives GamePause and the
 * watchdog callbacks through which they ask about its state.
 */
#include "scenes/PauseMenu.h"

#include "core/VoidChannelListener.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "interface/Settings.h"
#include "monetization/CheckInternet.h"
#include "race/GamePause.h"
#include "race/PlayerController.h"
#include "scenes/InterfacePanels.h"
#include "scenes/ScreenKit.h"
#include "services/Application.h"
#include "services/OfflineAds.h"
#include "ui/EventSystem.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

// These names are the strings BuildPauseMenu passes to onClick.Add, so renaming one means changing
// both places.
[[maybe_unused]] const bool kOperations = engine::Operations::Define<PauseMenu>({
    {"Pause", &PauseMenu::Pause},
    {"Resume", &PauseMenu::Resume},
    {"Quit", &PauseMenu::Quit},
    {"OpenSettings", &PauseMenu::OpenSettings},
    {"OpenLevels", &PauseMenu::OpenLevels},
});

// Set active, it and every parent (also while the scene is still being built).
bool Shows(const engine::Ref<engine::GameObject>& object) {
  // An empty reference skips the loop and is answered with false by the last line.
  for (engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return false;
  }
  return static_cast<bool>(object);
}

}  // namespace

void PauseMenu::Pause() {
  // Without the m_Open test a second call would save the frozen scale 0 as the one to give back,
  // and Resume would leave the game stopped.
  if (m_Open || !Shows(pauseButton)) return;
  // Behind a full-screen ad (or in the background) GamePause holds the game already.
  if (engine::Application::isPaused() && engine::services::OfflineAds::showing()) return;
  m_Open = true;
  // Frozen by the watchdog: the game runs at 1 once the network is back (its retry gives 1).
  const CheckInternet* w = watchdog.Get();
  m_TimeScale = w && w->holdsGame() ? 1.0f : engine::Time::timeScale();
  PlayerController* p = player.Get();
  // Read before the flag is set below, so a player already paused for another reason stays paused
  // after Resume.
  m_PlayerPaused = p && p->isGamePaused;
  if (p) p->SetIsGamePaused(true);
  if (Vorning::Settings* s = settings.Get()) {
    s->SetTimeScale(0.0f);
  } else {
    engine::Time::SetTimeScale(0.0f);
  }
  // Decided at each opening, because the callbacks can be set after the menu is built;
  // BuildPauseMenu itself sets only openSettings.
  if (engine::GameObject* b = settingsButton.Get()) b->SetActive(static_cast<bool>(openSettings));
  if (engine::GameObject* b = levelsButton.Get()) b->SetActive(static_cast<bool>(openLevels));
  if (engine::GameObject* o = panel.Get()) o->SetActive(true);
}

void PauseMenu::Resume() {
  if (!m_Open) return;
  m_Open = false;
  if (Vorning::Settings* s = settings.Get()) {
    s->SetTimeScale(ScaleToGiveBack());
  } else {
    engine::Time::SetTimeScale(ScaleToGiveBack());
  }
  if (PlayerController* p = player.Get()) p->SetIsGamePaused(m_PlayerPaused);
  if (engine::GameObject* o = panel.Get()) o->SetActive(false);
}

// If the game was paused while the watchdog held it, the saved scale is 1. Resume then gives 0
// while the hold lasts, and 1 if the watchdog has let go in the meantime.
float PauseMenu::ScaleToGiveBack() const {
  const CheckInternet* w = watchdog.Get();
  return w && w->holdsGame() ? 0.0f : m_TimeScale;
}

void PauseMenu::Quit() { engine::Application::Quit(); }

void PauseMenu::OpenSettings() {
  if (openSettings) openSettings();
}

void PauseMenu::OpenLevels() {
  if (openLevels) openLevels();
}

bool PauseMenu::TakePause() {
  // Asked before m_Open, so an ad's pause is answered with false even while the panel is up.
  if (engine::services::OfflineAds::showing()) return false;  // the game's own ad
  if (m_Open) return true;
  if (!Shows(pauseButton)) return false;
  Pause();
  // Reports the state and not a plain true, since Pause has its own conditions for opening.
  return m_Open;
}

void PauseMenu::OnEnable() {
  m_Listener = engine::EventSystem::Of(world()).AddGameKeyListener(
      [this](const std::string& key) { OnKey(key); }, {"Escape", "Pause"});
}

void PauseMenu::OnDisable() {
  // An id of 0 means no listener is registered, which makes a repeated disable harmless.
  if (m_Listener == 0) return;
  // The event system is looked up and checked, so disabling also works in a world that has none.
  if (auto* events = world().FindSystem<engine::EventSystem>()) events->RemoveGameKeyListener(m_Listener);
  m_Listener = 0;
}

void PauseMenu::OnDestroy() {
  // Sets the engine's time directly, so it does not depend on the Settings object still being
  // there.
  if (m_Open) engine::Time::SetTimeScale(ScaleToGiveBack());
  m_Open = false;
}

void PauseMenu::OnKey(const std::string& key) {
  if (key != "Escape" && key != "Pause") return;
  if (m_Open) {
    Resume();
  } else {
    Pause();
  }
}

namespace {

// Two rounded bars on a round face: the pause mark.
engine::SpritePtr PauseMark() {
  // Painted on the first call and shared afterwards, so the two colours are looked up only once.
  static engine::SpritePtr sprite = [] {
    constexpr int kSize = 96;
    engine::SpritePainter p(kSize, kSize);
    const engine::Color ink = ScreenColor("HudButtonRim", {0.106f, 0.165f, 0.227f, 1.0f});
    p.FillCircle({kSize / 2.0f, kSize / 2.0f}, kSize / 2.0f, ink);
    // The inner circle has radius 42 against 48, which leaves a rim 6 pixels wide.
    p.FillCircle({kSize / 2.0f, kSize / 2.0f}, kSize / 2.0f - 6.0f,
                 ScreenColor("HudButton", engine::Colors::white));
    // The bars span 29 to 42 and 54 to 67 across, and 26 to 70 in height. That leaves 29 pixels at
    // either side and 26 above and below, so the mark is centred in the 96-pixel square.
    p.FillRoundedRect(engine::Rect(29, 26, 13, 44), 5.0f, ink);
    p.FillRoundedRect(engine::Rect(54, 26, 13, 44), 5.0f, ink);
    return p.ToSprite("hud_pause");
  }();
  return sprite;
}

}  // namespace

PauseMenu& BuildPauseMenu(engine::Transform& canvas, PlayerController& player, Vorning::Settings& settings,
                          GamePause& gamePause, Vorning::VoidEventChannelSO* levelComplete) {
  engine::GameObject& root = canvas.gameObject();
  auto& menu = root.AddComponent<PauseMenu>();
  menu.player = &player;
  menu.settings = &settings;

  // The pause button, top left, clear of the title and the level bar.
  engine::Image& face =
      engine::CreateImage(canvas, "PauseButton", {130.0f, 130.0f}, engine::Colors::white, PauseMark());
  // Anchors and pivot are all the top left corner, so the position below is the gap from that
  // corner: 36 to the right and 50 down.
  face.rectTransform().SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  face.rectTransform().SetPivot({0.0f, 1.0f});
  face.rectTransform().SetAnchoredPosition({36.0f, -50.0f});
  auto& button = face.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = &face;
  AddButtonFeel(button);
  button.onClick.Add(&menu, "Pause");
  menu.pauseButton = &face.gameObject();
  // Hiding the button also stops the keys and TakePause from opening the panel, since both depend
  // on Shows(pauseButton).
  if (levelComplete) {
    auto& hide = face.gameObject().AddComponent<Vorning::VoidChannelListener>();
    hide.m_VoidChannelSO = levelComplete;
    hide.m_Response.Add(&face.gameObject(), "SetActive", false);
  }

  // The panel, over everything of the race screen.
  PanelParts panel = MakePanel(canvas, "PausePanel", "PAUSED", {760.0f, 900.0f}, 40.0f);
  engine::Transform& card = panel.card->transform();
  engine::Button& resume = MainButton(card, "Resume", "RESUME");
  resume.rectTransform().SetAnchoredPosition({0.0f, 170.0f});
  resume.onClick.Add(&menu, "Resume");
  const struct {
    const char* name;
    const char* label;
    const char* operation;
    float y;
  } rows[] = {{"Settings", "SETTINGS", "OpenSettings", -20.0f},
              {"Levels", "LEVELS", "OpenLevels", -170.0f},
              {"Quit", "QUIT", "Quit", -320.0f}};
  // The rows sit 150 apart. The Settings and Levels buttons are kept in the menu because Pause
  // shows or hides them by their callbacks.
  for (const auto& row : rows) {
    engine::Button& b = TextButton(card, row.name, row.label);
    b.rectTransform().SetAnchoredPosition({0.0f, row.y});
    b.onClick.Add(&menu, row.operation);
    if (std::string(row.name) == "Settings") menu.settingsButton = &b.gameObject();
    if (std::string(row.name) == "Levels") menu.levelsButton = &b.gameObject();
  }
  panel.root->SetActive(false);
  menu.panel = panel.root;
  // "Settings" opens the settings panel over the pause panel, and over the start screen, which is
  // built after it: it goes to the front of the canvas as it opens.
  SettingsPanelObjects settingsPanel = BuildSettingsPanel(canvas);
  // Holds a Ref and looks the panel up at each call, so it does nothing once the panel is gone.
  menu.openSettings = [shown = engine::Ref<engine::GameObject>(settingsPanel.panel)] {
    if (engine::GameObject* p = shown.Get()) {
      p->transform().SetAsLastSibling();
      p->SetActive(true);
    }
  };

  // The callbacks below are stored in other objects and may be called after the menu is destroyed;
  // through the Ref they then answer false.
  engine::Ref<PauseMenu> taker(&menu);
  gamePause.takesPause = [taker] {
    PauseMenu* m = taker.Get();
    return m && m->TakePause();
  };
  // The watchdog (kept from the boot scene) leaves a game paused here paused.
  if (CheckInternet* watchdog = root.world().FindObjectOfType<CheckInternet>(true)) {
    menu.watchdog = watchdog;
    watchdog->keepsFrozen = [taker] {
      PauseMenu* m = taker.Get();
      return m && m->isOpen();
    };
  }
  return menu;
}

}  // namespace scenes
