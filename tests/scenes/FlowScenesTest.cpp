/*
 * Drives the boot, splash and game play scenes frame by frame in a world on a manual clock and
 * checks what their labels show. A test loads a scene, steps frames until the wanted one is
 * active, then looks up UI parts by their path in the world. Preferences, services, the scene
 * registry and the assets are reached through static calls, so the fixture clears them after each
 * test to keep one from affecting the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "levels/SplashScreen.h"
#include "monetization/AdsManager.h"
#include "services/Services.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "scene/SceneManager.h"
#include "scenes/FlowScenes.h"
#include "services/Application.h"
#include "support/LogCapture.h"
#include "ui/Ui.h"

namespace {

using engine::SceneManager;

// The flow's scenes registered in a world on the manual clock, with a fresh store and registry.
struct FlowScenesTest : ::testing::Test {
  // Declared before the reference below, since members are built in order of declaration and the
  // reference binds to this world.
  std::unique_ptr<engine::World> owned = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>());
  engine::World& world = *owned;
  test::LogCapture logs;

  FlowScenesTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    SceneManager::ClearRegistry();
    // A static flag, so a value left by an earlier test in the same process would carry into this
    // one; the destructor sets it back too.
    Vorning::SplashScreen::isStartingGame = true;
    scenes::RegisterFlowScenes();
  }
  ~FlowScenesTest() override {
    // The boot scene's services go with the world, before the outside services they use.
    owned.reset();
    AdsManager::ResetForTests();
    engine::services::Services::Reset();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    SceneManager::ClearRegistry();
    Vorning::SplashScreen::isStartingGame = true;
    engine::Prefs::Close();
    engine::Assets::Clear();
  }

  template <class C>
  C& At(const std::string& path) {
    engine::GameObject* object = engine::FindByPath(world, path);
    EXPECT_NE(object, nullptr) << path;
    C* c = object ? object->GetComponent<C>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  // Gives up quietly after maxFrames, so callers assert the active scene's name afterwards. No
  // frame is stepped when the scene is already active.
  void RunUntil(const std::string& scene, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && SceneManager::GetActiveScene().name != scene; ++i) world.Frame();
  }
};

TEST_F(FlowScenesTest, BootGoesToTheSplashWhoseBarAndTextFollowTheLoad) {
  scenes::RegisterPlaceholderGamePlay();
  SceneManager::LoadScene(scenes::kBootScene);
  // The consent step first: its form is answered (headless) a second after it shows.
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kBootScene);
  RunUntil("Splash");
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Splash");
  EXPECT_EQ(At<engine::Image>("Canvas/LoadingBar/Fill").fillAmount(), 0.0f);
  EXPECT_EQ(At<engine::Text>("Canvas/LoadingText").text(), "LOADING 0%");
  EXPECT_EQ(At<engine::Text>("Canvas/Version").text(), "v" + engine::Application::version());

  // Whenever the progress is raised, the bar and the text already show it.
  struct Seen {
    float value;
    float fill;
    std::string text;
  };
  // The handler copies what it captures; sharing the vector lets its copy and this test work on
  // the same list.
  auto seen = std::make_shared<std::vector<Seen>>();
  engine::Image* fill = &At<engine::Image>("Canvas/LoadingBar/Fill");
  engine::Text* text = &At<engine::Text>("Canvas/LoadingText");
  scenes::FlowAssets::Get().loadingProgress.Sub(Vorning::Handler<float>([=](float v) {
    if (v < 1.0f) seen->push_back({v, fill->fillAmount(), text->text()});
  }));
  RunUntil("GamePlay");
  ASSERT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  // Without a minimum count the loop below would pass on an empty list.
  ASSERT_GE(seen->size(), 3u);
  for (const Seen& s : *seen) {
    EXPECT_FLOAT_EQ(s.fill, s.value);
    // Rounded to the nearest whole percent: 0.256 gives 25.6, shown as 26.
    EXPECT_EQ(s.text, "LOADING " + std::to_string(static_cast<int>(std::lround(s.value * 100.0f))) + "%");
  }
  // gtest evaluates the streamed part only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(logs.problems.empty()) << logs.problems.front();
}

TEST_F(FlowScenesTest, EverySceneAnnouncesTheCashAndVersionWhenItComesIn) {
  scenes::RegisterPlaceholderGamePlay();
  engine::Prefs::SetInt("Cash", 1250);
  SceneManager::LoadScene("GamePlay");
  EXPECT_EQ(At<engine::Text>("Canvas/Cash").text(), "1250");
  EXPECT_EQ(At<engine::Text>("Canvas/Version").text(), "v" + engine::Application::version());
  // The balance becomes 1250 + 200 = 1450, but the label keeps 1250 until the scene is loaded
  // again.
  scenes::FlowAssets::Get().economy.AddCashWithNoRaiseEvents(200);
  EXPECT_EQ(At<engine::Text>("Canvas/Cash").text(), "1250") << "a grant without raising shows later";
  SceneManager::LoadScene("GamePlay");
  EXPECT_EQ(At<engine::Text>("Canvas/Cash").text(), "1450");
}

TEST_F(FlowScenesTest, TheStandInGameSceneNeverReplacesARealOne) {
  // Registered first, so the placeholder finds the name taken. The absent Canvas shows that
  // nothing of the placeholder was built beside this scene.
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("RealRace"); });
  scenes::RegisterPlaceholderGamePlay();
  SceneManager::LoadScene("GamePlay");
  EXPECT_NE(world.Find("RealRace"), nullptr);
  EXPECT_EQ(world.Find("Canvas"), nullptr);
}

TEST_F(FlowScenesTest, TheFlowAssetsAreWiredOnce) {
  const scenes::FlowAssets a = scenes::FlowAssets::Get();
  const scenes::FlowAssets b = scenes::FlowAssets::Get();
  // a and b are separate objects, so equal addresses here mean that both refer to one shared
  // economy.
  EXPECT_EQ(&a.economy, &b.economy);
  EXPECT_EQ(a.economy.m_CashUpdateEventSO.Get(), &a.cashText);
  EXPECT_EQ(a.economy.m_OnCashChangeEventSO.Get(), &a.onCashChange);
  EXPECT_TRUE(a.cashText.m_RaiseOnSubChange);
  EXPECT_TRUE(a.appVersion.m_RaiseOnSubChange);
  EXPECT_FALSE(a.loadingProgress.m_RaiseOnSubChange) << "each visit starts with an empty bar";
}

}  // namespace
