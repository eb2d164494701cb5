// The settings panel and the rate prompt as the screens build them (scenes/InterfacePanels.h):
// the settings panel shows what is stored when it opens and stores what is tapped through the
// scene's Settings, and closes by "DONE" or a tap outside its card; the prompt's holder opens its
// panel at the A/B level, its stars rate, "NOT NOW" hides it. The boot scene brings the A/B level's
// controller up for the whole run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/Animator.h"
#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "interface/RateUs.h"
#include "interface/RemoteAbTestingController.h"
#include "interface/Settings.h"
#include "levels/SplashScreen.h"
#include "monetization/AdsManager.h"
#include "monetization/Data_Tallowick.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"
#include "scenes/FlowScenes.h"
#include "scenes/InterfacePanels.h"
#include "services/Application.h"
#include "services/ServiceScreen.h"
#include "services/Services.h"
#include "support/LogCapture.h"
#include "ui/Ui.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using engine::World;

struct InterfacePanelsTest : ::testing::Test {
  std::unique_ptr<World> owned = std::make_unique<World>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
  World& world = *owned;
  test::LogCapture logs;
  engine::Canvas* canvas = nullptr;

  InterfacePanelsTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::services::Services::Reset();
    engine::Application::Reset();
    engine::Application::SetDataPath(VORNING_SOURCE_ASSETS);  // the stars' animator
    Data_Tallowick::ResetForTests();
    RemoteAbTestingController::ResetForTests();
    firebasecall::ResetForTests();
    canvas = &engine::CreateCanvas(world);
  }
  ~InterfacePanelsTest() override {
    // The boot scene's services go with the world, before the outside services they use.
    owned.reset();
    AdsManager::ResetForTests();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    engine::SceneManager::ClearRegistry();
    Vorning::SplashScreen::isStartingGame = true;
    Data_Tallowick::ResetForTests();
    RemoteAbTestingController::ResetForTests();
    firebasecall::ResetForTests();
    engine::services::Services::Reset();
    engine::Application::Reset();
    Prefs::Close();
    engine::Assets::Clear();
  }

  void Tap(const std::string& path) {
    engine::EventSystem::Of(world).TapPath(path);
    world.Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
};

TEST_F(InterfacePanelsTest, TheSettingsPanelShowsWhatIsStoredStoresWhatIsTappedAndCloses) {
  Prefs::SetInt("Settings_Sound", 0);
  Prefs::SetString("Settings_UserName", "Bo");
  scenes::SettingsPanelObjects panel;
  {
    World::ConstructionScope scope(world);
    const scenes::SettingsChannels channels = scenes::SettingsChannels::Shared();
    auto& settings = world.CreateObject("Settings").AddComponent<Vorning::Settings>();
    settings.m_SoundToggler = channels.sound;
    settings.m_MusicToggler = channels.music;
    settings.m_HapticToggler = channels.haptic;
    settings.m_UsernameInputEventSO = channels.userName;
    panel = scenes::BuildSettingsPanel(canvas->transform());
  }
  Frames(2);
  ASSERT_NE(panel.panel, nullptr);
  EXPECT_FALSE(panel.panel->activeSelf());

  panel.panel->SetActive(true);
  Frames(30);  // the card pops in
  EXPECT_FALSE(panel.sound->isOn());
  EXPECT_TRUE(panel.music->isOn());
  EXPECT_TRUE(panel.haptic->isOn());
  EXPECT_EQ(panel.name->text(), "Bo");

  Tap("Canvas/Settings/Card/Music");
  EXPECT_FALSE(panel.music->isOn());
  EXPECT_EQ(Prefs::GetInt("Settings_Music", 1), 0);
  Tap("Canvas/Settings/Card/Sound/Switch");
  EXPECT_EQ(Prefs::GetInt("Settings_Sound", 0), 1);
  Tap("Canvas/Settings/Card/Close");
  EXPECT_FALSE(panel.panel->activeSelf());

  // A tap on the dim above the card closes it; one on the card does not.
  panel.panel->SetActive(true);
  Frames(30);
  Tap("Canvas/Settings/Card");
  EXPECT_TRUE(panel.panel->activeSelf());
  engine::EventSystem::Of(world).Tap({270.0f, 940.0f});
  world.Frame();
  EXPECT_FALSE(panel.panel->activeSelf());

  // "PRIVACY CHOICES": the consent form again (the offline one, answered by itself a second on).
  panel.panel->SetActive(true);
  Frames(30);
  Tap("Canvas/Settings/Card/Privacy");
  Frames(50);
  EXPECT_TRUE(engine::services::ServiceScreen::consentFormUp());
  Frames(90);
  EXPECT_FALSE(engine::services::ServiceScreen::consentFormUp());
  EXPECT_EQ(engine::services::Services::consent().consentStatus(), engine::services::ConsentStatus::Obtained);
  Tap("Canvas/Settings/Card/Close");

  // Behind the pause panel (game time stands still) it closes by a tap outside again and again.
  engine::Time::SetTimeScale(0.0f);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    panel.panel->SetActive(true);
    Frames(30);
    engine::EventSystem::Of(world).Tap({270.0f, 940.0f});
    world.Frame();
    EXPECT_FALSE(panel.panel->activeSelf());
  }
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(InterfacePanelsTest, TheRatePromptOpensAtItsLevelRatesByItsStarsAndHidesOnNotNow) {
  scenes::RatePromptObjects rate;
  {
    World::ConstructionScope scope(world);
    rate = scenes::BuildRatePrompt(canvas->transform());
  }
  ASSERT_NE(rate.rateUs, nullptr);
  ASSERT_TRUE(rate.rateUs->StarsAnimator);
  EXPECT_FALSE(rate.holder->activeSelf());
  EXPECT_FALSE(rate.panel->activeSelf());

  Data_Tallowick::showPanelAtLevel = 1;
  Prefs::SetInt("Demo_Levels", 1);
  rate.holder->SetActive(true);
  EXPECT_FALSE(rate.panel->activeSelf());  // not its level
  rate.holder->SetActive(false);
  Prefs::SetInt("Demo_Levels", 2);
  rate.holder->SetActive(true);
  ASSERT_TRUE(rate.panel->activeSelf());
  Frames(90);  // "NOT NOW" has faded in

  // "NOT NOW" hides it and rates nothing; at its level it comes back.
  Tap("Canvas/RateUs/RateUsPanel/Card/Later");
  EXPECT_FALSE(rate.panel->activeSelf());
  EXPECT_EQ(Prefs::GetInt("Rated", 0), 0);
  rate.holder->SetActive(false);
  rate.holder->SetActive(true);
  ASSERT_TRUE(rate.panel->activeSelf());
  Frames(30);

  Tap("Canvas/RateUs/RateUsPanel/Card/Stars/Star3");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rate.rateUs->Stars[static_cast<std::size_t>(i)]->activeSelf(), i < 3) << i;
  EXPECT_FALSE(engine::FindByPath(world, "Canvas/RateUs/RateUsPanel/Card/Stars/Pointer")->activeSelf());
  EXPECT_EQ(Prefs::GetInt("Rated", 0), 1);
  EXPECT_FALSE(rate.rateUs->StarsAnimator->enabled());
  Frames(40);
  EXPECT_FALSE(rate.panel->activeSelf());
  EXPECT_TRUE(rate.holder->activeSelf());
  // The stars stand at their own size once the animation stops.
  for (int i = 1; i <= 5; ++i) {
    GameObject* star =
        engine::FindByPath(world, "Canvas/RateUs/RateUsPanel/Card/Stars/Star" + std::to_string(i));
    EXPECT_FLOAT_EQ(star->transform().localScale().x, 1.0f) << i;
  }
}

TEST_F(InterfacePanelsTest, TheBootSceneBringsUpTheRatePromptsLevelForTheWholeRun) {
  engine::SceneManager::ClearRegistry();
  scenes::RegisterFlowScenes();
  scenes::RegisterPlaceholderGamePlay();
  engine::SceneManager::LoadScene(scenes::kBootScene);
  ASSERT_NE(RemoteAbTestingController::Instance(), nullptr);
  for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().name != "Splash"; ++i) world.Frame();
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Splash");
  world.Frame();
  EXPECT_NE(RemoteAbTestingController::Instance(), nullptr);
}

}  // namespace
