// The offline ad networks through their public interfaces, on the manual clock (1/60 s a frame).

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "services/Application.h"
#include "services/MainThread.h"
#include "services/Services.h"
#include "services/Settings.h"

using namespace engine;
using namespace engine::services;

namespace {

// Records the paused / resumed notifications the game's components get.
struct PauseRecorder : Component {
  // Stays null until the creator sets it after AddComponent, so the callback checks it first.
  std::vector<bool>* seen = nullptr;
  void OnApplicationPause(bool paused) override {
    if (seen) seen->push_back(paused);
  }
};

// Services, Application, Settings and the log level are static state shared by the tests in the
// process, so the fixture puts them into a known state before each test. The world is the only
// source of time: nothing completes until a test runs frames.
struct AdsTest : ::testing::Test {
  std::ostringstream trace;
  World world{std::make_unique<ManualClock>()};
  std::vector<bool> pauses;

  AdsTest() {
    Services::Reset();
    Application::Reset();
    Settings::Set(nlohmann::json::object());
    Log::SetConsoleLevel(LogLevel::Error);
    Trace::Start(trace);
    // At 1/60 s a frame this is about 30 frames. The usual Run(0.6) is about 36, enough for one
    // load to come back without waiting long after it.
    OfflineAds::behaviour().latencySeconds = 0.5;
    world.CreateObject("Pauses").AddComponent<PauseRecorder>().seen = &pauses;
  }
  ~AdsTest() override {
    // Stopped first, because the trace writes to a stream that is a member and is destroyed once
    // this body ends.
    Trace::Stop();
    Services::Reset();
    Application::Reset();
  }
  void Run(double seconds) { world.RunFor(seconds); }
  // The mediation network, initialised.
  MediationAds& Mediation() {
    // Fetched again on each call, since tests that reset the services in a loop need the network
    // initialised anew every round.
    MediationAds& m = Services::mediation();
    m.InitializeSdk();
    Run(0.6);
    return m;
  }
};

TEST_F(AdsTest, MediationInitialisesOnALaterFrame) {
  MediationAds& m = Services::mediation();
  int initialised = 0;
  m.sdkInitialized.Subscribe([&] { ++initialised; });
  // The key has the length the settings check also asks for, 86 characters. One repeated letter
  // makes any leaked part of it easy to search for.
  m.SetSdkKey(std::string(86, 'k'));
  m.InitializeSdk();
  EXPECT_EQ(initialised, 0);
  EXPECT_FALSE(m.IsInitialized());
  Run(0.6);
  EXPECT_EQ(initialised, 1);
  EXPECT_TRUE(m.IsInitialized());
  // The key never reaches the trace in the clear.
  EXPECT_EQ(trace.str().find(std::string(86, 'k')), std::string::npos);
  // The trace keeps just the first four characters and the length, enough to tell keys apart while
  // debugging.
  EXPECT_NE(trace.str().find("kkkk... (86 characters)"), std::string::npos);
}

TEST_F(AdsTest, LoadsCompleteOnALaterFrameNeverInsideTheCall) {
  // Zero is the interesting case: even without latency the results must wait for a frame, because
  // callers may still be setting up after the load call returns.
  for (double latency : {0.0, 0.5}) {
    SCOPED_TRACE(latency);
    Services::Reset();
    // Set after the reset and before Mediation(), so that it governs both the initialisation and
    // the loads of this round.
    OfflineAds::behaviour().latencySeconds = latency;
    MediationAds& m = Mediation();
    std::vector<std::string> heard;
    m.interstitial.loaded.Subscribe(
        [&](const std::string& u, const MediationAdInfo&) { heard.push_back("m:" + u); });
    m.rewarded.loaded.Subscribe(
        [&](const std::string& u, const MediationAdInfo&) { heard.push_back("m:" + u); });
    auto inter = Services::direct().CreateInterstitial("d-inter");
    auto rewarded = Services::direct().CreateRewarded("d-rew");
    auto banner = Services::direct().CreateBannerView("d-banner", AdSize::Banner(), AdPosition::Bottom);
    inter->loaded.Subscribe([&] { heard.push_back("d:inter"); });
    rewarded->loaded.Subscribe([&] { heard.push_back("d:rew"); });
    banner->loaded.Subscribe([&] { heard.push_back("d:banner"); });
    std::shared_ptr<AppOpenAd> appOpen;
    const std::int64_t frame = world.time().frameCount;

    m.LoadInterstitial("m-inter");
    m.LoadRewardedAd("m-rew");
    inter->LoadAd({});
    rewarded->LoadAd({});
    banner->LoadAd({});
    Services::direct().LoadAppOpen("d-open", ScreenOrientation::Portrait, {},
                                   [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError>) {
                                     appOpen = ad;
                                     heard.push_back("d:open");
                                   });
    // Checked before any frame has run, so a callback fired from inside a load call would be
    // caught here for either latency.
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(m.IsInterstitialReady("m-inter"));
    EXPECT_FALSE(inter->IsLoaded());
    world.Frame();
    // With zero latency this one frame may already deliver the loads, so silence can be demanded
    // only of the slower round.
    if (latency > 0) {
      EXPECT_TRUE(heard.empty());
    }
    Run(0.6);
    // One entry for each of the six loads: two from mediation, three from direct handles and the
    // app-open callback. A load reported twice would fail here too.
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_GT(world.time().frameCount, frame);
    EXPECT_TRUE(m.IsInterstitialReady("m-inter"));
    EXPECT_TRUE(m.IsRewardedAdReady("m-rew"));
    // Loading m-inter as an interstitial must not make the same unit id look ready as a rewarded
    // ad.
    EXPECT_FALSE(m.IsRewardedAdReady("m-inter"));  // a unit is ready for its own format only
    EXPECT_TRUE(inter->IsLoaded());
    EXPECT_TRUE(rewarded->IsLoaded());
    ASSERT_TRUE(appOpen);
  }
}

TEST_F(AdsTest, NoFillOrNoNetworkGivesLoadFailedWithTheNetworksCode) {
  struct Case {
    bool reachable;
    int mediationCode;
    int directCode;
  };
  // The two rounds make loads fail for different reasons. With the network reachable, fill is
  // switched off for each format; without it, fill is left alone and the override alone causes the
  // failure.
  for (const Case& c :
       {Case{true, kMediationNoFill, kDirectNoFill}, Case{false, kMediationNoNetwork, kDirectNetworkError}}) {
    SCOPED_TRACE(c.reachable);
    Services::Reset();
    OfflineAds::behaviour().latencySeconds = 0.5;
    // Initialised before fill or reachability is changed, so the failures below come from the
    // loads and not from the initialisation.
    MediationAds& m = Mediation();
    if (c.reachable) {
      for (AdNetwork n : {AdNetwork::Mediation, AdNetwork::Direct}) {
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::Banner,
                           AdFormat::Mrec}) {
          OfflineAds::SetFill(n, f, false);
        }
      }
    } else {
      Application::SetReachabilityOverride(NetworkReachability::NotReachable, "test");
    }
    std::vector<int> codes;
    m.interstitial.loadFailed.Subscribe(
        [&](const std::string&, const MediationErrorInfo& e) { codes.push_back(e.code); });
    m.rewarded.loadFailed.Subscribe(
        [&](const std::string&, const MediationErrorInfo& e) { codes.push_back(e.code); });
    m.mrec.loadFailed.Subscribe(
        [&](const std::string&, const MediationErrorInfo& e) { codes.push_back(e.code); });
    auto inter = Services::direct().CreateInterstitial("d-inter");
    auto banner = Services::direct().CreateBannerView("d-banner", AdSize::Banner(), AdPosition::Top);
    inter->failedToLoad.Subscribe([&](const AdError& e) { codes.push_back(e.code); });
    banner->loadFailed.Subscribe([&](const AdError& e) { codes.push_back(e.code); });
    // Kept apart from the codes because app-open loads report through a callback argument, with a
    // null ad and an error, instead of through an event.
    std::optional<AdError> openError;
    Services::direct().LoadAppOpen("d-open", ScreenOrientation::Portrait, {},
                                   [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> e) {
                                     EXPECT_FALSE(ad);
                                     openError = e;
                                   });
    m.LoadInterstitial("m-inter");
    m.LoadRewardedAd("m-rew");
    m.CreateMRec("m-mrec", MediationAdPosition::TopLeft);
    inter->LoadAd({});
    banner->LoadAd({});
    Run(0.6);
    // The order follows the order of the load calls: interstitial, rewarded and mrec from
    // mediation, then interstitial and banner from direct. Each network reports its own code for
    // the same cause.
    EXPECT_EQ(codes, (std::vector<int>{c.mediationCode, c.mediationCode, c.mediationCode, c.directCode,
                                       c.directCode}));
    ASSERT_TRUE(openError);
    EXPECT_EQ(openError->code, c.directCode);
    EXPECT_FALSE(m.IsInterstitialReady("m-inter"));
    // Fill back on: the next load fills.
    Application::SetReachabilityOverride(std::nullopt, "test");
    OfflineAds::SetFill(AdNetwork::Mediation, AdFormat::Interstitial, true);
    Application::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork, "test");
    m.LoadInterstitial("m-inter");
    Run(0.6);
    EXPECT_TRUE(m.IsInterstitialReady("m-inter"));
  }
}

// One rewarded ad of either network, shown and then closed early or watched to the end.
struct RewardedRun {
  // A fresh set of counters for each round, so that a reward or close delivered twice shows up as
  // 2 instead of hiding in a running total.
  int rewards = 0;
  int closes = 0;
  int paid = 0;
};

TEST_F(AdsTest, ARewardedAdEarnsOnlyWhenWatchedToTheEndAndExactlyOnce) {
  // Three seconds leave room to close early: the checks at about one second find the ad still
  // running, and 2.5 more take it to roughly 3.5, past its end.
  OfflineAds::behaviour().lengthSeconds[static_cast<int>(AdFormat::Rewarded)] = 3.0;
  enum class How { CloseEarly, RunOut, WatchCommand };
  for (AdNetwork network : {AdNetwork::Mediation, AdNetwork::Direct}) {
    for (How how : {How::CloseEarly, How::RunOut, How::WatchCommand}) {
      SCOPED_TRACE(std::string(ToString(network)) + " " + std::to_string(static_cast<int>(how)));
      pauses.clear();
      // Lets the ad close once its time is up, which the RunOut case depends on, as nothing there
      // presses a close button.
      OfflineAds::SetCloseByItself(true);
      RewardedRun r;
      std::function<void()> show;
      std::shared_ptr<RewardedAd> direct;
      MediationAds& m = Services::mediation();
      // Needed because the mediation object is shared by all rounds, while the counters its
      // handlers write to live for one round only.
      std::vector<std::uint64_t> subs;
      if (network == AdNetwork::Mediation) {
        m.InitializeSdk();
        Run(0.6);
        subs = {
            m.rewarded.receivedReward.Subscribe(
                [&](const std::string&, const MediationReward&, const MediationAdInfo&) { ++r.rewards; }),
            m.rewarded.hidden.Subscribe([&](const std::string&, const MediationAdInfo&) { ++r.closes; }),
            m.rewarded.revenuePaid.Subscribe([&](const std::string&, const MediationAdInfo&) { ++r.paid; })};
        m.LoadRewardedAd("m-rew");
        show = [&] { m.ShowRewardedAd("m-rew"); };
      } else {
        direct = Services::direct().CreateRewarded("d-rew");
        direct->userEarnedReward.Subscribe([&](const DirectReward&) { ++r.rewards; });
        direct->closed.Subscribe([&] { ++r.closes; });
        direct->paid.Subscribe([&](const AdValue&) { ++r.paid; });
        direct->LoadAd({});
        show = [&] { direct->Show(); };
      }
      Run(0.6);
      show();
      // The ad counts as showing right after the call, although the game is not told of the pause
      // until the next frame.
      ASSERT_NE(OfflineAds::showing(), nullptr);
      EXPECT_TRUE(pauses.empty());  // the ad comes up on the next frame
      world.Frame();
      EXPECT_EQ(pauses, std::vector<bool>{true});
      // Revenue is reported when the ad comes up, so even an ad that is closed early has been paid
      // for.
      EXPECT_EQ(r.paid, 1);
      Run(1.0);
      EXPECT_EQ(r.rewards, 0);
      switch (how) {
        case How::CloseEarly: EXPECT_TRUE(OfflineAds::CloseShowing()); break;
        case How::RunOut: Run(2.5); break;
        case How::WatchCommand: EXPECT_TRUE(OfflineAds::WatchShowing()); break;
      }
      // Any second reward, second close or late resume would have time to arrive here and break
      // the counts below.
      Run(5.0);  // long past its end
      // Closing early gives 0 rewards; running out and the watch command give exactly 1 each. The
      // close is reported once in all three cases.
      EXPECT_EQ(r.rewards, how == How::CloseEarly ? 0 : 1);
      EXPECT_EQ(r.closes, 1);
      EXPECT_EQ(OfflineAds::showing(), nullptr);
      EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
      // A closed ad can be closed no more, and the used one is not ready again.
      EXPECT_FALSE(OfflineAds::CloseShowing());
      if (network == AdNetwork::Mediation) {
        EXPECT_FALSE(m.IsRewardedAdReady("m-rew"));
        // The list does not tell which event an id came from, so each is tried on all three.
        // Skipping this would leave handlers that refer to counters of a finished round.
        for (auto id : subs) {
          m.rewarded.receivedReward.Unsubscribe(id);
          m.rewarded.hidden.Unsubscribe(id);
          m.rewarded.revenuePaid.Unsubscribe(id);
        }
      } else {
        EXPECT_FALSE(direct->IsLoaded());
      }
    }
  }
}

TEST_F(AdsTest, InTheWindowAnAdWaitsForItsCloseButtonAfterTheCountdown) {
  OfflineAds::SetCloseByItself(false);
  // The countdown is two seconds. After one second about one remains, and the tolerance of 0.05
  // allows for three frames of 1/60 s.
  OfflineAds::behaviour().lengthSeconds[static_cast<int>(AdFormat::Interstitial)] = 2.0;
  auto inter = Services::direct().CreateInterstitial("d-inter");
  int closed = 0;
  inter->closed.Subscribe([&] { ++closed; });
  inter->LoadAd({});
  Run(0.6);
  inter->Show();
  Run(1.0);
  ASSERT_NE(OfflineAds::showing(), nullptr);
  EXPECT_NEAR(OfflineAds::showing()->remaining(), 1.0, 0.05);
  // Far beyond the countdown: the ad is marked as ended, yet it stays up and reports no close
  // until it is told to.
  Run(10.0);
  ASSERT_NE(OfflineAds::showing(), nullptr);
  EXPECT_TRUE(OfflineAds::showing()->ended);
  EXPECT_EQ(closed, 0);
  OfflineAds::CloseShowing();
  EXPECT_EQ(closed, 0);  // delivered on the next frame, not inside the call
  world.Frame();
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, ShowsThatCannotHappenFailToDisplayOnALaterFrame) {
  MediationAds& m = Mediation();
  std::vector<int> codes;
  // Both networks write to one list, so the expected values also fix the order in which the two
  // failures arrive.
  m.interstitial.displayFailed.Subscribe([&](const std::string&, const MediationErrorInfo& e,
                                             const MediationAdInfo&) { codes.push_back(e.code); });
  auto inter = Services::direct().CreateInterstitial("d-inter");
  inter->failedToShow.Subscribe([&](const AdError& e) { codes.push_back(e.code); });
  m.ShowInterstitial("m-inter");  // nothing loaded
  inter->Show();
  // A show that fails is still reported through its event and not inside the call, so callers
  // handle it in one place.
  EXPECT_TRUE(codes.empty());
  world.Frame();
  EXPECT_EQ(codes, (std::vector<int>{kMediationAdNotReady, kDirectNotReady}));
  // One full-screen ad at a time.
  codes.clear();
  m.LoadInterstitial("m-inter");
  inter->LoadAd({});
  // Both ads are loaded now, so the failure that follows can only come from the other ad already
  // being on screen.
  Run(0.6);
  m.ShowInterstitial("m-inter");
  inter->Show();
  world.Frame();
  // Mediation asked first and wins, so just the direct ad is refused, and with a different code
  // than when nothing was loaded.
  EXPECT_EQ(codes, std::vector<int>{kDirectAlreadyShowing});
  EXPECT_TRUE(inter->IsLoaded());  // a refused show keeps the ad
}

TEST_F(AdsTest, RevenueRecordsArePlausible) {
  MediationAds& m = Mediation();
  // With two names and six shows, both are expected to turn up in the records, so the networks
  // cannot all be reported as the same one.
  OfflineAds::behaviour().demandNetworks = {"AppLovin", "AdMob"};
  std::vector<MediationAdInfo> infos;
  m.interstitial.revenuePaid.Subscribe(
      [&](const std::string&, const MediationAdInfo& i) { infos.push_back(i); });
  std::vector<AdValue> values;
  auto inter = Services::direct().CreateInterstitial("d-inter");
  inter->paid.Subscribe([&](const AdValue& v) { values.push_back(v); });
  for (int i = 0; i < 6; ++i) {
    m.LoadInterstitial("m-inter");
    Run(0.6);
    m.ShowInterstitial("m-inter");
    // Leaves time for the ad to finish. As one full-screen ad runs at a time, the next show would
    // be refused while this one was up.
    Run(6.0);
    inter->LoadAd({});
    Run(0.6);
    inter->Show();
    Run(6.0);
  }
  // One record for each show. Without this check, missing records would let the range checks below
  // pass on an empty list.
  ASSERT_EQ(infos.size(), 6u);
  ASSERT_EQ(values.size(), 6u);
  std::set<std::string> names;
  for (const MediationAdInfo& i : infos) {
    EXPECT_GE(i.revenue, 0.004);
    EXPECT_LE(i.revenue, 0.02);
    EXPECT_EQ(i.adUnitIdentifier, "m-inter");
    EXPECT_EQ(i.adFormat, "INTER");
    names.insert(i.networkName);
  }
  EXPECT_EQ(names, (std::set<std::string>{"AppLovin", "AdMob"}));
  for (const AdValue& v : values) {
    // The same range as above in millionths of the currency unit: 0.004 is 4000 micros and 0.02 is
    // 20000.
    EXPECT_GE(v.valueMicros, 4000);
    EXPECT_LE(v.valueMicros, 20000);
    EXPECT_EQ(v.currencyCode, "USD");
  }
}

TEST_F(AdsTest, BannersAreListedForDrawingOnlyWhileLoadedAndShown) {
  // Returns the unit ids in list order, which is all that most checks here need to see.
  auto widthOf = [](const std::vector<OfflineAds::VisibleBanner>& list) {
    std::vector<std::string> out;
    for (auto& b : list) out.push_back(b.unit);
    return out;
  };
  auto banner = Services::direct().CreateBannerView("d-banner", AdSize::Banner(), AdPosition::Bottom);
  auto custom = Services::direct().CreateBannerView("d-custom", AdSize{200, 240}, 12, 30);
  banner->LoadAd({});
  // An extra request parameter must not change the placement: this view is still expected at its
  // own position and size.
  custom->LoadAd(AdRequest{}.AddExtra("collapsible", "bottom"));
  EXPECT_TRUE(OfflineAds::visibleBanners(360, 640).empty());
  Run(0.6);
  // The arguments are the width and height of the area to lay out in. Asking again after each
  // change is needed, since the returned list is a copy of that moment.
  auto shown = OfflineAds::visibleBanners(360, 640);
  ASSERT_EQ(widthOf(shown), (std::vector<std::string>{"d-banner", "d-custom"}));
  EXPECT_FLOAT_EQ(shown[0].rect.x, 20.0f);  // centred: (360 - 320) / 2
  // Measured from the top: a banner 50 high at the bottom of a 640 high area starts at 640 - 50 =
  // 590.
  EXPECT_FLOAT_EQ(shown[0].rect.y, 590.0f);
  // A view created with coordinates keeps them as given, 12 from the left and 30 from the top,
  // with no centring.
  EXPECT_FLOAT_EQ(shown[1].rect.x, 12.0f);
  EXPECT_FLOAT_EQ(shown[1].rect.y, 30.0f);
  EXPECT_FLOAT_EQ(shown[1].rect.width, 200.0f);
  EXPECT_FLOAT_EQ(shown[1].rect.height, 240.0f);
  banner->Hide();
  EXPECT_EQ(widthOf(OfflineAds::visibleBanners(360, 640)), std::vector<std::string>{"d-custom"});
  banner->Show();
  custom->Destroy();
  custom->Show();  // a destroyed view stays gone
  EXPECT_EQ(widthOf(OfflineAds::visibleBanners(360, 640)), std::vector<std::string>{"d-banner"});
  banner.reset();  // a dropped handle is gone too
  EXPECT_TRUE(OfflineAds::visibleBanners(360, 640).empty());

  MediationAds& m = Mediation();
  m.CreateMRec("m-mrec", MediationAdPosition::TopLeft);
  Run(0.6);
  EXPECT_TRUE(OfflineAds::visibleBanners(360, 640).empty());  // created hidden
  // Showing needs no further load, because the ad was loaded while hidden; it is listed at once,
  // without a frame in between.
  m.ShowMRec("m-mrec");
  shown = OfflineAds::visibleBanners(360, 640);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FLOAT_EQ(shown[0].rect.width, 300.0f);
  EXPECT_FLOAT_EQ(shown[0].rect.height, 250.0f);
  m.HideMRec("m-mrec");
  EXPECT_TRUE(OfflineAds::visibleBanners(360, 640).empty());
}

TEST_F(AdsTest, SettingsFillTheBehaviourAndNameTheWrongField) {
  // The raw string is cut in two so that a key of exactly 86 characters can be put in between. The
  // file name given at the end is what error messages start with.
  Settings::Set(nlohmann::json::parse(R"({"ads": {
      "sdkKey": ")" + std::string(86, 'A') +
                                      R"(",
      "mediation": {"interstitial": "0123456789abcdef", "rewarded": "fedcba9876543210"},
      "direct": {"rewarded": "ca-app-pub-0000000000000000/1111111111"},
      "fill": {"direct": {"rewarded": false}},
      "latencySeconds": 1.5, "lengthSeconds": {"rewarded": 20}, "currency": "EUR"}})"),
                "s.json");
  std::string error;
  ASSERT_TRUE(Services::Configure(&error)) << error;
  EXPECT_EQ(Services::adUnits().mediationRewarded, "fedcba9876543210");
  EXPECT_EQ(Services::adUnits().directRewarded, "ca-app-pub-0000000000000000/1111111111");
  // The settings above give no mrec unit, so this field keeps its default text. Fields that are
  // left out do not make the configuration fail.
  EXPECT_EQ(Services::adUnits().mediationMrec, "ENTER_MREC_AD_UNIT_ID_HERE");
  EXPECT_FALSE(OfflineAds::fill(AdNetwork::Direct, AdFormat::Rewarded));
  // Fill is set for each network and format on its own: turning off rewarded ads on direct leaves
  // its interstitials filling.
  EXPECT_TRUE(OfflineAds::fill(AdNetwork::Direct, AdFormat::Interstitial));
  EXPECT_DOUBLE_EQ(OfflineAds::behaviour().latencySeconds, 1.5);
  // Index 1 is the rewarded format, which the settings give 20 seconds.
  EXPECT_DOUBLE_EQ(OfflineAds::behaviour().lengthSeconds[1], 20.0);
  EXPECT_EQ(OfflineAds::behaviour().currency, "EUR");

  struct Bad {
    const char* json;
    const char* error;
  };
  // Each case breaks one rule, and the expected text names the file, then the path to the field,
  // then what was wanted. An unknown field is an error as well, so a misspelt name does not go
  // unnoticed.
  for (const Bad& b : {
           Bad{R"({"ads": {"sdkKey": "short"}})", "s.json: ads.sdkKey: expected 86 characters"},
           Bad{R"({"ads": {"mediation": {"rewarded": "0123456789ABCDEF"}}})",
               "s.json: ads.mediation.rewarded: expected 16 lowercase hexadecimal digits"},
           Bad{R"({"ads": {"fill": {"direct": {"banner": "yes"}}}})",
               "s.json: ads.fill.direct.banner: expected true or false"},
           Bad{R"({"ads": {"latencySeconds": -1}})", "s.json: ads.latencySeconds: expected a number from 0"},
           Bad{R"({"ads": {"colour": 1}})", "s.json: ads.colour: unknown field"},
           Bad{R"({"ads": []})", "s.json: ads: expected an object"},
           Bad{R"({"ads": {"direct": {"banner": ""}}})",
               "s.json: ads.direct.banner: expected a text that is not empty"},
       }) {
    SCOPED_TRACE(b.json);
    Services::Reset();
    Settings::Set(nlohmann::json::parse(b.json), "s.json");
    error.clear();
    EXPECT_FALSE(Services::Configure(&error));
    // Searching from position 0 only makes this a prefix test: the message must start with the
    // expected text but may say more after it.
    EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
    EXPECT_TRUE(OfflineAds::fill(AdNetwork::Direct, AdFormat::Banner));  // nothing applied
  }
}

TEST_F(AdsTest, ActionsQueuedByAnActionRunOnALaterFrame) {
  std::vector<std::int64_t> frames;
  MainThread::Post([&] {
    frames.push_back(world.time().frameCount);
    // Posted while the queue is being run. It must wait for the next frame, otherwise an action
    // that keeps posting itself would never let the frame end.
    MainThread::Post([&] { frames.push_back(world.time().frameCount); });
  });
  EXPECT_TRUE(frames.empty());
  world.RunFrames(3);
  ASSERT_EQ(frames.size(), 2u);
  // If the outer action runs in frame 1, the inner one runs in frame 2: later, but not delayed any
  // further.
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(AdsTest, AnAppOpenAdPresentsRecordsItsImpressionAndIsDismissedOnce) {
  OfflineAds::behaviour().lengthSeconds[static_cast<int>(AdFormat::AppOpen)] = 2.0;
  std::shared_ptr<AppOpenAd> ad;
  // The ad exists only once the load succeeds, so the handle arrives through the callback and must
  // be kept here to stay alive.
  Services::direct().LoadAppOpen("d-open", ScreenOrientation::Portrait, {},
                                 [&](std::shared_ptr<AppOpenAd> a, std::optional<AdError>) { ad = a; });
  Run(0.6);
  ASSERT_TRUE(ad);
  std::vector<std::string> heard;
  ad->didPresent.Subscribe([&] { heard.push_back("present"); });
  ad->didRecordImpression.Subscribe([&] { heard.push_back("impression"); });
  ad->paid.Subscribe([&](const AdValue& v) { heard.push_back("paid " + v.currencyCode); });
  ad->didDismiss.Subscribe([&] { heard.push_back("dismiss"); });
  ad->fullScreenContentClosed.Subscribe([&] { heard.push_back("closed"); });
  ad->failedToPresent.Subscribe([&](const AdError& e) { heard.push_back("failed " + std::to_string(e.code)); });
  ad->Show();
  EXPECT_TRUE(heard.empty());
  Run(3.0);
  // Three seconds cover the two-second ad. The list fixes the order of the events and also shows
  // that none comes twice and that the failure event stays silent.
  EXPECT_EQ(heard, (std::vector<std::string>{"present", "impression", "paid USD", "dismiss", "closed"}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  // An app-open ad shows once; a destroyed one does nothing at all.
  heard.clear();
  ad->Show();
  world.Frame();
  // The ad was used up by the first show, so a second one fails with the not-ready code on the
  // following frame.
  EXPECT_EQ(heard, std::vector<std::string>{"failed " + std::to_string(kDirectNotReady)});
  ad->Destroy();
  EXPECT_TRUE(ad->IsDestroyed());
  heard.clear();
  ad->Show();
  // Destroying differs from being used up: the show is ignored without even a failure event, so
  // there is nothing to wait for.
  Run(1.0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(AdsTest, CompletionsOfAServiceThatIsGoneAreDropped) {
  auto inter = Services::direct().CreateInterstitial("d-inter");
  int loaded = 0;
  inter->loaded.Subscribe([&] { ++loaded; });
  inter->LoadAd({});
  // The subscriber still refers to the local counter, but with the handle gone the finished load
  // has nobody to tell and the count stays at 0.
  inter.reset();  // the handle dropped before its load came back
  Run(1.0);
  EXPECT_EQ(loaded, 0);
  Services::remoteConfig().FetchAsync(std::chrono::seconds(0));
  // Called straight after the fetch, before any frame could complete it. The second run then shows
  // that no late result arrives and that the queue is empty.
  Services::Reset();  // nothing queued outlives the services
  Run(1.0);
  EXPECT_EQ(MainThread::pending(), 0u);
}

}  // namespace
