// The analytics front and the service start-up on the offline services: event families by Id and
// placement, the revenue reports of both networks, the rewarded-ad dispatch by reward index, the
// bootstrap and its connectivity event, and the remote configuration by fetch outcome.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Trace.h"
#include "monetization/AdHandoffs.h"
#include "monetization/AdsManager.h"
#include "monetization/AnalyticsManager.h"
#include "monetization/Data_Tallowick.h"
#include "monetization/FirebaseRemoteConfiguration.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "services/Application.h"
#include "services/MainThread.h"
#include "services/OfflineServices.h"
#include "services/Services.h"
#include "services/Settings.h"
#include "support/LogCapture.h"
#include "support/OfflineServices.h"

using engine::Application;
using engine::ManualClock;
using engine::NetworkReachability;
using engine::Prefs;
using engine::World;
using engine::services::AdValue;
using engine::services::DependencyStatus;
using engine::services::MediationAdInfo;
using engine::services::OfflineBehaviour;
using engine::services::RemoteServer;
using engine::services::Services;
using nlohmann::json;

namespace {

// Shared fixture for the tests below: a world on a manual clock, the captured log, and a trace
// stream that every analytics call is read back from. The front, the bootstrap, the dispatch and
// the handoffs keep static state that outlives a test, so it is reset both before and after each
// one.
struct AnalyticsTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  test::LogCapture logs;
  std::ostringstream trace;

  // The trace starts last, so nothing the service start or the resets do can appear in a test's
  // records.
  AnalyticsTest() {
    test::StartServices();
    AdsManager::ResetForTests();
    AnalyticsManager::ResetForTests();
    firebasecall::ResetForTests();
    Data_Tallowick::ResetForTests();
    AdHandoffs::Reset();
    // Service answers take 0.3 s of world time. A run of 0.5 s is therefore past the bootstrap's
    // answer, and an object that has not been run yet is still waiting for it.
    OfflineBehaviour().latencySeconds = 0.3;
    engine::Trace::Start(trace);
  }
  // Tracing stops first because the trace writes into a stream this fixture owns. The world is a
  // member, so it is destroyed only after this body, when the statics are already reset and the
  // services stopped.
  ~AnalyticsTest() override {
    engine::Trace::Stop();
    world.Frame();
    AnalyticsManager::ResetForTests();
    firebasecall::ResetForTests();
    Data_Tallowick::ResetForTests();
    AdHandoffs::Reset();
    test::StopServices();
  }

  // The analytics calls so far, as "service call name" texts, and their records.
  std::vector<json> Records() const { return test::TraceLines(trace.str(), "analytics"); }
  // A call with an empty name leaves a trailing space, as in "event_analytics
  // set_collection_enabled ", and expected texts must include it. Each record needs the three keys
  // as strings, since reading a const json adds no missing key.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const json& j : Records()) {
      out.push_back(j["service"].get<std::string>() + " " + j["call"].get<std::string>() + " " +
                    j["name"].get<std::string>());
    }
    return out;
  }
  // Keeps only the log_event records, so the progression, design, ad and attribution calls do not
  // count here.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const json& j : Records()) {
      if (j["call"] == "log_event") out.push_back(j["name"]);
    }
    return out;
  }
  // Empties the buffer while the trace goes on writing to the same stream, so the next Records()
  // starts at index 0 with the first call made after this.
  void ClearTrace() { trace.str(""); }
  // Compares whole lines against every info line captured since the list was last cleared. A test
  // that expects a line to be absent must clear logs.infos first if an earlier step could have
  // logged it.
  bool Logged(const std::string& line) const {
    return std::find(logs.infos.begin(), logs.infos.end(), line) != logs.infos.end();
  }

  // The bootstrap object (with the remote configuration when `remote`), brought up.
  firebasecall& Bootstrap(bool remote = true, bool run = true) {
    firebasecall* fb = nullptr;
    {
      // The block closes the construction scope before the world runs, so both components are in
      // place on the object by the first frame.
      World::ConstructionScope scope(world);
      engine::GameObject& o = world.CreateObject("Firebase");
      if (remote) o.AddComponent<FirebaseRemoteConfiguration>();
      fb = &o.AddComponent<firebasecall>();
    }
    // Half a second covers the 0.3 s answer but not the connectivity event, which follows the
    // bootstrap by two seconds, at about 2.3 s.
    if (run) world.RunFor(0.5);
    return *fb;
  }
  // No frame is run here, so a test that depends on an older front being gone has to run one
  // itself.
  AnalyticsManager& Front() {
    World::ConstructionScope scope(world);
    return world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  }
};

// ---- event families ----

struct ProgressionCase {
  int id;
  const char* fbName;  // also the design event
  int gaStatus;
};

// One call fans out into three records in a fixed order: the event analytics name, the progression
// with its status, and the design event under the same name. Id 0 sends the bare level; the others
// put a prefix before it, so id 2 with level 3 gives "GD_LVL_Complete3" and status 2.
TEST_F(AnalyticsTest, ProgressionFamiliesById) {
  const ProgressionCase cases[] = {
      {0, "3", 0},
      {1, "GD_LVL_Start3", 1},
      {2, "GD_LVL_Complete3", 2},
      {3, "GD_LVL_Fail3", 3},
      {4, "GD_LVL_Tie3", 4},
      {5, "GD_LVL_Retry3", 5},
  };
  // The bootstrap must be up, or the log_event record would be missing. No frame runs inside the
  // loop, so the later connectivity event cannot slip in as a fourth record.
  Bootstrap(false);
  AnalyticsManager& front = Front();
  for (const ProgressionCase& c : cases) {
    SCOPED_TRACE(c.id);
    ClearTrace();
    front.ProgressionEvent(c.id, 3);
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u) << trace.str();
    EXPECT_EQ(records[0]["call"], "log_event");
    EXPECT_EQ(records[0]["name"], c.fbName);
    EXPECT_EQ(records[1]["call"], "progression");
    EXPECT_EQ(records[1]["name"], "3");
    EXPECT_EQ(records[1]["status"], c.gaStatus);
    EXPECT_EQ(records[2]["call"], "design");
    EXPECT_EQ(records[2]["name"], c.fbName);
    EXPECT_TRUE(Logged(std::string("FB_ProgressionEvent :") + c.fbName));
    EXPECT_TRUE(Logged(std::string("GA_ProgressionEvent :") + c.fbName));
  }
}

TEST_F(AnalyticsTest, PlacementFamiliesAndTheBootstrapTest) {
  struct Family {
    // The five families share one signature, so a member pointer lets the same table drive both
    // the early and the late round.
    void (AnalyticsManager::*call)(const std::string&);
    const char* name;
  };
  const Family families[] = {
      {&AnalyticsManager::VideoEvent, "ADS_REWARDED_shop"},
      {&AnalyticsManager::InterstitialEvent, "ADS_INTER_shop"},
      {&AnalyticsManager::CustomScreenEvent, "GD_SCREEN_shop"},
      {&AnalyticsManager::CustomBtnEvent, "GD_BTN_shop"},
      {&AnalyticsManager::IAPEvent, "IAP_shop"},
  };
  AnalyticsManager& front = Front();
  // Created but not run, so the calls that follow fall inside the 0.3 s before the answer.
  firebasecall& fb = Bootstrap(false, false);
  // Before the bootstrap has answered: the event analytics name is dropped, not queued.
  for (const Family& f : families) (front.*f.call)("shop");
  EXPECT_TRUE(Events().empty());
  const auto early = Calls();
  // The game analytics side does not wait for the bootstrap: all five design events are there
  // already. rfind with position 0 matches only at the start of the text, so this is a prefix
  // test.
  EXPECT_EQ(std::count_if(early.begin(), early.end(),
                          [](const std::string& c) { return c.rfind("game_analytics design ", 0) == 0; }),
            5);
  world.RunFor(0.5);
  ASSERT_TRUE(fb.firebaseInitialized);
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    ClearTrace();
    (front.*f.call)("shop");
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("event_analytics log_event ") + f.name,
                                                 std::string("game_analytics design ") + f.name}));
    EXPECT_TRUE(Logged(std::string("FB_") + f.name));
    EXPECT_TRUE(Logged(std::string("GA_") + f.name));
  }
  // Only events sent once up: none of the early ones came later.
  ClearTrace();
  world.RunFor(1.0);
  const auto later = Events();
  EXPECT_EQ(std::count(later.begin(), later.end(), "IAP_shop"), 0);
}

TEST_F(AnalyticsTest, NewestFrontWinsAndFillsTheHandoffs) {
  AnalyticsManager& first = Front();
  // The Ref is taken while the first front is alive and reads as null once that front is gone; the
  // plain reference must not be used after the frame below.
  engine::Ref<AnalyticsManager> firstRef(first);
  AnalyticsManager& second = Front();
  world.Frame();
  EXPECT_EQ(AnalyticsManager::instance(), &second);
  EXPECT_EQ(firstRef.Get(), nullptr);
  // An assertion rather than an expectation, because the steps below call through these slots.
  ASSERT_TRUE(AdHandoffs::Get().revenueMax && AdHandoffs::Get().revenueAdmob &&
              AdHandoffs::Get().rewardedAdWatched);
  // No grant is registered for 7, so the reset to -1 and the log line are what show that the
  // handoff reached the dispatch.
  Data_Tallowick::rewardIdx = 7;
  AdHandoffs::Get().RewardedAdWatched();
  EXPECT_EQ(Data_Tallowick::rewardIdx, -1);
  EXPECT_TRUE(Logged("Rewarded-Ad Watched"));
  ClearTrace();
  // The amount is in millionths, so 2000000 stands for 2 USD. Both impression events go out
  // although this test has no bootstrap, and the format gets the "Admob_" prefix.
  AdHandoffs::Get().ReportAdmob(AdValue{2000000, "USD"}, "collapsiblebanner");
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Records()[0]["parameters"]["ad_format"], "Admob_collapsiblebanner");
}

// ---- revenue ----

TEST_F(AnalyticsTest, DirectRevenueInEurosInSinglePrecision) {
  const AdValue value{1234567, "EUR"};
  // The division must be done in float, as in the code under test. 1234567 is exact in a float,
  // but the quotient 1.234567 is not: it is off by about 0.00000005, and widening it to double
  // keeps that error.
  const float expected = 1234567.0f / 1000000.0f;
  EXPECT_EQ(AnalyticsManager::AdmobValue(value), expected);
  const auto p = AnalyticsManager::AdmobParameters(value, "banner");
  std::vector<std::string> names;
  for (const auto& x : p) names.push_back(x.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_format", "value", "currency"}));
  // std::get throws when the variant holds another type, so these lines check the type of each
  // parameter as well as its value: the amount is a double, the rest are strings.
  EXPECT_EQ(std::get<std::string>(p[0].value), "Admob");
  EXPECT_EQ(std::get<std::string>(p[1].value), "Simple Admob");
  EXPECT_EQ(std::get<std::string>(p[2].value), "Admob_banner");
  EXPECT_EQ(std::get<double>(p[3].value), static_cast<double>(expected));
  EXPECT_NE(std::get<double>(p[3].value), 1.234567);  // single precision, not the double quotient
  EXPECT_EQ(std::get<std::string>(p[4].value), "EUR");

  // No bootstrap at all: the report goes out regardless.
  AnalyticsManager& front = Front();
  struct Kind {
    void (AnalyticsManager::*handle)(const AdValue&);
    const char* format;
  };
  const Kind kinds[] = {{&AnalyticsManager::HandlePaidEventAdmobBanner, "Admob_banner"},
                        {&AnalyticsManager::HandlePaidEventAdmobInterstitial, "Admob_interstitial"},
                        {&AnalyticsManager::HandlePaidEventAdmobRewarded, "Admob_rewarded"},
                        {&AnalyticsManager::HandlePaidEventAdmobRectBanner, "Admob_rectbanner"}};
  // Each handler differs only in the format it reports. The same parameters go out under two event
  // names, followed by one attribution record.
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.format);
    ClearTrace();
    (front.*k.handle)(value);
    const auto r = Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]["name"], "ad_impression");
    EXPECT_EQ(r[1]["name"], "paid_ad_impression");
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(r[i]["parameters"]["ad_format"], k.format);
      EXPECT_EQ(r[i]["parameters"]["currency"], "EUR");
      EXPECT_EQ(r[i]["parameters"]["value"].get<double>(), static_cast<double>(expected));
      // The direct reports carry no ad unit, unlike the mediation reports, which do send
      // ad_unit_name.
      EXPECT_FALSE(r[i]["parameters"].contains("ad_unit_name"));
    }
    EXPECT_EQ(r[2]["service"], "attribution");
    EXPECT_EQ(r[2]["name"], "admob_sdk");
    EXPECT_EQ(r[2]["currency"], "USD");
    EXPECT_EQ(r[2]["revenue"].get<double>(), static_cast<double>(expected));
  }
  EXPECT_TRUE(Logged("EnterAdmob1.234567"));
}

// The attribution record goes out for every network and comes first, the reverse of the direct
// reports. The two impression events are left out for "AdMob" and "Google Ad Manager Native" only.
// The match is exact, so "admob" and "Google Ad Manager" still send them.
TEST_F(AnalyticsTest, MediationRevenueByNetwork) {
  struct Case {
    const char* network;
    bool events;
  };
  const Case cases[] = {{"AdMob", false}, {"Google Ad Manager Native", false}, {"AppLovin", true},
                        {"admob", true}, {"Google Ad Manager", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    ClearTrace();
    // Cleared on each pass so that the "EnterMax" line has to come from this network's report.
    logs.infos.clear();
    MediationAdInfo info{"unit-7", "INTER", c.network, "", 0.0125};
    AnalyticsManager::Revenue_ReportMax("unit-7", info);
    const auto r = Records();
    ASSERT_EQ(r.size(), c.events ? 3u : 1u);
    EXPECT_EQ(r[0]["service"], "attribution");
    EXPECT_EQ(r[0]["name"], "applovin_max_sdk");
    EXPECT_EQ(r[0]["revenue"].get<double>(), 0.0125);
    EXPECT_EQ(r[0]["currency"], "USD");
    EXPECT_EQ(r[0]["network"], c.network);
    EXPECT_EQ(r[0]["unit"], "unit-7");
    EXPECT_TRUE(Logged("EnterMax" + info.ToString()));
    if (!c.events) continue;
    EXPECT_EQ(r[1]["name"], "ad_impression");
    EXPECT_EQ(r[2]["name"], "paid_ad_impression");
    const json& p = r[1]["parameters"];
    // Comparing the whole object also catches an extra or missing parameter. Json objects compare
    // without regard to the order of insertion, which is why the order of the names is checked
    // separately after the loop.
    EXPECT_EQ(p, (json{{"ad_platform", "AppLovin"}, {"ad_source", c.network}, {"ad_unit_name", "unit-7"},
                       {"ad_format", "INTER"}, {"value", 0.0125}, {"currency", "USD"}}));
  }
  std::vector<std::string> names;
  // A default info is enough here, because all six names are present even when their values are
  // empty.
  for (const auto& x : AnalyticsManager::MaxParameters(MediationAdInfo{})) names.push_back(x.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                                             "currency"}));
}

// ---- the rewarded-ad dispatch ----

enum class Granter { Present, Missing, Unset };

struct DispatchCase {
  int index;
  // Present registers a grant that succeeds, Missing one that runs but returns false, and Unset
  // registers none.
  Granter granter;
  bool bootstrapUp;
  int grants;          // how often the grant ran and granted
  const char* event;   // "" = none
  bool adEvent;        // the game analytics ad event
  // Without a successful grant, indices 2, 4 and 5 log one warning, while 1 and 3 stay silent.
  bool warning;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the failing row; without
// it the struct would be printed as raw bytes. It must stay in the namespace of DispatchCase.
void PrintTo(const DispatchCase& c, std::ostream* os) {
  *os << "index " << c.index << ", granter " << static_cast<int>(c.granter) << ", bootstrap " << c.bootstrapUp;
}

// Adds the parameter to the existing fixture. Each row gets a fresh instance, so the static resets
// run between rows.
struct DispatchTest : AnalyticsTest, ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, GrantsSendsAndResets) {
  const DispatchCase c = GetParam();
  // Has to be set before the bootstrap runs, since the answer arrives during its half second.
  if (!c.bootstrapUp) OfflineBehaviour().bootstrap = DependencyStatus::UnavailableMissing;
  Bootstrap(false);
  ASSERT_EQ(firebasecall::Instance()->firebaseInitialized, c.bootstrapUp);
  int granted = 0;
  if (c.granter != Granter::Unset) {
    // The counter rises only when the grant succeeds, so a Missing granter leaves it at 0 just as
    // an unset one does.
    Data_Tallowick::SetGrant(c.index, [&granted, present = c.granter == Granter::Present] {
      if (!present) return false;
      ++granted;
      return true;
    });
  }
  ClearTrace();
  logs.warnings.clear();
  Data_Tallowick::rewardIdx = c.index;
  Data_Tallowick::RewardedAdWatched();
  EXPECT_TRUE(Logged("Rewarded-Ad Watched"));
  EXPECT_EQ(granted, c.grants);
  EXPECT_EQ(Data_Tallowick::rewardIdx, -1);
  const auto events = Events();
  // A row keeps its event name even when the bootstrap is down. The name is then expected not to
  // be sent, while the game analytics ad event is still checked below.
  if (*c.event && c.bootstrapUp) {
    EXPECT_EQ(events, std::vector<std::string>{c.event});
  } else {
    EXPECT_TRUE(events.empty());
  }
  const auto calls = Calls();
  // The text has to match the trace letter for letter, as do the field values below.
  const bool ad = std::find(calls.begin(), calls.end(), "game_analytics ad show_rewarded_videa") != calls.end();
  EXPECT_EQ(ad, c.adEvent);
  if (ad) {
    // The ad event is the last record of the dispatch, after the log_event. The record is copied,
    // as the vector it comes from is a temporary.
    const auto r = Records().back();
    EXPECT_EQ(r["sdk_name"], "rewareded_video");
    EXPECT_EQ(r["action"], "Show");
    EXPECT_EQ(r["type"], "RewardedVideo");
  }
  EXPECT_EQ(logs.warnings.size(), c.warning ? 1u : 0u);
}

// Indices 4 and 5 share one event name. Index 0 has a grant registered and still must not run it.
// When adding an index, cover it with a grant, without one, and with the bootstrap down.
INSTANTIATE_TEST_SUITE_P(
    ByIndex, DispatchTest,
    ::testing::Values(
        DispatchCase{1, Granter::Present, true, 1, "gp_rewarded_cash", true, false},
        DispatchCase{2, Granter::Present, true, 1, "gp_rewarded_upgrade_shape", true, false},
        DispatchCase{3, Granter::Present, true, 1, "gp_rewarded_on_nothanks", true, false},
        DispatchCase{4, Granter::Present, true, 1, "gp_rewarded_on_watchads", true, false},
        DispatchCase{5, Granter::Present, true, 1, "gp_rewarded_on_watchads", true, false},
        // The asking component has gone: no grant, the event still goes, the index resets.
        DispatchCase{1, Granter::Unset, true, 0, "gp_rewarded_cash", true, false},
        DispatchCase{3, Granter::Missing, true, 0, "gp_rewarded_on_nothanks", true, false},
        DispatchCase{2, Granter::Missing, true, 0, "gp_rewarded_upgrade_shape", true, true},
        DispatchCase{4, Granter::Unset, true, 0, "gp_rewarded_on_watchads", true, true},
        DispatchCase{5, Granter::Missing, true, 0, "gp_rewarded_on_watchads", true, true},
        // The bootstrap failed: still granted, still the game analytics ad event.
        DispatchCase{2, Granter::Present, false, 1, "gp_rewarded_upgrade_shape", true, false},
        DispatchCase{5, Granter::Present, false, 1, "gp_rewarded_on_watchads", true, false},
        // No index set, or one nobody knows: nothing at all.
        DispatchCase{0, Granter::Present, true, 0, "", false, false},
        DispatchCase{-1, Granter::Unset, true, 0, "", false, false},
        DispatchCase{6, Granter::Unset, true, 0, "", false, false}));

// The call is static and needs neither a front nor a bootstrap. The default of 0 tells a missing
// key from the stored 1.
TEST_F(AnalyticsTest, RemoveAdsPurchasedTurnsAdsOff) {
  Data_Tallowick::RemoveAdsPurchased();
  EXPECT_EQ(Prefs::GetInt("RemoveAds", 0), 1);
  EXPECT_TRUE(Logged("Remove-Ads Purchased"));
}

// ---- the bootstrap ----

TEST_F(AnalyticsTest, BootstrapInOrderThenConnectivityTwoSecondsLater) {
  const NetworkReachability nets[] = {NetworkReachability::NotReachable,
                                      NetworkReachability::ReachableViaCarrierDataNetwork,
                                      NetworkReachability::ReachableViaLocalAreaNetwork};
  for (NetworkReachability net : nets) {
    SCOPED_TRACE(engine::ToString(net));
    // The first bootstrap stays the instance, so it has to be dropped before each pass creates its
    // own.
    firebasecall::ResetForTests();
    Application::SetReachabilityOverride(net, "test");
    ClearTrace();
    // Left unrun so that the "early" event comes before the answer. The exact list compared after
    // the run shows that it was dropped and not sent late.
    firebasecall& fb = Bootstrap(false, false);
    // Before the check has answered, nothing is sent.
    fb.Event("early");
    world.RunFor(0.5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"event_analytics set_collection_enabled ",
                                                 "event_analytics set_user_property sign_up_method",
                                                 "event_analytics log_event level_start"}));
    EXPECT_EQ(Records()[1]["value"], "Google");
    EXPECT_EQ(fb.dependencyStatus, DependencyStatus::Available);
    // Brings the pass to 3.0 s, past the connectivity event due at about 2.3 s. Carrier data and
    // the local network both report 1; only an unreachable network reports 0.
    world.RunFor(2.5);
    const std::string c = net == NetworkReachability::NotReachable ? "internetConnection0" : "internetConnection1";
    EXPECT_EQ(Events(), (std::vector<std::string>{"level_start", c}));
    // Two seconds after the bootstrap, to the frame.
    double started = -1, connectivity = -1;
    for (const json& r : Records()) {
      if (r["name"] == "level_start") started = r["rt"];
      if (r["name"] == c) connectivity = r["rt"];
    }
    // The tolerance is one and a half frames at 60 per second, 0.025 s. If either record were
    // missing, its -1 would stay and the difference would not come near 2.
    EXPECT_NEAR(connectivity - started, 2.0, 1.5 / 60.0);
    EXPECT_TRUE(Logged(c));
    world.Destroy(fb.gameObject());
    world.Frame();
  }
  EXPECT_TRUE(logs.problems.empty());
}

TEST_F(AnalyticsTest, DependencyFailureLogsOneErrorAndSendsNothing) {
  OfflineBehaviour().bootstrap = DependencyStatus::UnavailableUpdaterequired;
  // The remote configuration is attached on purpose: the absence of "Fetching data..." then shows
  // that a failed check also holds back the fetch. The 5 s run goes well past the point where the
  // connectivity event would have come.
  firebasecall& fb = Bootstrap(true);
  world.RunFor(5.0);
  EXPECT_FALSE(fb.firebaseInitialized);
  EXPECT_EQ(logs.errors, std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableUpdaterequired"});
  EXPECT_TRUE(Records().empty());
  EXPECT_FALSE(Logged("Fetching data..."));
  fb.Event("gp_rewarded_cash");
  EXPECT_TRUE(Records().empty());
}

TEST_F(AnalyticsTest, SecondBootstrapRunsItsOwnButKeepsTheFirst) {
  firebasecall& first = Bootstrap(true);
  // Lets the first bootstrap send its own connectivity event before the trace is cleared, so what
  // is counted afterwards belongs to the second.
  world.RunFor(3.0);
  ClearTrace();
  // The first bootstrap logged "Fetching data..." itself, so without this the last check would
  // find that old line.
  logs.infos.clear();
  firebasecall& second = Bootstrap(true);
  world.RunFor(3.0);
  EXPECT_EQ(firebasecall::Instance(), &first);
  EXPECT_TRUE(second.firebaseInitialized);
  EXPECT_EQ(Events(), (std::vector<std::string>{"level_start", "internetConnection1"}));
  const auto calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "event_analytics set_user_property sign_up_method"), 1);
  EXPECT_FALSE(Logged("Fetching data..."));  // no remote configuration of its own
}

// ---- the remote configuration ----

struct RemoteCase {
  // The outcome the offline fetch is told to give. "auto" follows the network, completing online
  // and failing offline; the other values hold whatever the reachability.
  const char* fetch;
  bool reachable;
  std::vector<std::string> lines;  // in order, after "Fetching data..."
  bool switchOff;                  // the server's "showInter" false reached the front
};

// Only a fetch that ends with the data loaded passes the switch on. "pending" also logs a
// completed fetch, yet the front keeps its value, so the completion line alone does not mean that
// new values arrived.
TEST_F(AnalyticsTest, RemoteChainByFetchOutcome) {
  const RemoteCase cases[] = {
      {"auto", true,
       {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time *).", "Current Data:"},
       true},
      {"auto", false, {"Fetch encountered an error.", "Fetch failed for unknown reason"}, false},
      {"success", true,
       {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time *).", "Current Data:"},
       true},
      {"failure", true, {"Fetch encountered an error.", "Fetch failed for unknown reason"}, false},
      {"throttled", true, {"Fetch encountered an error.", "Fetch throttled until *"}, false},
      {"invalid", true, {"Fetch encountered an error."}, false},
      {"pending", true, {"Fetch completed successfully!", "Latest Fetch call still pending."}, false},
  };
  for (const RemoteCase& c : cases) {
    SCOPED_TRACE(std::string(c.fetch) + (c.reachable ? " online" : " offline"));
    // The latency, the fetch outcome and the server value are set again after this reset, and that
    // order must be kept on every pass.
    Services::Reset();
    firebasecall::ResetForTests();
    AdsManager::ResetForTests();
    OfflineBehaviour().latencySeconds = 0.3;
    OfflineBehaviour().fetch = c.fetch;
    // The front's switch is true when nothing has been fetched, so false is the value that makes
    // an arrival visible.
    RemoteServer::Set("showInter", false);
    Application::SetReachabilityOverride(c.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                     : NetworkReachability::NotReachable,
                                         "test");
    engine::GameObject* adsObjectPtr = nullptr;
    {
      World::ConstructionScope scope(world);
      // The ads front exists before the bootstrap runs, so it is there to receive the fetched
      // switch.
      adsObjectPtr = &world.CreateObject("AdsManager");
      adsObjectPtr->AddComponent<AdsManager>();
    }
    engine::GameObject& adsObject = *adsObjectPtr;
    AdsManager& ads = *adsObject.GetComponent<AdsManager>();
    logs.infos.clear();
    firebasecall& fb = Bootstrap(true, false);
    world.RunFor(3.0);
    // The lines of the chain, from "Fetching data..." on, with times as "*".
    std::vector<std::string> chain;
    bool on = false;
    for (std::string line : logs.infos) {
      // Tested before the prefix filter, because this line also begins with "Fetch" and would
      // otherwise end up in the chain.
      if (line == "Fetching data...") {
        on = true;
        continue;
      }
      // Drops everything logged before the fetch began and, after that, lines that belong to other
      // components.
      if (!on || (line.rfind("Fetch", 0) != 0 && line.rfind("Remote data", 0) != 0 && line != "Current Data:" &&
                  line.rfind("Latest", 0) != 0))
        continue;
      // The time varies from run to run, so the text is cut at the bracket and closed with a star;
      // the throttled line gets the same treatment below.
      if (auto p = line.find("(last fetch time "); p != std::string::npos) line = line.substr(0, p) + "(last fetch time *).";
      if (line.rfind("Fetch throttled until ", 0) == 0) line = "Fetch throttled until *";
      chain.push_back(line);
    }
    // Tells a chain that never started from one that started and logged nothing further.
    EXPECT_TRUE(on);
    EXPECT_EQ(chain, c.lines);
    EXPECT_EQ(ads.showInterstitialRemote, !c.switchOff);
    // Both objects go, and a frame runs, before the next pass creates new ones in the same world.
    world.Destroy(fb.gameObject());
    world.Destroy(adsObject);
    world.Frame();
  }
}

}  // namespace
