/*
 * Runs the start screen: upgrade cards, a play button and a settings button, shown before the
 * race. BuildStartScreen lays it out and hides the shape and pause buttons. Start then fits the
 * cards to the level's shapes, and Play, reached by the button or a key, swaps the screen for the
 * race controls once.
 */
#include "scenes/StartScreen.h"

#include "engine/Operations.h"
#include "race/Level.h"
#include "race/Shapes.h"
#include "scenes/EconomyPanels.h"
#include "scenes/MenuNavigator.h"
#include "scenes/PauseMenu.h"
#include "scenes/ScreenKit.h"
#include "ui/EventSystem.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

// Registers Play under the name the button's onClick uses, so the two strings must match. The
// constant is there for its initialiser, which runs at program start.
[[maybe_unused]] const bool kOperations = engine::Operations::Define<StartScreen>({
    {"Play", &StartScreen::Play},
});

}  // namespace

void StartScreen::Start() {
  // A slot the level leaves empty has no upgrade card.
  if (Level* level = world().FindObjectOfType<Level>()) {
    const Shapes shapes[3] = {level->Shape1Index, level->Shape2Index, level->Shape3Index};
    int shown = 0;
    // Counted before any card is placed, because each position depends on the total.
    for (int i = 0; i < 3; ++i) shown += shapes[i] != Shapes::None ? 1 : 0;
    // The cards shown stay centred in their row.
    int k = 0;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* card = upgrades[i].Get();
      if (!card) continue;
      card->SetActive(shapes[i] != Shapes::None);
      if (shapes[i] == Shapes::None) continue;
      auto& rt = engine::RectTransform::Of(*card);
      // Spreads the cards around 0 at steps of 330: three shown give -330, 0, 330, two give -165,
      // 165, one gives 0. k moves on for shown cards only, so a hidden one leaves no hole.
      const float x = 330.0f * (static_cast<float>(k++) - static_cast<float>(shown - 1) / 2.0f);
      rt.SetAnchoredPosition({x, rt.anchoredPosition().y});
    }
  }
}

void StartScreen::Play() {
  // The button and the keys can both get here; the flag lets only the first call through.
  if (m_Played) return;
  m_Played = true;
  if (engine::GameObject* s = screen.Get()) s->SetActive(false);
  if (engine::GameObject* p = preview.Get()) p->SetActive(false);
  if (engine::GameObject* b = pauseButton.Get()) b->SetActive(true);
  if (engine::GameObject* b = shapeButtons.Get()) b->SetActive(true);  // the reveal, then the race
}

void StartScreen::OnEnable() {
  m_Listener = engine::EventSystem::Of(world()).AddGameKeyListener(
      [this](const std::string& key) {
        if (m_Played) return;
        // The number keys start the race too, but only while the screen is really showing.
        if (key == "Confirm" || key == "Enter" || key == "1" || key == "2" || key == "3") {
          engine::GameObject* s = screen.Get();
          if (s && s->activeInHierarchy()) Play();
        }
      },
      {"Confirm", "Enter"});
}

void StartScreen::OnDisable() {
  if (m_Listener == 0) return;
  // The listener captures `this`, so it must not outlive the component. The system is looked up
  // and may be absent, and then there is nothing to remove from.
  if (auto* events = world().FindSystem<engine::EventSystem>()) events->RemoveGameKeyListener(m_Listener);
  m_Listener = 0;
}

StartScreen& BuildStartScreen(engine::Transform& canvas, engine::GameObject& shapeButtons, PauseMenu& pause) {
  engine::GameObject& screen = engine::CreateUiObject(canvas, "StartScreen", {0.0f, 0.0f});
  engine::RectTransform::Of(screen).Stretch();
  screen.AddComponent<MenuNavigator>();
  // Put on the canvas rather than on the screen object, so that hiding the screen in Play does not
  // disable this component.
  auto& start = canvas.gameObject().AddComponent<StartScreen>();
  start.screen = &screen;
  start.shapeButtons = &shapeButtons;
  start.pauseButton = pause.pauseButton;

  // The upgrade cards of the level's three shapes, in a row above the buttons.
  for (int i = 0; i < 3; ++i) {
    // First places at -330, 0 and 330; Start moves the cards sideways later and keeps the height
    // set here.
    UpgradePanel card = BuildUpgradePanel(screen.transform(), i, 330.0f * static_cast<float>(i - 1));
    auto& rt = *card.root->GetComponent<engine::RectTransform>();
    rt.SetAnchoredPosition({rt.anchoredPosition().x, -180.0f});
    start.upgrades[i] = card.root;
  }
  engine::Button& play = MainButton(screen.transform(), "Play", "PLAY", {620.0f, 190.0f});
  play.rectTransform().SetAnchoredPosition({0.0f, -520.0f});
  play.onClick.Add(&start, "Play");
  engine::Button& settings = TextButton(screen.transform(), "Settings", "SETTINGS", {420.0f, 110.0f});
  settings.rectTransform().SetAnchoredPosition({0.0f, -690.0f});
  settings.onClick.Add(&pause, "OpenSettings");

  // Both stay hidden until Play switches them on, since showing the shape buttons is what sets off
  // the reveal and the race.
  shapeButtons.SetActive(false);
  if (engine::GameObject* b = pause.pauseButton.Get()) b->SetActive(false);
  return start;
}

}  // namespace scenes
