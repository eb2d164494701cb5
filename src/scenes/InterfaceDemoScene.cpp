#include "scenes/InterfaceDemoScene.h"

#include <string>

#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "interface/RateUs.h"
#include "interface/RemoteAbTestingController.h"
#include "interface/Settings.h"
#include "monetization/AnalyticsManager.h"
#include "monetization/Data_Tallowick.h"
#include "monetization/FirebaseRemoteConfiguration.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"
#include "scenes/GameSounds.h"
#include "scenes/InterfacePanels.h"
#include "services/Analytics.h"
#include "services/Services.h"
#include "ui/Ui.h"

namespace scenes {

namespace {

using namespace engine;

// The stored level index, the prompt's level and "Rated", as they are now.
class DemoStatus : public Component {
 public:
  Ref<Text> text;
  void Update() override {
    Text* t = text.Get();
    if (!t) return;
    const std::string shown = "Level index " + std::to_string(Prefs::GetInt(Vorning::RateUs::kLevelKey, 0)) +
                              ", prompt at " + std::to_string(Data_Tallowick::showPanelAtLevel + 1) +
                              (Prefs::GetInt(Vorning::RateUs::kRatedKey, 0) != 0 ? ", rated" : "");
    if (t->text() != shown) t->SetText(shown);
  }
};

Button& DemoButton(Transform& root, const std::string& name, const std::string& label, float y) {
  Button& b = CreateButton(root, name, label, {640, 130});
  b.rectTransform().SetAnchoredPosition({0, y});
  return b;
}

void BuildInterfaceDemo(World& world) {
  World::ConstructionScope scope(world);
  // The outside services' side: the bootstrap (event analytics), the analytics front, the game
  // analytics service started (the ads front does it in the game) and the prompt's A/B level.
  GameObject& firebase = world.CreateObject("Firebase");
  firebase.AddComponent<FirebaseRemoteConfiguration>();
  firebase.AddComponent<firebasecall>();
  world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  services::Services::gameAnalytics().Initialize();
  world.CreateObject("RemoteAbTesting").AddComponent<RemoteAbTestingController>();

  // Settings, with a music loop for the music switch.
  GameObject& music = world.CreateObject("Music");
  auto& source = music.AddComponent<AudioSource>();
  source.SetClip(GameSounds::Make("music1"));
  source.SetLoop(true);
  source.playOnAwake = true;
  const SettingsChannels channels = SettingsChannels::Shared();
  auto& settings = world.CreateObject("Settings").AddComponent<Vorning::Settings>();
  settings.m_SoundToggler = channels.sound;
  settings.m_MusicToggler = channels.music;
  settings.m_HapticToggler = channels.haptic;
  settings.m_UsernameInputEventSO = channels.userName;
  settings.m_MusicAudioSource = &source;

  Canvas& canvas = CreateCanvas(world, "Canvas");
  Transform& root = canvas.transform();
  Image& back = CreateImage(root, "Back", {0, 0}, Color::FromHex("#CDEFFF"));
  back.rectTransform().Stretch();
  back.raycastTarget = false;
  Text& title = CreateText(root, "Title", "Settings and rating", {900, 100}, 70);
  title.rectTransform().SetAnchoredPosition({0, 700});
  Text& status = CreateText(root, "Status", "", {1000, 80}, 44);
  status.rectTransform().SetAnchoredPosition({0, 560});
  canvas.gameObject().AddComponent<DemoStatus>().text = &status;

  SettingsPanelObjects settingsPanel = BuildSettingsPanel(root, channels);
  RatePromptObjects rate = BuildRatePrompt(root);
  Ref<GameObject> settingsRef(settingsPanel.panel);
  DemoButton(root, "OpenSettings", "Settings", 300).onClick.AddListener([settingsRef] {
    if (GameObject* p = settingsRef.Get()) p->SetActive(true);
  });
  // What the game does when a level is finished: the stored level index goes on by one, and the
  // results screen (the prompt's holder) comes up.
  Ref<GameObject> holderRef(rate.holder);
  DemoButton(root, "FinishLevel", "Finish a level", 120).onClick.AddListener([holderRef] {
    Prefs::SetInt(Vorning::RateUs::kLevelKey, Prefs::GetInt(Vorning::RateUs::kLevelKey, 0) + 1);
    if (GameObject* h = holderRef.Get()) {
      h->SetActive(false);
      h->SetActive(true);
    }
  });
  // The panels over the buttons.
  for (GameObject* panel : {rate.holder, settingsPanel.panel}) panel->transform().SetAsLastSibling();
}

}  // namespace

void RegisterInterfaceDemoScene() {
  SceneManager::Register(kInterfaceDemoScene, [](World& w) { BuildInterfaceDemo(w); });
}

}  // namespace scenes
