/*
 * Checks how scenes follow one another: boot to splash, the splash's timed loading of "GamePlay",
 * and the channels raised when a scene loads. Tests register small scene builders by name, load
 * one and, where time matters, step a manual clock. Scene loads and channel raises go into an
 * in-memory trace of one JSON object per line, and the fixture's helpers read times, frames,
 * values and order back from it. The registry, assets, preferences and first-run flag are
 * process-wide, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/EconomySO.h"
#include "engine/Engine.h"
#include "monetization/AdsFront.h"
#include "levels/GameManager.h"
#include "levels/Init.h"
#include "levels/Scenes.h"
#include "levels/SplashScreen.h"
#include "graphics/Graphics.h"
#include "levels/UIManager.h"
#include "prefs/Prefs.h"
#include "prefs/PrefsStore.h"
#include "scene/SceneManager.h"
#include "services/Application.h"
#include "support/LogCapture.h"

using namespace Vorning;
using engine::Assets;
using engine::SceneManager;

namespace {

constexpr double kFrame = 1.0 / 64.0;  // exact in binary: 64 frames are exactly one second

// A world on a manual clock of 1/64 s, a trace of everything, and scenes registered per test.
struct SceneFlowTest : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>(kFrame)};
  std::ostringstream trace;
  test::LogCapture logs;

  SceneFlowTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    SceneManager::ClearRegistry();
    // A static that a splash run turns off. It is set again here and in the destructor, so that
    // each test begins as a first launch unless it says otherwise.
    SplashScreen::isStartingGame = true;
    engine::Trace::Start(trace);
  }
  ~SceneFlowTest() override {
    // Tracing writes into a member of this fixture, so it stops before anything else is torn down.
    engine::Trace::Stop();
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    // The banner test's lookup refers to a local of its test body, so it must not outlast that
    // test.
    AdsFront::SetLookup({});
    SceneManager::ClearRegistry();
    SplashScreen::isStartingGame = true;
    engine::Prefs::Close();
    Assets::Clear();
  }

  // Parses the whole trace again on each call, in writing order, so it covers what was recorded
  // since the last trace.str(""). A line that is not valid JSON makes parse throw, which fails the
  // test.
  std::vector<nlohmann::json> Lines(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == kind) out.push_back(j);
    }
    return out;
  }
  std::vector<nlohmann::json> Raises(const std::string& channel) const {
    std::vector<nlohmann::json> out;
    for (auto& j : Lines("channel")) {
      if (j["name"] == channel) out.push_back(j);
    }
    return out;
  }
  // Returns the first match. A test that loads the same scene twice has to empty the trace in
  // between, or it gets the earlier arrival.
  std::optional<nlohmann::json> Loaded(const std::string& scene) const {
    for (auto& j : Lines("scene")) {
      if (j["event"] == "loaded" && j["name"] == scene) return j;
    }
    return std::nullopt;
  }
  // Gives up silently after maxFrames, so callers check Loaded() afterwards. The default of 400
  // frames is 6.25 s of game time. If the trace already holds the load, no frame runs.
  void RunUntilLoaded(const std::string& scene, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !Loaded(scene); ++i) world.Frame();
  }
};

// ---------------------------------------------------------------------------------------------
// The splash run: the wait, the bar while the scene loads, the final fill, and the switch.

struct SplashCase {
  const char* what;
  bool firstRun;
  // Length of the final fill on a first launch; later visits use secondDelay instead.
  float delay;        // m_Delay
  float secondDelay;  // m_2ndTimeDelay
  double waitBefore;  // game seconds before the load starts
  double fill;        // seconds of the final fill
};

void PrintTo(const SplashCase& c, std::ostream* os) { *os << c.what; }

// The last row sets the two delays to 3 and 0.75 and expects a fill of 0.75, so picking the wrong
// one for a later visit would show.
const SplashCase kSplashCases[] = {
    {"first launch, no final fill: after 1 s the bar climbs to 0.45 and jumps to 1", true, 0.0f, 0.2f, 1.0,
     0.0},
    {"first launch with a final fill of 0.5 s", true, 0.5f, 0.2f, 1.0, 0.5},
    {"a later visit: no wait, the default 0.2 s fill", false, 0.0f, 0.2f, 0.0, 0.2},
    {"a later visit with the designer's 0.75 s fill", false, 3.0f, 0.75f, 0.0, 0.75},
};

class SplashRun : public SceneFlowTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashRun, FillsTheBarAndLetsTheGameIn) {
  const SplashCase& c = GetParam();
  // Overrides the fixture's first-launch setting and has to come before the load that creates the
  // splash.
  SplashScreen::isStartingGame = c.firstRun;
  auto& progress = Assets::Get<FloatEventChannelSO>("LoadingProgress");
  progress.m_RaiseOnSubChange = true;
  // Captures the row and the channel by reference, which holds because the builder runs within
  // this test body.
  SceneManager::Register("Splash", [&](engine::World& w) {
    auto& splash = w.CreateObject("Splash").AddComponent<SplashScreen>();
    splash.m_LoadingProgressEventSO = &progress;
    splash.m_Delay = c.delay;
    splash.m_2ndTimeDelay = c.secondDelay;
  });
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("Race"); });
  SceneManager::LoadScene("Splash");
  RunUntilLoaded("GamePlay");

  const auto game = Loaded("GamePlay");
  ASSERT_TRUE(game) << "GamePlay never came in";
  const auto raises = Raises("LoadingProgress");
  ASSERT_FALSE(raises.empty());
  // Nothing before the wait is over; the first raise is the load's own 0.
  const double first = raises.front()["t"].get<double>();
  // Two frames of slack are 0.03125 s, so after a wait of 1 s the first raise must fall between
  // 1.0 and 1.03125.
  EXPECT_GE(first, c.waitBefore);
  EXPECT_LE(first, c.waitBefore + 2 * kFrame);
  EXPECT_EQ(raises.front()["value"].get<double>(), 0.0);
  // While held back the bar shows half the load's progress, rising, at most 0.45.
  double last = -1.0;
  double heldUntil = first;
  std::size_t i = 0;
  // Splits the raises in two: i ends at the first value above the held 0.45, and heldUntil keeps
  // the time of the last one at or below it, where the fill is taken to begin. The 1e-6 absorbs
  // float rounding.
  for (; i < raises.size() && raises[i]["value"].get<double>() <= 0.45 + 1e-6; ++i) {
    EXPECT_GE(raises[i]["value"].get<double>(), last);
    last = raises[i]["value"].get<double>();
    heldUntil = raises[i]["t"].get<double>();
  }
  EXPECT_NEAR(last, 0.45, 1e-6) << "the held-back load stops the bar at 0.9 x 0.5";
  // Then the tween runs from there to exactly 1 over the fill time, and the scene comes in at once.
  ASSERT_LT(i, raises.size());
  // With a fill of 0 this part can be a single raise, the jump to 1.
  for (; i < raises.size(); ++i) {
    EXPECT_GE(raises[i]["value"].get<double>(), last);
    last = raises[i]["value"].get<double>();
  }
  // Compared exactly: the bar has to end on 1 itself, not on the tween's last step just short of
  // it.
  EXPECT_EQ(last, 1.0);
  const double full = raises.back()["t"].get<double>();
  // A fill ends on a frame boundary, so it can run over. At 64 frames a second 0.2 s is 12.8
  // frames, which ends on the 13th at about 0.203 s; the tolerance is about 0.023 s.
  EXPECT_NEAR(full - heldUntil, c.fill, 1.5 * kFrame);
  EXPECT_EQ(game->at("frame"), raises.back()["frame"])
      << "the scene comes in at the end of the frame the bar fills";
  // The run turns the flag off itself, which is what makes the next visit the short one.
  EXPECT_FALSE(SplashScreen::isStartingGame);
  EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
  // The splash is gone, the game scene is there.
  EXPECT_EQ(world.Find("Splash"), nullptr);
  EXPECT_NE(world.Find("Race"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SceneFlow, SplashRun, ::testing::ValuesIn(kSplashCases));

TEST_F(SceneFlowTest, TheSecondVisitToTheSplashIsTheShortForm) {
  auto& progress = Assets::Get<FloatEventChannelSO>("LoadingProgress");
  SceneManager::Register("Splash", [&](engine::World& w) {
    w.CreateObject("Splash").AddComponent<SplashScreen>().m_LoadingProgressEventSO = &progress;
  });
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("Race"); });
  SceneManager::LoadScene("Splash");
  RunUntilLoaded("GamePlay");
  // The world's clock starts with the test, so this time can be compared directly with the 1 s
  // wait.
  const double firstArrival = Loaded("GamePlay")->at("t").get<double>();
  EXPECT_GE(firstArrival, 1.0);

  // Back through the splash, as level selection does.
  trace.str("");
  // The trace was just emptied so that Loaded() cannot return the first arrival. The clock runs
  // on, so the second visit is measured from this moment.
  const double leftAt = world.time().time;
  SceneManager::LoadScene("Splash");
  RunUntilLoaded("GamePlay");
  ASSERT_TRUE(Loaded("GamePlay"));
  const double second = Loaded("GamePlay")->at("t").get<double>() - leftAt;
  // Between the 0.2 s fill and this limit there is 0.3 s, about 19 frames, for the load itself.
  EXPECT_LT(second, 0.5) << "no 1 s wait the second time";
  EXPECT_GE(second, 0.2) << "the 0.2 s final fill";
}

// The renderer's warm-up (standing in here: a drawn world and what its renderer says is left).
TEST_F(SceneFlowTest, TheSplashAsksForTheWarmUpAndLetsTheGameInOnlyOnceItIsDone) {
  SceneManager::Register("Splash", [](engine::World& w) {
    auto& splash = w.CreateObject("Splash").AddComponent<SplashScreen>();
    splash.m_LoadingProgressEventSO = &Assets::Get<FloatEventChannelSO>("LoadingProgress");
  });
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("Race"); });
  // The test plays the renderer's part: it takes the splash's request and reports how much work is
  // left.
  engine::Graphics& graphics = engine::Graphics::Of(world);
  // The warm-up tests are the ones that switch rendering on; the other splash tests run without it
  // and are not held.
  world.SetRendering(true);
  SceneManager::LoadScene("Splash");
  world.Frame();
  EXPECT_TRUE(graphics.TakeWarmUpRequest()) << "asked for as the splash starts";
  // Reported before the load gets as far as its held point, so the splash finds unfinished work
  // there.
  graphics.SetWarmUpLeft(3);
  for (int i = 0; i < 2 * 64; ++i) world.Frame();  // past the 1 s wait and the load
  EXPECT_FALSE(Loaded("GamePlay")) << "held while the warm-up is not done";
  EXPECT_NEAR(Raises("LoadingProgress").back()["value"].get<double>(), 0.45, 1e-6);
  graphics.SetWarmUpLeft(0);
  // Ten frames are about 0.16 s. The wait and the load are already over, so once the count is 0
  // only a short final step may remain.
  RunUntilLoaded("GamePlay", 10);
  EXPECT_TRUE(Loaded("GamePlay"));
  world.SetRendering(false);
}

TEST_F(SceneFlowTest, AWarmUpThatDoesNotEndHoldsTheSplashForItsLongestWaitOnly) {
  SceneManager::Register("Splash", [](engine::World& w) {
    auto& splash = w.CreateObject("Splash").AddComponent<SplashScreen>();
    splash.m_LoadingProgressEventSO = &Assets::Get<FloatEventChannelSO>("LoadingProgress");
  });
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("Race"); });
  world.SetRendering(true);
  // Nothing in this test lowers the count, so only the splash's own time limit can end the wait.
  engine::Graphics::Of(world).SetWarmUpLeft(5);
  SceneManager::LoadScene("Splash");
  // Allows 640 frames, 10 s, because the default limit of 6.25 s has to cover less than the
  // warm-up's longest wait adds here.
  RunUntilLoaded("GamePlay", 64 * 10);
  ASSERT_TRUE(Loaded("GamePlay"));
  // The 1 s wait, the load's frames, then the longest wait for the warm-up.
  const double t = Loaded("GamePlay")->at("t").get<double>();
  EXPECT_GE(t, 1.0 + SplashScreen::kWarmUpWaitSeconds);
  // The extra 0.5 s, 32 frames, covers the load's own frames and the rounding to whole frames.
  EXPECT_LT(t, 1.0 + SplashScreen::kWarmUpWaitSeconds + 0.5);
  world.SetRendering(false);
}

TEST_F(SceneFlowTest, TheSplashWaitsOnGameTime) {
  SceneManager::Register("Splash", [](engine::World& w) {
    auto& splash = w.CreateObject("Splash").AddComponent<SplashScreen>();
    splash.m_LoadingProgressEventSO = &Assets::Get<FloatEventChannelSO>("LoadingProgress");
  });
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("Race"); });
  SceneManager::LoadScene("Splash");
  engine::Time::SetTimeScale(0.0f);
  // At normal speed these 200 frames would be 3.125 s, well past the 1 s wait, so silence here
  // shows that the wait counts scaled time.
  for (int i = 0; i < 200; ++i) world.Frame();
  EXPECT_TRUE(Raises("LoadingProgress").empty());
  EXPECT_FALSE(Loaded("GamePlay"));
  // Time must run again for the wait to finish; the same splash then goes on to load the game.
  engine::Time::SetTimeScale(1.0f);
  RunUntilLoaded("GamePlay");
  EXPECT_TRUE(Loaded("GamePlay"));
}

TEST_F(SceneFlowTest, AMissingGameSceneIsReportedAndTheSplashStays) {
  SceneManager::Register("Splash", [](engine::World& w) {
    w.CreateObject("Splash").AddComponent<SplashScreen>().m_LoadingProgressEventSO =
        &Assets::Get<FloatEventChannelSO>("LoadingProgress");
  });
  SceneManager::LoadScene("Splash");
  // With no "GamePlay" registered, 120 frames are 1.875 s and reach well past the first-launch
  // wait. Exactly one error also shows that the failed load is not tried again each frame.
  for (int i = 0; i < 120; ++i) world.Frame();
  ASSERT_EQ(logs.errors.size(), 1u);
  EXPECT_NE(logs.errors[0].find("GamePlay"), std::string::npos) << logs.errors[0];
  EXPECT_NE(world.Find("Splash"), nullptr);
}

// The banner the splash hides, by the ads front's banner type.
struct FakeAds : AdsFront {
  int type = 0;
  // The void overrides each record their own name, so comparing the whole list catches an unwanted
  // call as well as a missing one.
  std::vector<std::string> calls;
  int bannerType() const override { return type; }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void HideBannerAdmob() override { calls.push_back("HideBannerAdmob"); }
  void HideCollapsibleBannerAdmob() override { calls.push_back("HideCollapsibleBannerAdmob"); }
  void ShowBannerMax() override { calls.push_back("ShowBannerMax"); }
  void ShowBannerAdmob() override { calls.push_back("ShowBannerAdmob"); }
  void ShowCollapsibleBannerAdmob() override { calls.push_back("ShowCollapsibleBannerAdmob"); }
  void ShowRewardedAd() override { calls.push_back("ShowRewardedAd"); }
  void ShowInterstitialMax() override { calls.push_back("ShowInterstitialMax"); }
  void ShowAppOpenAd() override { calls.push_back("ShowAppOpenAd"); }
  bool IsRewardedAvailable() const override { return false; }
};

struct BannerCase {
  int type;
  std::vector<std::string> calls;
};

void PrintTo(const BannerCase& c, std::ostream* os) { *os << "bannerType " << c.type; }

// The values 3 and -1 lie just outside the known kinds on either side.
const BannerCase kBannerCases[] = {
    {0, {"HideBanner"}},
    {1, {"HideBannerAdmob"}},
    {2, {"HideCollapsibleBannerAdmob"}},
    {3, {}},  // any other kind hides nothing
    {-1, {}},
};

class SplashBanner : public SceneFlowTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(SplashBanner, HidesTheBannerOfItsKindFirst) {
  FakeAds ads;
  ads.type = GetParam().type;
  // Set before the load, because the splash looks for the ads front as it starts.
  AdsFront::SetLookup([&ads] { return &ads; });
  SceneManager::Register("Splash", [](engine::World& w) {
    w.CreateObject("Splash").AddComponent<SplashScreen>().m_LoadingProgressEventSO =
        &Assets::Get<FloatEventChannelSO>("LoadingProgress");
  });
  SceneManager::LoadScene("Splash");
  // One frame is enough: the banner goes before the 1 s wait, not after it. No game scene is
  // needed for that.
  world.Frame();
  EXPECT_EQ(ads.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(SceneFlow, SplashBanner, ::testing::ValuesIn(kBannerCases));

TEST_F(SceneFlowTest, WithoutAnAdsFrontTheBannerStepIsSkipped) {
  // A lookup is installed but finds nothing. The splash has to carry on to the game all the same.
  AdsFront::SetLookup([] { return static_cast<AdsFront*>(nullptr); });
  SceneManager::Register("Splash", [](engine::World& w) {
    w.CreateObject("Splash").AddComponent<SplashScreen>().m_LoadingProgressEventSO =
        &Assets::Get<FloatEventChannelSO>("LoadingProgress");
  });
  SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("Race"); });
  SceneManager::LoadScene("Splash");
  RunUntilLoaded("GamePlay");
  EXPECT_TRUE(Loaded("GamePlay"));
}

// ---------------------------------------------------------------------------------------------
// Boot: Init loads "Splash" as soon as it is enabled.

TEST_F(SceneFlowTest, InitLoadsTheSplashRightAfterTheBootScene) {
  SceneManager::Register("Boot", [](engine::World& w) { w.CreateObject("Init").AddComponent<Init>(); });
  SceneManager::Register("Splash", [](engine::World& w) { w.CreateObject("Splash"); });
  SceneManager::LoadScene("Boot");
  // No frame is run between the load and this read: loading "Boot" enables Init, whose own load of
  // "Splash" follows within the same call.
  const auto scenes = Lines("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "Boot");
  EXPECT_EQ(scenes[1]["name"], "Splash");
  EXPECT_EQ(scenes[1]["frame"], 0) << "before the first frame";
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
}

TEST(Scenes, LoadedByTheirMembersName) {
  EXPECT_EQ(SceneName(Scenes::Splash), "Splash");
  EXPECT_EQ(SceneName(Scenes::MainMenu), "MainMenu");
  EXPECT_EQ(SceneName(Scenes::Controller), "Controller");
  EXPECT_EQ(SceneName(Scenes::GamePlay), "GamePlay");
  // The first and last numbers are pinned along with the names, so adding or moving a member ahead
  // of GamePlay fails here even if the names still match.
  EXPECT_EQ(static_cast<int>(Scenes::Splash), 0);
  EXPECT_EQ(static_cast<int>(Scenes::GamePlay), 3);
}

// ---------------------------------------------------------------------------------------------
// GameManager and UIManager: every load raises the new-scene channel once, and the interface hears
// the cash and the version again.

struct RelayTest : SceneFlowTest {
  // The asset names given here are the names the trace records, so the expected lists below spell
  // them the same way.
  VoidEventChannelSO& newScene = Assets::Get<VoidEventChannelSO>("OnNewSceneLoad");
  EconomySO& economy = Assets::Get<EconomySO>("Economy");
  StringEventChannelSO& cashText = Assets::Get<StringEventChannelSO>("CashText");
  VoidEventChannelSO& cashChanged = Assets::Get<VoidEventChannelSO>("OnCashChange");
  StringEventChannelSO& version = Assets::Get<StringEventChannelSO>("AppVersion");

  RelayTest() {
    economy.m_CashUpdateEventSO = &cashText;
    economy.m_OnCashChangeEventSO = &cashChanged;
  }
  // A scene with the two relays on one object, as the game's scenes have them.
  void RegisterWithManagers(const std::string& name, bool uiManager = true) {
    // The name and the flag are captured by value, because the builder runs at a later load, when
    // the arguments of this call are gone.
    SceneManager::Register(name, [this, name, uiManager](engine::World& w) {
      engine::GameObject& managers = w.CreateObject(name + "Managers");
      managers.AddComponent<GameManager>().m_OnNewSceneLoad = &newScene;
      // Leaving out the UIManager leaves the new-scene channel without a listener.
      if (uiManager) {
        auto& ui = managers.AddComponent<UIManager>();
        ui.m_OnNewSceneLoad = &newScene;
        ui.m_EconomySO = &economy;
        ui.m_AppVersionEventSO = &version;
      }
    });
  }
  // Keeps the order of the raises, which the tests compare along with the names.
  std::vector<std::string> ChannelNames() const {
    std::vector<std::string> out;
    for (auto& j : Lines("channel")) out.push_back(j["name"]);
    return out;
  }
};

struct LoadCase {
  const char* what;
  engine::LoadSceneMode mode;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

const LoadCase kLoadCases[] = {
    {"a scene replacing the others", engine::LoadSceneMode::Single},
    {"a scene loaded additively", engine::LoadSceneMode::Additive},
};

class NewSceneRelay : public RelayTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(NewSceneRelay, RaisesOncePerLoadThenTheCashAndVersion) {
  RegisterWithManagers("Menu");
  SceneManager::Register("Extra", [](engine::World& w) { w.CreateObject("Extra"); });
  // Stored before the load, so the announced text has to come from the saved amount.
  engine::Prefs::SetInt("Cash", 640);
  SceneManager::LoadScene("Menu");
  // The new-scene raise comes first, and the UIManager's answer to it produces the other three in
  // this order. No frame is run, so all of it happens during the load.
  EXPECT_EQ(ChannelNames(),
            (std::vector<std::string>{"OnNewSceneLoad", "CashText", "OnCashChange", "AppVersion"}));
  EXPECT_EQ(Raises("CashText")[0]["value"], "640");
  EXPECT_EQ(Raises("AppVersion")[0]["value"], engine::Application::version());

  // Another load: a persistent manager hears it; here the managers are kept across loads.
  world.DontDestroyOnLoad(*world.Find("MenuManagers"));
  // Emptied so that the counts below belong to the second load alone. "Extra" has no managers, so
  // the kept object is the one that answers, whether the old scene is replaced or stays.
  trace.str("");
  SceneManager::LoadScene("Extra", GetParam().mode);
  EXPECT_EQ(Raises("OnNewSceneLoad").size(), 1u);
  EXPECT_EQ(Raises("CashText").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SceneFlow, NewSceneRelay, ::testing::ValuesIn(kLoadCases));

TEST_F(RelayTest, WithNoListenerALoadRaisesNothing) {
  RegisterWithManagers("Menu", /*uiManager=*/false);
  SceneManager::LoadScene("Menu");
  // Makes sure the scene did come in, so that an empty channel list means silence and not a failed
  // load.
  ASSERT_TRUE(Loaded("Menu"));
  EXPECT_TRUE(Raises("OnNewSceneLoad").empty());
}

TEST_F(RelayTest, EachSceneBringsItsOwnManagersAndTheOutgoingOnesFallSilent) {
  RegisterWithManagers("Splash");
  RegisterWithManagers("GamePlay");
  SceneManager::LoadScene("Splash");
  SceneManager::LoadScene("GamePlay");
  // Loads the scene over itself, so the outgoing managers have the same name as the new ones.
  SceneManager::LoadScene("GamePlay");
  // If managers from earlier scenes went on answering, the three loads would give 1 + 2 + 3 = 6
  // raises.
  EXPECT_EQ(Raises("OnNewSceneLoad").size(), 3u) << "one per load, not one per manager ever made";
  EXPECT_EQ(Raises("CashText").size(), 3u);
  EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_F(RelayTest, ADisabledUIManagerAnnouncesNothing) {
  RegisterWithManagers("Menu");
  SceneManager::LoadScene("Menu");
  world.Find("MenuManagers")->GetComponent<UIManager>()->SetEnabled(false);
  trace.str("");
  // Raised by hand, so the channel itself appears in the trace and only the answers of the
  // disabled manager are absent.
  newScene.RaiseEvent();
  EXPECT_EQ(ChannelNames(), std::vector<std::string>{"OnNewSceneLoad"});
}

TEST_F(RelayTest, GrantsMadeWithoutRaisingShowAfterTheNextLoad) {
  RegisterWithManagers("GamePlay");
  SceneManager::LoadScene("GamePlay");
  EXPECT_EQ(Raises("CashText").back()["value"], "0");
  // Changes the stored amount without telling the interface, so the raise count stays at 1 until
  // the next load reads the cash again.
  economy.AddCashWithNoRaiseEvents(200);
  EXPECT_EQ(Raises("CashText").size(), 1u);
  SceneManager::LoadScene("GamePlay");
  // Takes the last raise, since the trace still holds the "0" from the first load.
  EXPECT_EQ(Raises("CashText").back()["value"], "200");
}

}  // namespace
