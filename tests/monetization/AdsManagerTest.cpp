// The ads front on the offline ad networks: what loads and shows under each gate, where
// full-screen requests go, the retry back-off, the app-open ad's guards, banners by kind and
// place, and the hand-offs of rewards and revenue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "monetization/AdHandoffs.h"
#include "monetization/AdsHandler.h"
#include "monetization/AdsManager.h"
#include "monetization/BannerShower.h"
#include "monetization/UmpManager.h"
#include "prefs/Prefs.h"
#include "services/Application.h"
#include "scene/SceneManager.h"
#include "services/OfflineAds.h"
#include "services/ServiceScreen.h"
#include "services/Services.h"
#include "services/Settings.h"
#include "support/LogCapture.h"
#include "support/OfflineServices.h"

using engine::Application;
using engine::ManualClock;
using engine::Prefs;
using engine::World;
using engine::services::AdFormat;
using engine::services::AdNetwork;
using engine::services::OfflineAds;
using engine::services::Services;

namespace {

struct AdsManagerTest : ::testing::Test {
  World world{std::make_unique<ManualClock>()};
  test::LogCapture logs;
  int rewards = 0;
  std::vector<std::string> revenue;  // "max:<unit>" and "admob:<adType>"

  AdsManagerTest() {
    test::StartServices();
    AdsManager::ResetForTests();
    AdHandoffs::Reset();
    OfflineAds::behaviour().latencySeconds = 0.5;
    OfflineAds::SetCloseByItself(true);
    AdHandoffs::Get().rewardedAdWatched = [this] { ++rewards; };
    if (std::getenv("ADS_TRACE")) engine::Trace::Start(std::cerr);
    AdHandoffs::Get().revenueMax = [this](const std::string& unit, const auto&) { revenue.push_back("max:" + unit); };
    AdHandoffs::Get().revenueAdmob = [this](const auto&, const std::string& type) {
      revenue.push_back("admob:" + type);
    };
  }
  ~AdsManagerTest() override {
    if (front) world.Destroy(*front);
    world.Frame();  // the front leaves the networks before they go
    AdsManager::ResetForTests();
    AdHandoffs::Reset();
    test::StopServices();
  }

  // An ads front with the settings' defaults replaced by test units; `before` runs on it before
  // its start-up.
  AdsManager& Front(std::function<void(AdsManager&)> before = {}) {
    engine::World::ConstructionScope scope(world);
    AdsManager& ads = world.CreateObject("AdsManager").AddComponent<AdsManager>();
    front = &ads.gameObject();
    ads.MaxSdkKey = std::string(86, 'k');
    ads.MaxInterstitialID = "m-inter";
    ads.MaxRewardedID = "m-rew";
    ads.interstitialID = "d-inter";
    ads.rewardedAdID = "d-rew";
    ads.AppOpenID = "d-open";
    ads.bannerID = "d-banner";
    ads.collapsibleBannerID = "d-collapsible";
    ads.rectMediumBannerID = "d-rect";
    if (before) before(ads);
    return ads;
  }
  void Run(double seconds) { world.RunFor(seconds); }
  // Start-up runs, without the app-open ad it asks for 5 s later.
  void NoAppOpenAtFive(AdsManager& ads) {
    world.Frame();
    ads.CancelInvoke("ShowStartUpAppOpenAd");
  }
  static void ShowFullScreen(AdsManager& ads, AdFormat format) {
    if (format == AdFormat::Rewarded)
      ads.ShowRewardedAd();
    else
      ads.ShowInterstitialMax();
  }
  // A trip to the background and back; true when it brought an app-open ad up.
  bool ReturnFromBackgroundShowsAppOpen() {
    Application::SetPaused(true);
    Application::SetPaused(false);
    Run(0.2);
    return OfflineAds::showing() != nullptr && OfflineAds::showing()->format == AdFormat::AppOpen;
  }
  // Gone: the front of the last case, every ad and the networks' state (a fresh process).
  void Fresh(bool closeByItself = true) {
    if (front) world.Destroy(*front);
    front = nullptr;
    world.Frame();
    AdsManager::ResetForTests();
    Services::Reset();
    OfflineAds::behaviour().latencySeconds = 0.5;
    OfflineAds::SetCloseByItself(closeByItself);
  }
  engine::GameObject* front = nullptr;
  bool Logged(const std::string& line) const {
    return std::find(logs.infos.begin(), logs.infos.end(), line) != logs.infos.end();
  }
  static void Fill(AdNetwork network, AdFormat format, bool on) { OfflineAds::SetFill(network, format, on); }
};

// ---- the gates ----

struct GateCase {
  int removeAds;
  bool remoteInterstitials;
  const char* device;
  // What start-up loads.
  bool directInterstitial, directBanners, rectangle, appOpen;
  // Whether ShowInterstitialMax shows something with the mediation network ready / not filling.
  bool mediationInterstitialShows, directInterstitialShows;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << "RemoveAds " << c.removeAds << ", remote " << c.remoteInterstitials << ", " << c.device;
}

const GateCase kGates[] = {
    {0, true, "Pixel 7", true, true, true, true, true, true},
    {0, false, "Pixel 7", true, true, true, true, false, false},
    {0, true, "HUAWEI P30", true, true, false, true, true, false},
    {0, false, "Honor 8X", true, true, false, true, false, false},
    {1, true, "Pixel 7", false, false, false, false, true, false},
    {1, false, "Pixel 7", false, false, false, false, false, false},
    {1, true, "huawei mate", false, false, false, false, true, false},
    {1, false, "huawei mate", false, false, false, false, false, false},
};

class AdGates : public AdsManagerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AdGates, DecideWhatLoadsAndWhatShows) {
  const GateCase& c = GetParam();
  Prefs::SetInt("RemoveAds", c.removeAds);
  Application::SetDeviceModel(c.device);
  AdsManager& ads = Front([&](AdsManager& a) { a.showInterstitialRemote = c.remoteInterstitials; });
  NoAppOpenAtFive(ads);
  Run(2.0);

  // Always: the direct rewarded ad, both mediation full-screen formats and the MREC.
  ASSERT_TRUE(AdsManager::rewardedAd);
  EXPECT_TRUE(AdsManager::rewardedAd->IsLoaded());
  EXPECT_TRUE(Services::mediation().IsInterstitialReady("m-inter"));
  EXPECT_TRUE(Services::mediation().IsRewardedAdReady("m-rew"));
  EXPECT_TRUE(ads.IsRewardedLoaded);
  EXPECT_EQ(AdsManager::interstitial != nullptr, c.directInterstitial);
  EXPECT_EQ(AdsManager::collapsibleBannerView != nullptr, c.directBanners);
  EXPECT_EQ(AdsManager::rectangleBannerView != nullptr, c.rectangle);
  EXPECT_EQ(ads.ad != nullptr, c.appOpen);
  EXPECT_EQ(AdsManager::IsHuwaieDevice, std::string(c.device) != "Pixel 7");

  ads.ShowInterstitialMax();
  Run(0.1);
  const OfflineAds::Showing* shown = OfflineAds::showing();
  EXPECT_EQ(shown != nullptr, c.mediationInterstitialShows);
  if (shown) {
    EXPECT_EQ(shown->network, AdNetwork::Mediation);
  }
  Run(6.0);  // closes by itself
  ASSERT_EQ(OfflineAds::showing(), nullptr);

  // The mediation network has nothing: the direct interstitial, if its gates hold.
  Fill(AdNetwork::Mediation, AdFormat::Interstitial, false);
  ads.ShowInterstitialMax();  // the first try after the close may find the reload still under way
  Run(2.0);
  if (OfflineAds::showing()) Run(6.0);
  ads.ShowInterstitialMax();
  Run(0.1);
  shown = OfflineAds::showing();
  EXPECT_EQ(shown != nullptr, c.directInterstitialShows);
  if (shown) {
    EXPECT_EQ(shown->network, AdNetwork::Direct);
  }
}

INSTANTIATE_TEST_SUITE_P(Ads, AdGates, ::testing::ValuesIn(kGates));

TEST_F(AdsManagerTest, TheDeviceCheckIsASubstringTestInAnyCase) {
  struct Case {
    const char* model;
    bool listed;
  } cases[] = {{"HUAWEI P30 Pro", true}, {"hOnOr 90", true}, {"MyHonorPhone", true},
               {"Pixel 7", false},       {"Huawe1", false},  {"", false}};
  AdsManager& ads = Front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Application::SetDeviceModel(c.model[0] ? c.model : "Desktop");
    ads.CheckDevice();
    EXPECT_EQ(AdsManager::IsHuwaieDevice, c.listed);
    EXPECT_TRUE(Logged(c.listed ? "This is a Huwaie Device" : "This is not a Huwaie Device"));
  }
}

// ---- routing ----

struct RouteCase {
  bool mediationFills, directFills;
  std::optional<AdNetwork> shownBy;
};

TEST_F(AdsManagerTest, FullScreenRequestsGoToTheMediationNetworkFirstThenTheDirectOne) {
  const RouteCase cases[] = {{true, true, AdNetwork::Mediation},
                             {true, false, AdNetwork::Mediation},
                             {false, true, AdNetwork::Direct},
                             {false, false, std::nullopt}};
  for (AdFormat format : {AdFormat::Rewarded, AdFormat::Interstitial}) {
    for (const RouteCase& c : cases) {
      SCOPED_TRACE(std::string(engine::services::ToString(format)) + " mediation " +
                   std::to_string(c.mediationFills) + " direct " + std::to_string(c.directFills));
      Fresh();
      Fill(AdNetwork::Mediation, format, c.mediationFills);
      Fill(AdNetwork::Direct, format, c.directFills);
      AdsManager& ads = Front();
      NoAppOpenAtFive(ads);
      Run(2.0);
      AdsManager::isInterstialAdPresent = false;
      ShowFullScreen(ads, format);
      Run(0.1);
      const OfflineAds::Showing* shown = OfflineAds::showing();
      ASSERT_EQ(shown != nullptr, c.shownBy.has_value());
      EXPECT_EQ(AdsManager::isInterstialAdPresent, c.shownBy.has_value());
      if (shown) {
        EXPECT_EQ(shown->network, *c.shownBy);
        EXPECT_EQ(shown->format, format);
      }
      if (!c.shownBy && format == AdFormat::Rewarded) {
        EXPECT_TRUE(Logged("Rewarded ad is not ready yet"));
      }
    }
  }
}

TEST_F(AdsManagerTest, WithTheRemoteSwitchOffAnInterstitialRequestDoesNothingAtAll) {
  AdsManager& ads = Front([](AdsManager& a) { a.showInterstitialRemote = false; });
  NoAppOpenAtFive(ads);
  Run(2.0);
  ads.ShowInterstitialMax();
  Run(0.1);
  EXPECT_EQ(OfflineAds::showing(), nullptr);
  ads.ShowRewardedAd();  // rewarded ads are not affected
  Run(0.1);
  ASSERT_NE(OfflineAds::showing(), nullptr);
  EXPECT_EQ(OfflineAds::showing()->format, AdFormat::Rewarded);
}

// ---- rewards and revenue ----

TEST_F(AdsManagerTest, ARewardedAdEarnsOnlyWhenWatchedToTheEndAndOnce) {
  struct Case {
    bool mediation;
    bool watched;
    const char* toast;
  } cases[] = {{true, true, "Reward Granted"}, {true, false, nullptr},
               {false, true, "Reward hase added"}, {false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mediation ? "mediation" : "direct") + (c.watched ? " watched" : " closed early"));
    Fresh(false);
    Fill(AdNetwork::Mediation, AdFormat::Rewarded, c.mediation);
    rewards = 0;
    logs.Clear();
    AdsManager& ads = Front();
    NoAppOpenAtFive(ads);
    Run(2.0);
    ads.ShowRewardedAd();
    Run(0.5);
    ASSERT_NE(OfflineAds::showing(), nullptr);
    if (c.watched) {
      OfflineAds::WatchShowing();
      Run(0.2);
    }
    OfflineAds::CloseShowing();
    Run(0.5);
    EXPECT_EQ(OfflineAds::showing(), nullptr);
    EXPECT_EQ(rewards, c.watched ? 1 : 0);
    EXPECT_EQ(Logged("Rewarded ad received reward"), c.watched && c.mediation);
  }
}

TEST_F(AdsManagerTest, RevenueOfEveryPaidImpressionIsHandedOverWithItsUnitOrType) {
  Fill(AdNetwork::Mediation, AdFormat::Interstitial, false);
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  ads.ShowInterstitialMax();  // the direct one
  Run(7.0);
  Fill(AdNetwork::Mediation, AdFormat::Interstitial, true);
  ads.LoadInterstitial();
  Run(2.0);
  ads.ShowInterstitialMax();  // the mediation one
  Run(7.0);
  auto has = [&](const std::string& what) { return std::find(revenue.begin(), revenue.end(), what) != revenue.end(); };
  EXPECT_TRUE(has("admob:interstitial"));
  EXPECT_TRUE(has("max:m-inter"));
  EXPECT_TRUE(has("admob:collapsiblebanner"));  // shown at start-up
}

// ---- retries ----

TEST_F(AdsManagerTest, FailedMediationLoadsRetryAfterTwoFourEightSecondsAndASuccessStartsAgain) {
  OfflineAds::behaviour().latencySeconds = 0.0;
  Fill(AdNetwork::Mediation, AdFormat::Interstitial, false);
  std::vector<double> failures;
  Services::mediation().interstitial.loadFailed.Subscribe(
      [&](const std::string&, const engine::services::MediationErrorInfo&) { failures.push_back(world.time().time); });
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(15.0);
  ASSERT_GE(failures.size(), 4u);
  EXPECT_NEAR(failures[1] - failures[0], 2.0, 0.05);
  EXPECT_NEAR(failures[2] - failures[1], 4.0, 0.05);
  EXPECT_NEAR(failures[3] - failures[2], 8.0, 0.05);
  EXPECT_EQ(ads.interstitialRetryAttempt, 4);
  EXPECT_TRUE(Logged("Interstitial failed to load with error code: 204"));
  EXPECT_TRUE(Logged("m-interInterstitialAdUnitId"));

  Fill(AdNetwork::Mediation, AdFormat::Interstitial, true);
  Run(17.0);  // the retry after 16 s succeeds
  EXPECT_EQ(ads.interstitialRetryAttempt, 0);
  EXPECT_TRUE(Logged("Interstitial loaded"));

  Fill(AdNetwork::Mediation, AdFormat::Interstitial, false);
  failures.clear();
  ads.ShowInterstitialMax();  // shown and hidden: loads again at once, which fails
  Run(8.0);
  ASSERT_GE(failures.size(), 2u);
  EXPECT_NEAR(failures[1] - failures[0], 2.0, 0.05);
}

TEST_F(AdsManagerTest, TheRetryDelayDoublesAndStaysAFinitePositiveNumber) {
  EXPECT_EQ(AdsManager::RetryDelay(1), 2.0f);
  EXPECT_EQ(AdsManager::RetryDelay(2), 4.0f);
  EXPECT_EQ(AdsManager::RetryDelay(3), 8.0f);
  EXPECT_EQ(AdsManager::RetryDelay(20), 1048576.0f);
  for (std::int32_t attempt : {127, 128, 1024, 100000, INT32_MAX, -5}) {
    SCOPED_TRACE(attempt);
    const float delay = AdsManager::RetryDelay(attempt);
    EXPECT_TRUE(std::isfinite(delay));
    EXPECT_GT(delay, 0.0f);
  }
  EXPECT_GE(AdsManager::RetryDelay(INT32_MAX), AdsManager::RetryDelay(127));
}

// ---- the app-open ad ----

TEST_F(AdsManagerTest, TheAppOpenAdShowsFiveSecondsAfterStartUp) {
  Front();
  Run(4.9);
  EXPECT_EQ(OfflineAds::showing(), nullptr);
  Run(0.3);
  ASSERT_NE(OfflineAds::showing(), nullptr);
  EXPECT_EQ(OfflineAds::showing()->format, AdFormat::AppOpen);
  EXPECT_TRUE(AdsManager::isShowingAd);
}

// A full-screen ad watched and closed before the start-up call (an upgrade bought on the start
// screen in the game's first seconds; the game's time stands still behind it) means no app-open
// ad at 5 s right after it; a later return from the background shows one as usual.
TEST_F(AdsManagerTest, NoStartUpAppOpenAdAfterAFullScreenAd) {
  int presented = 0;  // app-open ads presented (outlives each case's subscription)
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    SCOPED_TRACE(engine::services::ToString(format));
    Fresh();
    AdsManager& ads = Front();
    Run(1.0);
    presented = 0;
    ASSERT_TRUE(ads.ad);
    ads.ad->didPresent.Subscribe([&] { ++presented; });
    ShowFullScreen(ads, format);
    Run(0.5);
    ASSERT_NE(OfflineAds::showing(), nullptr);
    EXPECT_EQ(OfflineAds::showing()->format, format);
    OfflineAds::WatchShowing();  // to its end, then closed (if it has not closed by itself)
    Run(0.2);
    OfflineAds::CloseShowing();
    Run(5.0);  // the 5 s gone by
    EXPECT_EQ(presented, 0) << "an app-open ad right after the full-screen one";
    EXPECT_EQ(OfflineAds::showing(), nullptr);

    EXPECT_TRUE(ReturnFromBackgroundShowsAppOpen());
  }
}

// The consent step's form waits for the player: neither the app-open ad due 5 s after start-up
// nor one asked for by a return from the background comes over it; one comes as it is answered.
TEST_F(AdsManagerTest, TheAppOpenAdNeverComesOverTheConsentFormAndShowsOnceItIsAnswered) {
  using engine::SceneManager;
  using engine::services::ServiceScreen;
  SceneManager::ClearRegistry();
  SceneManager::Register("Splash", [](World& w) { w.CreateObject("Splash"); });
  ServiceScreen::SetWaitsForPlayer(true);
  world.CreateObject("UmpManager").AddComponent<UmpManager>();
  Front();
  Run(8.0);
  ASSERT_TRUE(ServiceScreen::consentFormUp());
  EXPECT_EQ(OfflineAds::showing(), nullptr) << "over the consent form";
  Application::SetPaused(true);
  Application::SetPaused(false);
  Run(2.0);
  EXPECT_EQ(OfflineAds::showing(), nullptr) << "over the consent form, on the return";

  ServiceScreen::AcceptConsent();
  Run(0.2);
  EXPECT_FALSE(ServiceScreen::consentFormUp());
  ASSERT_NE(OfflineAds::showing(), nullptr) << "once the form is answered";
  EXPECT_EQ(OfflineAds::showing()->format, AdFormat::AppOpen);
  Run(6.0);  // it closes by itself after 4 s; the two held requests made one ad
  EXPECT_EQ(OfflineAds::showing(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
  SceneManager::ClearRegistry();
}

// The collapsible banner made at start-up never shows under the consent form, whether the form
// comes up after the front has shown it or before the front starts, nor one asked for again while
// the form waits; it comes once the form is answered.
TEST_F(AdsManagerTest, NoBannerShowsUnderTheConsentFormAndItComesOnceTheFormIsAnswered) {
  using engine::SceneManager;
  using engine::services::ServiceScreen;
  auto banners = [] { return OfflineAds::visibleBanners(360, 640).size(); };
  for (bool formFirst : {false, true}) {
    SCOPED_TRACE(formFirst ? "the form is up before the front starts" : "the front starts first");
    Fresh();
    SceneManager::ClearRegistry();
    SceneManager::Register("Splash", [](World& w) { w.CreateObject("Splash"); });
    ServiceScreen::SetWaitsForPlayer(true);
    world.CreateObject("UmpManager").AddComponent<UmpManager>();
    if (formFirst) Run(3.0);
    AdsManager& ads = Front();
    NoAppOpenAtFive(ads);
    Run(3.0);
    ASSERT_TRUE(ServiceScreen::consentFormUp());
    ASSERT_NE(AdsManager::collapsibleBannerView, nullptr);
    EXPECT_EQ(banners(), 0u) << "a banner under the consent form";
    ads.ShowCollapsibleBannerAdmob();  // asked for again while the form waits
    Run(1.0);
    EXPECT_EQ(banners(), 0u) << "a banner under the consent form, asked for again";

    ServiceScreen::AcceptConsent();
    Run(0.5);
    EXPECT_FALSE(ServiceScreen::consentFormUp());
    ASSERT_EQ(banners(), 1u) << "once the form is answered";
    EXPECT_EQ(OfflineAds::visibleBanners(360, 640)[0].unit, "d-collapsible");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
  }
  SceneManager::ClearRegistry();
}

TEST_F(AdsManagerTest, TwoAppOpenCallsWithinASecondShowOneAd) {
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  int presented = 0;
  ASSERT_TRUE(ads.ad);
  ads.ad->didPresent.Subscribe([&] { ++presented; });
  ads.ShowAppOpenAd();
  ads.ShowAppOpenAd();
  EXPECT_FALSE(ads.toggle);
  Run(0.5);
  ads.ShowAppOpenAd();  // showing: stops at once
  Run(0.6);
  EXPECT_TRUE(ads.toggle);  // the guard opens again after 1 s
  EXPECT_EQ(presented, 1);
}

TEST_F(AdsManagerTest, ComingBackFromAFullScreenAdShowsNoAppOpenAdOnceThenTheNextReturnDoes) {
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    SCOPED_TRACE(engine::services::ToString(format));
    Fresh();
    AdsManager& ads = Front();
    NoAppOpenAtFive(ads);
    Run(2.0);
    ShowFullScreen(ads, format);
    EXPECT_TRUE(AdsManager::isInterstialAdPresent);
    Run(20.0);  // shown, closed; the resumed notification clears the flag
    EXPECT_FALSE(AdsManager::isInterstialAdPresent);
    EXPECT_EQ(OfflineAds::showing(), nullptr);

    EXPECT_TRUE(ReturnFromBackgroundShowsAppOpen());
  }
}

TEST_F(AdsManagerTest, AnAppOpenAdLoadsTheNextAtItsImpressionAndTheReturnFromItShowsNoSecond) {
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  ads.bannerShowing = true;
  ASSERT_EQ(ads.bannerType(), 2);
  const std::weak_ptr<engine::services::AppOpenAd> first = ads.ad;  // the front alone keeps it
  ads.ShowAppOpenAd();
  Run(0.2);
  EXPECT_TRUE(AdsManager::isShowingAd);
  EXPECT_TRUE(ads.bannerShowing);  // kept, so the dismissal brings the banner back
  Run(1.0);                        // the impression started the next load, which is in
  const std::shared_ptr<engine::services::AppOpenAd> second = ads.ad;
  ASSERT_TRUE(second);
  EXPECT_NE(second, first.lock());
  EXPECT_TRUE(Logged("AppOpenAd recorded an impression."));

  Run(4.0);  // dismissed: the newer ad is destroyed and another loads
  EXPECT_FALSE(AdsManager::isShowingAd);
  EXPECT_EQ(OfflineAds::showing(), nullptr);  // no second app-open ad on the return from the first
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_TRUE(Logged("AppOpenAd dismissed."));
  Run(1.0);
  ASSERT_TRUE(ads.ad);
  EXPECT_NE(ads.ad, second);

  EXPECT_TRUE(ReturnFromBackgroundShowsAppOpen()) << "the next real return shows one";
}

// ---- banners ----

TEST_F(AdsManagerTest, BannerShowerHidesTheCurrentBannerByItsKindAndShowsItAgain) {
  struct Case {
    int type;
    const char* hidden;  // what the disabled shower brings back
  } cases[] = {{0, "mediation"}, {1, "standard"}, {2, "collapsible"}};
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  ads.RequestBanner();  // the standard direct banner exists too
  ads.InitializeBannerAds();
  Run(2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ads.m_bannerType = c.type;
    ads.ShowBannerMax();
    ads.ShowBannerAdmob();
    ads.ShowCollapsibleBannerAdmob();
    Run(0.1);
    auto visible = [](AdNetwork network, const std::string& unit) {
      for (const auto& b : OfflineAds::visibleBanners(360, 640))
        if (b.network == network && b.unit == unit) return true;
      return false;
    };
    const bool mediationBefore = visible(AdNetwork::Mediation, ads.BannerAdUnitId);
    engine::GameObject& screen = world.CreateObject("Screen");
    screen.AddComponent<BannerShower>();
    Run(0.1);
    const bool mediation = visible(AdNetwork::Mediation, ads.BannerAdUnitId);
    const bool standard = visible(AdNetwork::Direct, "d-banner");
    const bool collapsible = visible(AdNetwork::Direct, "d-collapsible");
    EXPECT_EQ(mediation, c.type != 0 && mediationBefore);
    EXPECT_EQ(standard, c.type != 1);
    EXPECT_EQ(collapsible, c.type != 2);
    screen.SetActive(false);
    Run(0.1);
    EXPECT_TRUE(visible(AdNetwork::Direct, "d-collapsible"));
    EXPECT_TRUE(visible(AdNetwork::Direct, "d-banner"));
    world.Destroy(screen);
    Run(0.1);
  }
}

// Two full screens up together (the rate prompt over the results): the banner stays hidden until
// the last of them closes, in either order, and a screen opened and closed again over the other
// brings nothing back.
TEST_F(AdsManagerTest, TheBannerComesBackOnlyWhenTheLastOfSeveralScreensCloses) {
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  ASSERT_EQ(ads.bannerType(), 2);
  auto shown = [] {
    for (const auto& b : OfflineAds::visibleBanners(360, 640))
      if (b.unit == "d-collapsible") return true;
    return false;
  };
  ASSERT_TRUE(shown());
  for (bool underFirst : {true, false}) {
    SCOPED_TRACE(underFirst ? "the top one closes first" : "the bottom one closes first");
    engine::GameObject& results = world.CreateObject("Results");
    results.AddComponent<BannerShower>();
    Run(0.1);
    EXPECT_FALSE(shown());
    engine::GameObject& prompt = world.CreateObject("RatePrompt");
    prompt.AddComponent<BannerShower>();
    Run(0.1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(BannerShower::screensUp(), 2);
    (underFirst ? prompt : results).SetActive(false);
    Run(1.0);
    EXPECT_FALSE(shown()) << "another full screen is still up";
    (underFirst ? prompt : results).SetActive(true);
    (underFirst ? prompt : results).SetActive(false);
    Run(1.0);
    EXPECT_FALSE(shown());
    (underFirst ? results : prompt).SetActive(false);
    Run(1.0);
    EXPECT_TRUE(shown()) << "the last one closed";
    EXPECT_EQ(BannerShower::screensUp(), 0);
    world.Destroy(results);
    world.Destroy(prompt);
    Run(0.1);
    EXPECT_TRUE(shown()) << "screens that are down already bring nothing more";
  }
}

TEST_F(AdsManagerTest, TheCollapsibleBannerAtACustomPlaceIsTruncatedAndTheRectangleIs200By240) {
  AdsManager& ads = Front([](AdsManager& a) {
    a.fixedPosition = false;
    a.collapsibleBannerCustomPosition = {12.7f, 30.2f};
    a.collapsibleBannerSize = AdsManager::BannerSize::Banner;
    a.rectMediumBannerSize = AdsManager::BannerSize::MediumRectangle;
  });
  NoAppOpenAtFive(ads);
  Run(2.0);
  ASSERT_TRUE(AdsManager::rectangleBannerView);
  EXPECT_EQ(AdsManager::rectangleBannerView->size(), (engine::services::AdSize{200, 240}));
  bool found = false;
  for (const auto& b : OfflineAds::visibleBanners(360, 640)) {
    if (b.unit == "d-collapsible") {
      found = true;
      EXPECT_EQ(b.rect.x, 12.0f);
      EXPECT_EQ(b.rect.y, 30.0f);
    }
    EXPECT_NE(b.unit, "d-rect");  // loaded hidden
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(ads.bannerType(), 2);
  EXPECT_TRUE(Logged("Loading Collapsible"));
}

TEST_F(AdsManagerTest, WithAdsRemovedNoBannerShows) {
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  Prefs::SetInt("RemoveAds", 1);
  ads.HideCollapsibleBannerAdmob();
  ads.HideRectangleBannerAdmob();
  ads.ShowBannerAdmob();
  ads.ShowCollapsibleBannerAdmob();
  ads.ShowRectangleBannerAdmob();
  Run(2.0);
  EXPECT_FALSE(AdsManager::bannerView);
  for (const auto& b : OfflineAds::visibleBanners(360, 640)) EXPECT_NE(b.network, AdNetwork::Direct) << b.unit;
}

TEST_F(AdsManagerTest, AdsHandlerShowsTheCollapsibleBannerWhenCreatedAndForwardsItsButtons) {
  AdsManager& ads = Front();
  NoAppOpenAtFive(ads);
  Run(2.0);
  ads.HideCollapsibleBannerAdmob();
  Vorning::AdsHandler& handler = world.CreateObject("Handler").AddComponent<Vorning::AdsHandler>();
  Run(0.1);
  EXPECT_TRUE(Logged("Showing Collapsible"));
  EXPECT_TRUE(engine::Operations::Call(handler, "ShowRewardAd"));
  Run(0.1);
  ASSERT_NE(OfflineAds::showing(), nullptr);
  EXPECT_EQ(OfflineAds::showing()->format, AdFormat::Rewarded);
  EXPECT_EQ(Vorning::AdsFront::Instance(), &ads);
}

}  // namespace
