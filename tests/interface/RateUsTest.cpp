// The rate prompt on the offline services: the A/B level from the game analytics' remote value
// "rate" (fixed on the device the first time it arrives), the prompt at that level + 1 and never
// once rated, the stars, the "rate_" events to both analytics services, the review and the store
// page (at most once per rating, whatever fails).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "animation/Animator.h"
#include "core/RateUsSO.h"
#include "engine/Engine.h"
#include "engine/Trace.h"
#include "graphics/Screen.h"
#include "interface/RateUs.h"
#include "interface/RemoteAbTestingController.h"
#include "monetization/Data_Tallowick.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "services/Application.h"
#include "services/OfflineServices.h"
#include "services/Services.h"
#include "services/Settings.h"
#include "support/OfflineServices.h"
#include "ui/Ui.h"

using namespace Vorning;
using engine::GameObject;
using engine::Prefs;
using engine::World;
using engine::services::OfflineBehaviour;
using engine::services::RemoteServer;
using engine::services::ReviewErrorCode;
using engine::services::Services;
using nlohmann::json;

namespace {

struct RateUsTest : ::testing::Test {
  World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  std::ostringstream trace;
  engine::Canvas* canvas = nullptr;
  // The prompt: a holder with RateUs, its panel, five star buttons with their filled stars, the
  // pointer and the stars' animator.
  GameObject* holder = nullptr;
  GameObject* panel = nullptr;
  GameObject* pointer = nullptr;
  RateUs* rate = nullptr;
  engine::Animator* animator = nullptr;
  std::vector<engine::Button*> buttons;

  RateUsTest() {
    test::StartServices();
    engine::Screen::SetSize(540, 960);
    firebasecall::ResetForTests();
    RemoteAbTestingController::ResetForTests();
    Data_Tallowick::ResetForTests();
    RemoteServer::Replace({});
    OfflineBehaviour().latencySeconds = 0.2;
    OfflineBehaviour().reviewSeconds = 0.5;
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork,
                                                 "test");
    canvas = &engine::CreateCanvas(world);
    engine::Trace::Start(trace);
  }
  ~RateUsTest() override {
    engine::Trace::Stop();
    world.Frame();
    firebasecall::ResetForTests();
    RemoteAbTestingController::ResetForTests();
    Data_Tallowick::ResetForTests();
    RemoteServer::Replace({});
    engine::Time::SetTimeScale(1.0f);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    test::StopServices();
  }

  void BuildPrompt() {
    World::ConstructionScope scope(world);
    holder = &engine::CreateUiObject(canvas->transform(), "Results", {1080, 1920});
    rate = &holder->AddComponent<RateUs>();
    panel = &engine::CreateUiObject(holder->transform(), "RateUsPanel", {900, 700});
    GameObject& row = engine::CreateUiObject(panel->transform(), "Stars", {800, 160});
    animator = &row.AddComponent<engine::Animator>();
    for (int i = 0; i < 5; ++i) {
      engine::Image& star = engine::CreateImage(row.transform(), "Star" + std::to_string(i + 1), {150, 150});
      engine::RectTransform::Of(star.gameObject())
          .SetAnchoredPosition({160.0f * static_cast<float>(i - 2), 0});
      auto& button = star.gameObject().AddComponent<engine::Button>();
      button.targetGraphic = &star;
      button.onClick.Add(rate, "Rate", i + 1);
      buttons.push_back(&button);
      GameObject& fill = engine::CreateImage(star.transform(), "Fill", {150, 150}).gameObject();
      fill.SetActive(false);
      rate->Stars.emplace_back(&fill);
    }
    pointer = &engine::CreateUiObject(row.transform(), "Pointer");
    rate->StarsAnimator = animator;
    rate->RateUsPanel = panel;
    rate->Pointer = pointer;
    panel->SetActive(false);
    holder->SetActive(false);
  }
  // The bootstrap (event analytics), up after its dependency check.
  void StartBootstrap() {
    world.CreateObject("Firebase").AddComponent<firebasecall>();
    RunFor(1.0);
    ASSERT_TRUE(firebasecall::Instance()->firebaseInitialized);
  }
  void RunFor(double seconds) {
    const double end = engine::Time::unscaledTime() + seconds;
    while (engine::Time::unscaledTime() < end - 1e-9) world.Frame();
  }
  // The results come up with the stored level index `level`.
  void ShowResultsAt(int level) {
    Prefs::SetInt(RateUs::kLevelKey, level);
    holder->SetActive(false);
    holder->SetActive(true);
  }
  void TapStar(int stars) {
    engine::EventSystem::Of(world).TapPath("Canvas/Results/RateUsPanel/Stars/Star" + std::to_string(stars));
    world.Frame();
  }

  std::vector<json> Lines(const std::string& kind) const { return test::TraceLines(trace.str(), kind); }
  int AnalyticsCalls(const std::string& service, const std::string& call, const std::string& name) const {
    int n = 0;
    for (const json& j : Lines("analytics"))
      n += j.value("service", "") == service && j.value("call", "") == call && j.value("name", "") == name;
    return n;
  }
  int ReviewCalls(const std::string& call) const {
    int n = 0;
    for (const json& j : Lines("service"))
      n += j.value("service", "") == "review" && j.value("call", "") == call;
    return n;
  }
  std::size_t StorePages() const {
    std::size_t n = 0;
    for (const std::string& link : engine::Application::requestedLinks()) n += link == RateUsSO::StoreLink();
    return n;
  }
};

// The remote value "rate" on the first launch fixes the prompt's level: "0" to "3" as they are,
// any other text (5, "x") at 1, a remote configuration without "rate" at 0. The prompt opens at
// that level + 1 and at no other.
TEST_F(RateUsTest, TheFirstRemoteValueFixesThePromptLevel) {
  struct Case {
    const char* name;
    std::optional<json> remote;
    int level;
  };
  const Case cases[] = {{"2", json("2"), 2}, {"5", json(5), 1}, {"x", json("x"), 1},
                        {"0", json("0"), 0}, {"3", json(3), 3}, {"none", std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    Data_Tallowick::ResetForTests();
    RemoteAbTestingController::ResetForTests();
    Services::Reset();
    std::map<std::string, json> server;
    if (c.remote) server["rate"] = *c.remote;
    RemoteServer::Replace(server);
    World w{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    {
      World::ConstructionScope scope(w);
      w.CreateObject("AB").AddComponent<RemoteAbTestingController>();
    }
    EXPECT_FALSE(Prefs::HasKey(RemoteAbTestingController::kStoredKey));
    Services::gameAnalytics().Initialize();
    for (int i = 0; i < 60; ++i) w.Frame();
    EXPECT_EQ(Prefs::GetInt(RemoteAbTestingController::kStoredKey, -1), c.level);
    EXPECT_EQ(Data_Tallowick::showPanelAtLevel, c.level);
    EXPECT_NE(RemoteAbTestingController::Instance(), nullptr);
  }
  Services::Reset();
  RemoteServer::Replace({{"rate", json("2")}});
  Data_Tallowick::showPanelAtLevel = 2;
  Prefs::Install(engine::PrefsStore::OpenInMemory());
  BuildPrompt();
  for (int level : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(level);
    ShowResultsAt(level);
    EXPECT_FALSE(panel->activeSelf());
  }
  ShowResultsAt(3);
  EXPECT_TRUE(panel->activeSelf());
}

// Fixed for good: a later update in the same run does not move the level, and a later launch reads
// the stored level and listens to nothing, whatever the server says now.
TEST_F(RateUsTest, TheFixedLevelHoldsForLaterUpdatesAndLaunches) {
  RemoteServer::Replace({{"rate", json("2")}});
  auto ab = std::make_unique<World>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
  ab->CreateObject("AB").AddComponent<RemoteAbTestingController>();
  Services::gameAnalytics().Initialize();
  for (int i = 0; i < 60; ++i) ab->Frame();
  ASSERT_EQ(Data_Tallowick::showPanelAtLevel, 2);
  EXPECT_EQ(Services::gameAnalytics().remoteConfigsUpdated.count(), 0u);

  RemoteServer::Set("rate", json("3"));  // the server changes; the service hears of it
  for (int i = 0; i < 60; ++i) ab->Frame();
  EXPECT_EQ(Services::gameAnalytics().GetRemoteConfigsValueAsString("rate", ""), "3");
  EXPECT_EQ(Prefs::GetInt(RemoteAbTestingController::kStoredKey, -1), 2);
  EXPECT_EQ(Data_Tallowick::showPanelAtLevel, 2);
  ab.reset();

  // The next launch.
  Data_Tallowick::ResetForTests();
  RemoteAbTestingController::ResetForTests();
  Services::Reset();
  World next{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  next.CreateObject("AB").AddComponent<RemoteAbTestingController>();
  EXPECT_EQ(Data_Tallowick::showPanelAtLevel, 2);
  EXPECT_EQ(Services::gameAnalytics().remoteConfigsUpdated.count(), 0u);
}

// No remote value ever arrives (offline): nothing is stored, the level stays 0 (the prompt at
// level index 1), and the next launch waits for the remote value again.
TEST_F(RateUsTest, WithoutARemoteValueThePromptOpensAtLevelOneAndTheNextLaunchWaitsAgain) {
  engine::Application::SetReachabilityOverride(engine::NetworkReachability::NotReachable, "test");
  RemoteServer::Replace({{"rate", json("3")}});
  {
    World first{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    first.CreateObject("AB").AddComponent<RemoteAbTestingController>();
    Services::gameAnalytics().Initialize();
    for (int i = 0; i < 120; ++i) first.Frame();
    EXPECT_FALSE(Prefs::HasKey(RemoteAbTestingController::kStoredKey));
    EXPECT_EQ(Data_Tallowick::showPanelAtLevel, 0);
    EXPECT_EQ(Services::gameAnalytics().remoteConfigsUpdated.count(), 1u);
  }
  EXPECT_EQ(Services::gameAnalytics().remoteConfigsUpdated.count(), 0u);  // gone with its world

  BuildPrompt();
  ShowResultsAt(1);
  EXPECT_TRUE(panel->activeSelf());

  RemoteAbTestingController::ResetForTests();
  World next{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  next.CreateObject("AB").AddComponent<RemoteAbTestingController>();
  EXPECT_EQ(Services::gameAnalytics().remoteConfigsUpdated.count(), 1u);
}

// Three and five stars: the stars fill that far and none can be tapped again, the pointer and
// the animation stop, the panel hides 0.5 s later, "rate_<stars>" goes once to each analytics
// service and "Rated" is stored. Only five stars start the review: a request at once, the launch a
// second later with its info. Nothing opens the store page when the review works.
TEST_F(RateUsTest, ThreeAndFiveStars) {
  for (int stars : {3, 5}) {
    SCOPED_TRACE(stars);
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    trace.str("");
    buttons.clear();
    if (holder) world.Destroy(*holder);
    world.Frame();
    BuildPrompt();
    if (!firebasecall::Instance()) StartBootstrap();
    ShowResultsAt(1);
    ASSERT_TRUE(panel->activeSelf());

    TapStar(stars);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(rate->Stars[static_cast<std::size_t>(i)]->activeSelf(), i < stars) << i;
      EXPECT_FALSE(buttons[static_cast<std::size_t>(i)]->enabled()) << i;
    }
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(Prefs::GetInt(RateUs::kRatedKey, 0), 1);
    const std::string event = "rate_" + std::to_string(stars);
    EXPECT_EQ(AnalyticsCalls("event_analytics", "log_event", event), 1);
    EXPECT_EQ(AnalyticsCalls("game_analytics", "design", event), 1);

    RunFor(0.4);
    EXPECT_TRUE(panel->activeSelf());
    TapStar(1);  // a tap on a star that has been rated does nothing
    EXPECT_EQ(AnalyticsCalls("game_analytics", "design", "rate_1"), 0);
    RunFor(0.2);
    EXPECT_FALSE(panel->activeSelf());

    RunFor(3.0);
    EXPECT_EQ(ReviewCalls("request_review_flow"), stars == 5 ? 1 : 0);
    EXPECT_EQ(ReviewCalls("launch_review_flow"), stars == 5 ? 1 : 0);
    if (stars == 5) {
      for (const json& j : Lines("service")) {
        if (j.value("call", "") == "launch_review_flow") {
          EXPECT_TRUE(j["with_info"].get<bool>());
          EXPECT_NEAR(j["t"].get<double>(), Lines("ui").front()["t"].get<double>() + 1.0, 0.05);
        }
      }
    }
    EXPECT_EQ(StorePages(), 0u);
  }
}

// Once rated, the prompt never opens, whatever the level; without the bootstrap the event
// analytics report is skipped but the design event and "Rated" are still written.
TEST_F(RateUsTest, RatedOnceNeverOpensAgainAndWithoutTheBootstrapOnlyGameAnalyticsHears) {
  BuildPrompt();
  ShowResultsAt(1);
  ASSERT_TRUE(panel->activeSelf());
  TapStar(4);
  EXPECT_EQ(AnalyticsCalls("event_analytics", "log_event", "rate_4"), 0);
  EXPECT_EQ(AnalyticsCalls("game_analytics", "design", "rate_4"), 1);
  EXPECT_EQ(Prefs::GetInt(RateUs::kRatedKey, 0), 1);
  RunFor(3.0);
  for (int level : {0, 1, 2, 3}) {
    SCOPED_TRACE(level);
    Data_Tallowick::showPanelAtLevel = level - 1;
    ShowResultsAt(level);
    EXPECT_FALSE(panel->activeSelf());
  }
}

// The store page opens when the review cannot be shown, once per rating: a failed launch after a
// good request opens it; a failed request (the launch's forced second request fails too, and its
// launch without an info fails) opens it once, not twice. RateAndReview on its own is a rating of
// its own.
TEST_F(RateUsTest, TheStorePageOpensAtMostOncePerRating) {
  struct Case {
    const char* name;
    ReviewErrorCode request, launch;
    std::size_t pages;
    int requests;
  };
  const Case cases[] = {
      {"both work", ReviewErrorCode::NoError, ReviewErrorCode::NoError, 0, 1},
      {"launch fails", ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, 1, 1},
      {"request fails", ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, 1, 2},
      {"no store", ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::ErrorLaunchingFlow, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::Application::Reset();
    engine::Application::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork,
                                                 "test");
    trace.str("");
    buttons.clear();
    if (holder) world.Destroy(*holder);
    world.Frame();
    OfflineBehaviour().reviewRequest = c.request;
    OfflineBehaviour().reviewLaunch = c.launch;
    BuildPrompt();
    ShowResultsAt(1);
    TapStar(5);
    RunFor(4.0);
    EXPECT_EQ(ReviewCalls("request_review_flow"), c.requests);
    EXPECT_EQ(ReviewCalls("launch_review_flow"), 1);
    EXPECT_EQ(StorePages(), c.pages);

    // A review started again on its own (a "rate us" button) may open it again, once.
    rate->RateAndReview();
    RunFor(4.0);
    EXPECT_EQ(StorePages(), 2 * c.pages);
  }
}

}  // namespace
