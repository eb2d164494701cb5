/*
 * Runs two ad networks behind one front: interstitial and rewarded requests try mediation first
 * and fall back to the direct network. Awake registers the front; Start requests the direct ads
 * and starts the mediation SDK, whose sdkInitialized notification leads to the mediation handlers
 * and first loads. bannerShowing and m_bannerType tell the app-open handlers which banner to bring
 * back. isInterstialAdPresent and m_ReturnFromAppOpen each suppress the app-open ad for one return
 * to the game, and m_BannerHeld remembers a banner that waits for the consent form to close.
 */
#include "monetization/AdsManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "graphics/Screen.h"
#include "monetization/AdHandoffs.h"
#include "monetization/BannerShower.h"
#include "monetization/UmpManager.h"
#include "prefs/Prefs.h"
#include "services/Application.h"
#include "services/Services.h"

using engine::Log;
using engine::services::AdPosition;
using engine::services::AdRequest;
using engine::services::AdSize;
using engine::services::AdValue;
using engine::services::MediationAdInfo;
using engine::services::MediationErrorInfo;
using engine::services::Services;

namespace {

// The strings handed to Invoke in this code (LoadInterstitial, LoadRewardedAd,
// ShowStartUpAppOpenAd, AppOpenToggle) are keys of this table, so a renamed key needs the same
// change at its Invoke call.
const bool kOps = engine::Operations::Define<AdsManager>({
    {"ShowInterstitialMax", &AdsManager::ShowInterstitialMax},
    {"ShowRewardedAd", &AdsManager::ShowRewardedAd},
    {"ShowBannerMax", &AdsManager::ShowBannerMax},
    {"HideBanner", &AdsManager::HideBanner},
    {"ToggleBannerVisibility", &AdsManager::ToggleBannerVisibility},
    {"InitializeBannerAds", &AdsManager::InitializeBannerAds},
    {"ShowMREC", &AdsManager::ShowMREC},
    {"HideMREC", &AdsManager::HideMREC},
    {"LoadInterstitial", &AdsManager::LoadInterstitial},
    {"LoadRewardedAd", &AdsManager::LoadRewardedAd},
    {"RequestBanner", &AdsManager::RequestBanner},
    {"ShowBannerAdmob", &AdsManager::ShowBannerAdmob},
    {"HideBannerAdmob", &AdsManager::HideBannerAdmob},
    {"DestroyBannerAdmob", &AdsManager::DestroyBannerAdmob},
    {"RequestCollapsibleBanner", &AdsManager::RequestCollapsibleBanner},
    {"ShowCollapsibleBannerAdmob", &AdsManager::ShowCollapsibleBannerAdmob},
    {"HideCollapsibleBannerAdmob", &AdsManager::HideCollapsibleBannerAdmob},
    {"DestroyCollapsibleBannerAdmob", &AdsManager::DestroyCollapsibleBannerAdmob},
    {"ShowRectangleBannerAdmob", &AdsManager::ShowRectangleBannerAdmob},
    {"HideRectangleBannerAdmob", &AdsManager::HideRectangleBannerAdmob},
    {"DestroyRectangleBannerAdmob", &AdsManager::DestroyRectangleBannerAdmob},
    {"RequestInterstitial", &AdsManager::RequestInterstitial},
    {"ShowInterstitialAdmob", &AdsManager::ShowInterstitialAdmob},
    {"RequestRewardedAd", &AdsManager::RequestRewardedAd},
    {"ShowRewardedAdmob", &AdsManager::ShowRewardedAdmob},
    {"LoadAd", &AdsManager::LoadAd},
    {"ShowAppOpenAd", &AdsManager::ShowAppOpenAd},
    {"ShowStartUpAppOpenAd", &AdsManager::ShowStartUpAppOpenAd},
    {"AppOpenToggle", &AdsManager::AppOpenToggle},
});

// The largest exponent whose power of two is still a float.
constexpr std::int32_t kLargestFloatExponent = 127;

// Calls `fn` on the ads front that made a handler, if it still exists.
template <class Fn>
auto OnFront(engine::Ref<AdsManager> front, Fn fn) {
  // The handler accepts and ignores whatever arguments a notification passes, so one helper fits
  // notifications of different signatures. Handlers that need the error code or the unit write out
  // the same Ref check themselves.
  return [front, fn](auto&&...) {
    if (AdsManager* self = front.Get()) fn(*self);
  };
}

void LogLine(const std::string& line) { Log::Info(line); }

}  // namespace

// The mediation network's notifications this front listens to, dropped with it.
struct AdsManager::Subscriptions {
  // One closure per subscription, run by the destructor. Each keeps a reference to its
  // notification, so the notifications must outlive this object.
  std::vector<std::function<void()>> undo;
  template <class N, class H>
  void Add(N& notification, H handler) {
    // The id returned by Subscribe is the only handle for removing the handler, so it is stored in
    // the undo closure at once.
    const std::uint64_t id = notification.Subscribe(std::move(handler));
    undo.push_back([&notification, id] { notification.Unsubscribe(id); });
  }
  ~Subscriptions() {
    for (auto& u : undo) u();
  }
};

// Takes the unit ids from the services' configuration before Awake or Start can use them. The
// mediation banner id is replaced only by a non-empty value, so an unset one leaves the member's
// initial id in place; the other ids are copied even when empty.
AdsManager::AdsManager() : m_Subscriptions(std::make_unique<Subscriptions>()) {
  (void)kOps;
  const engine::services::AdUnits& units = Services::adUnits();
  MaxSdkKey = units.sdkKey;
  MaxInterstitialID = units.mediationInterstitial;
  MaxRewardedID = units.mediationRewarded;
  if (!units.mediationBanner.empty()) BannerAdUnitId = units.mediationBanner;
  bannerID = units.directBanner;
  collapsibleBannerID = units.directCollapsibleBanner;
  rectMediumBannerID = units.directRectangleBanner;
  interstitialID = units.directInterstitial;
  rewardedAdID = units.directRewarded;
  AppOpenID = units.directAppOpen;
}

// Defaulted here rather than in the class because Subscriptions is a complete type only at this
// point, and destroying its owner needs the complete type.
AdsManager::~AdsManager() = default;

// A missing preference reads as 0, so ads count as removed only once the stored value is exactly
// 1. It is read afresh at each call, so a purchase takes effect at the next request without a
// restart.
bool AdsManager::AdsRemoved() const { return engine::Prefs::GetInt("RemoveAds", 0) == 1; }

// ---------------------------------------------------------------------------------------------
// Creation and start-up

void AdsManager::Awake() {
  // The first front to wake becomes the instance; a later one leaves both the instance and the
  // lookup alone. The lookup captures nothing and asks Instance() each time, so it holds no
  // pointer that could go stale.
  if (!s_Instance) {
    s_Instance = this;
    AdsFront::SetLookup([]() -> AdsFront* { return AdsManager::Instance(); });
  }
  Services::gameAnalytics().Initialize();
  // Only a root object is marked to survive scene loads; a child shares the fate of its parent.
  if (gameObject().transform().parent() == nullptr) world().DontDestroyOnLoad(gameObject());
}

// The order matters in several places. The sdkInitialized handler is added before InitializeSdk,
// so the notification cannot come too early to be heard. CheckDevice precedes
// RequestRectangleBanner, which reads IsHuwaieDevice, and each banner's size and position are
// resolved before that banner is requested. The rewarded ad is requested outside the RemoveAds
// test, so players who removed ads can still earn rewards.
void AdsManager::Start() {
  engine::services::MediationAds& mediation = Services::mediation();
  m_Subscriptions->Add(mediation.sdkInitialized, OnFront(this, [](AdsManager& a) { a.OnSdkInitialized(); }));
  mediation.SetSdkKey(MaxSdkKey);
  mediation.InitializeSdk();
  Services::direct().Initialize([] {});
  if (CheckForHuwaieDevice) CheckDevice();
  Services::direct().SetiOSAppPauseOnBackground(true);
  RequestRewardedAd();
  if (engine::Prefs::GetInt("RemoveAds", 0) == 0) {
    RequestInterstitial();
    InitializeBanner();
    InitializeCollapsibleBanner();
    RequestCollapsibleBanner();
    InitRectMediumBanner();
    RequestRectangleBanner();
  }
  LoadAd();
  // Gives the app-open ad requested just above five seconds to arrive. If it has not,
  // ShowAppOpenAd only starts another load and shows nothing.
  Invoke("ShowStartUpAppOpenAd", 5.0f);
}

void AdsManager::OnDestroy() {
  // The reset unsubscribes every mediation handler. A fresh, empty object takes its place so that
  // a later call that adds a subscription, such as InitializeBannerAds, still finds a valid
  // m_Subscriptions.
  m_Subscriptions.reset();
  m_Subscriptions = std::make_unique<Subscriptions>();
}

// Sets the flag that turns off the rectangle banner, the direct interstitial and the app-open ad.
// The model is lower-cased first so that the search works however the device spells it; the
// unsigned char parameter is needed because std::tolower is undefined for negative values other
// than EOF.
void AdsManager::CheckDevice() {
  std::string model = engine::Application::deviceModel();
  std::transform(model.begin(), model.end(), model.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (model.find("huawei") != std::string::npos || model.find("honor") != std::string::npos) {
    IsHuwaieDevice = true;
    LogLine("This is a Huwaie Device");
  } else {
    IsHuwaieDevice = false;
    LogLine("This is not a Huwaie Device");
  }
}

// For each mediation format the handlers are added before the first load, so the outcome of that
// load is heard. From then on interstitial and rewarded ads keep themselves stocked: a failed load
// retries after a growing delay, while a dismissed ad or a failed display loads the next one at
// once. Everything is added to m_Subscriptions, so OnDestroy drops it all together.
void AdsManager::OnSdkInitialized() {
  engine::services::MediationAds& mediation = Services::mediation();
  engine::Ref<AdsManager> self(this);
  Subscriptions& subs = *m_Subscriptions;
  // Captures nothing, so revenue can be reported without touching the front.
  const auto report = [](const std::string& unit, const MediationAdInfo& info) {
    AdHandoffs::Get().ReportMax(unit, info);
  };

  // Interstitial.
  subs.Add(mediation.interstitial.loaded, OnFront(self, [](AdsManager& a) {
             LogLine("Interstitial loaded");
             // A success starts the back-off over, so the next failure waits 2 seconds again
             // instead of continuing from the last delay.
             a.interstitialRetryAttempt = 0;
           }));
  subs.Add(mediation.interstitial.loadFailed, [self](const std::string& unit, const MediationErrorInfo& error) {
    AdsManager* a = self.Get();
    if (!a) return;
    LogLine(unit + "InterstitialAdUnitId");
    LogLine("Interstitial failed to load with error code: " + std::to_string(error.code));
    // Counted up before the delay is computed: the first failure in a row waits 2 seconds, the
    // second 4, the third 8. The limit keeps the signed counter from overflowing, which would be
    // undefined behaviour.
    if (a->interstitialRetryAttempt < INT32_MAX) ++a->interstitialRetryAttempt;
    a->Invoke("LoadInterstitial", RetryDelay(a->interstitialRetryAttempt));
  });
  subs.Add(mediation.interstitial.displayFailed,
           [self](const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
             AdsManager* a = self.Get();
             if (!a) return;
             LogLine("Interstitial failed to display with error code: " + std::to_string(error.code));
             a->LoadInterstitial();
           });
  subs.Add(mediation.interstitial.hidden, OnFront(self, [](AdsManager& a) {
             LogLine("Interstitial dismissed");
             a.LoadInterstitial();
           }));
  subs.Add(mediation.interstitial.revenuePaid, report);
  LoadInterstitial();

  // Rewarded.
  subs.Add(mediation.rewarded.loaded, OnFront(self, [](AdsManager& a) {
             // Records the last load result only. ShowRewardedAd asks the network itself whether
             // an ad is ready rather than reading this flag.
             a.IsRewardedLoaded = true;
             a.rewardedRetryAttempt = 0;
           }));
  subs.Add(mediation.rewarded.loadFailed, [self](const std::string&, const MediationErrorInfo& error) {
    AdsManager* a = self.Get();
    if (!a) return;
    LogLine("Rewarded ad failed to load with error code: " + std::to_string(error.code));
    if (a->rewardedRetryAttempt < INT32_MAX) ++a->rewardedRetryAttempt;
    a->IsRewardedLoaded = false;
    a->Invoke("LoadRewardedAd", RetryDelay(a->rewardedRetryAttempt));
  });
  subs.Add(mediation.rewarded.displayFailed,
           [self](const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
             AdsManager* a = self.Get();
             if (!a) return;
             LogLine("Rewarded ad failed to display with error code: " + std::to_string(error.code));
             a->LoadRewardedAd();
           });
  subs.Add(mediation.rewarded.displayed, [](const std::string&, const MediationAdInfo&) {
    LogLine("Rewarded ad displayed");
  });
  subs.Add(mediation.rewarded.clicked, [](const std::string&, const MediationAdInfo&) {
    LogLine("Rewarded ad clicked");
  });
  subs.Add(mediation.rewarded.hidden, OnFront(self, [](AdsManager& a) {
             LogLine("Rewarded ad dismissed");
             a.LoadRewardedAd();
           }));
  subs.Add(mediation.rewarded.receivedReward,
           [](const std::string&, const engine::services::MediationReward&, const MediationAdInfo&) {
             // The reward is handed over on this notification and not on `hidden`, which also
             // comes when the player closes the ad early.
             AdHandoffs::Get().RewardedAdWatched();
             LogLine("Rewarded ad received reward");
             Services::toast().Show("Reward Granted", 0);
           });
  subs.Add(mediation.rewarded.revenuePaid, report);
  LoadRewardedAd();

  // MREC.
  mediation.CreateMRec(MRecAdUnitId, engine::services::MediationAdPosition::TopLeft);
  subs.Add(mediation.mrec.revenuePaid, report);
}

// ---------------------------------------------------------------------------------------------
// Mediation network

float AdsManager::RetryDelay(std::int32_t attempt) {
  // The clamp keeps the result finite in a float: attempt 3 gives 8 seconds, attempt 0 or a
  // negative one gives 1, and anything above 127 gives the same as 127, since 2 to the power 128
  // no longer fits.
  const std::int32_t exponent = std::clamp<std::int32_t>(attempt, 0, kLargestFloatExponent);
  return static_cast<float>(std::pow(2.0, static_cast<double>(exponent)));
}

void AdsManager::LoadInterstitial() { Services::mediation().LoadInterstitial(MaxInterstitialID); }

void AdsManager::LoadRewardedAd() { Services::mediation().LoadRewardedAd(MaxRewardedID); }

void AdsManager::ShowInterstitialMax() {
  // A switch for all interstitials: while it is off, neither the mediation ad nor the direct
  // fallback is tried.
  if (!showInterstitialRemote) return;
  engine::services::MediationAds& mediation = Services::mediation();
  if (mediation.IsInterstitialReady(MaxInterstitialID)) {
    // Two flags with different lifetimes: isInterstialAdPresent is used up by the next return to
    // the game, where OnApplicationPause skips the app-open ad once, while m_FullScreenShown stays
    // set and cancels the start-up app-open ad.
    isInterstialAdPresent = true;
    m_FullScreenShown = true;
    mediation.ShowInterstitial(MaxInterstitialID);
  } else {
    ShowInterstitialAdmob();
  }
}

void AdsManager::ShowRewardedAd() {
  engine::services::MediationAds& mediation = Services::mediation();
  // Without a ready mediation ad the request goes to the direct network, which shows its ad if
  // loaded and otherwise only requests one for next time.
  if (mediation.IsRewardedAdReady(MaxRewardedID)) {
    isInterstialAdPresent = true;
    m_FullScreenShown = true;
    mediation.ShowRewardedAd(MaxRewardedID);
  } else {
    ShowRewardedAdmob();
  }
}

bool AdsManager::IsMaxInterstitialAvailable() const {
  return Services::mediation().IsInterstitialReady(MaxInterstitialID);
}

void AdsManager::ShowBannerMax() {
  // Set before the consent check, so a banner that is merely held still counts as asked for. When
  // the form closes, the waiting routine calls this method again if the mediation banner is still
  // the current kind.
  bannerShowing = true;
  if (HoldBannerUnderConsentForm()) return;
  Services::mediation().ShowBanner(BannerAdUnitId);
}

void AdsManager::HideBanner() {
  bannerShowing = false;
  // Cancels a banner waiting for the consent form: the routine still wakes, finds the flag cleared
  // and shows nothing.
  m_BannerHeld = false;
  Services::mediation().HideBanner(BannerAdUnitId);
}

void AdsManager::ToggleBannerVisibility() {
  if (isBannerShowing) {
    Services::mediation().HideBanner(BannerAdUnitId);
  } else {
    Services::mediation().ShowBanner(BannerAdUnitId);
  }
  isBannerShowing = !isBannerShowing;
}

void AdsManager::InitializeBannerAds() {
  m_bannerType = 0;
  engine::services::MediationAds& mediation = Services::mediation();
  mediation.CreateBanner(BannerAdUnitId, engine::services::MediationAdPosition::BottomCenter);
  mediation.SetBannerBackgroundColor(BannerAdUnitId, engine::services::AdColor{0, 0, 0, 1});
  // When the mediation banner fails to load, the direct one replaces it: RequestBanner creates or
  // reuses its view and changes m_bannerType from 0 to 1, so later restores pick the direct
  // banner.
  m_Subscriptions->Add(mediation.banner.loadFailed,
                       OnFront(this, [](AdsManager& a) { a.RequestBanner(); }));
  m_Subscriptions->Add(mediation.banner.revenuePaid, [](const std::string& unit, const MediationAdInfo& info) {
    AdHandoffs::Get().ReportMax(unit, info);
  });
}

void AdsManager::ShowMREC() {
  Services::mediation().ShowMRec(MRecAdUnitId);
  isMRecShowing = true;
}

void AdsManager::HideMREC() {
  Services::mediation().HideMRec(MRecAdUnitId);
  isMRecShowing = false;
}

// ---------------------------------------------------------------------------------------------
// Direct banners

AdRequest AdsManager::CreateAdRequest() { return AdRequest{}; }

// Turns a designer's size choice into the network's size. `rectangle` is true only for the
// rectangle banner, which gets its own 200 by 240 size for MediumRectangle and a width measured
// from the screen for Adaptive; the other banners use the network's standard size and its
// full-width constant.
AdSize AdsManager::ResolveSize(BannerSize size, bool rectangle) {
  switch (size) {
    case BannerSize::Banner: return AdSize::Banner();
    case BannerSize::SmartBanner: return AdSize::SmartBanner();
    case BannerSize::MediumRectangle: return rectangle ? AdSize{200, 240} : AdSize::MediumRectangle();
    case BannerSize::IABBanner: return AdSize::IABBanner();
    case BannerSize::Leaderboard: return AdSize::Leaderboard();
    case BannerSize::Adaptive: {
      engine::services::DirectAds& direct = Services::direct();
      if (!rectangle) return direct.AnchoredAdaptiveSize(AdSize::kFullWidth);
      // No safe area on the desktop: the screen's width in pixels, in dp.
      const float scale = direct.deviceScale();
      const float pixels = static_cast<float>(engine::Screen::width());
      // Converts pixels to whole dp, dropping the fraction: 1080 pixels at a scale of 2.5 give
      // 432. A scale of zero or less would make the division meaningless, so the pixel count is
      // then used as it is.
      const int width = scale > 0.0f ? static_cast<int>(pixels / scale) : static_cast<int>(pixels);
      return direct.AnchoredAdaptiveSize(width);
    }
  }
  // Reached only by a value outside the enum, which a cast or stale data could produce.
  return AdSize::Banner();
}

AdPosition AdsManager::ResolvePosition(BannerPosition position) {
  switch (position) {
    case BannerPosition::Bottom: return AdPosition::Bottom;
    case BannerPosition::Top: return AdPosition::Top;
    case BannerPosition::TopLeft: return AdPosition::TopLeft;
    case BannerPosition::TopRight: return AdPosition::TopRight;
    case BannerPosition::BottomLeft: return AdPosition::BottomLeft;
    case BannerPosition::BottomRight: return AdPosition::BottomRight;
    case BannerPosition::Center: return AdPosition::Center;
  }
  return AdPosition::Bottom;
}

// Must run before RequestBanner, which passes adSize and adPosition to the network when it creates
// the view.
void AdsManager::InitializeBanner() {
  adSize = ResolveSize(bannerSize, false);
  adPosition = ResolvePosition(bannerPosition);
}

void AdsManager::InitializeCollapsibleBanner() {
  collapsibleAdSize = ResolveSize(collapsibleBannerSize, false);
  collapsibleAdPosition = ResolvePosition(collapsibleBannerPosition);
}

void AdsManager::InitRectMediumBanner() {
  rectMediumAdSize = ResolveSize(rectMediumBannerSize, true);
  rectMediumAdPosition = ResolvePosition(rectMediumBannerPosition);
}

namespace {
// The four log lines of the standard and rectangle banners, and the paid hand-off.
void SubscribeBannerLogs(engine::services::BannerView& view, const std::string& adType) {
  // Call this once per view, right after creating it: a second call would report each paid
  // impression twice. adType is captured by value because the handler outlives this call.
  view.loaded.Subscribe([] { LogLine("HandleAdLoaded event received."); });
  view.loadFailed.Subscribe(
      [](const engine::services::AdError&) { LogLine("HandleFailedToReceiveAd event received with message"); });
  view.fullScreenOpened.Subscribe([] { LogLine("HandleAdOpened event received"); });
  view.fullScreenClosed.Subscribe([] { LogLine("HandleAdClosed event received"); });
  view.paid.Subscribe([adType](const AdValue& value) { AdHandoffs::Get().ReportAdmob(value, adType); });
}
}  // namespace

void AdsManager::RequestBanner() {
  if (AdsRemoved()) return;
  // The view is made once and reused by later requests, which only load a new ad into it, so its
  // handlers are added a single time. If creation fails, the method leaves with m_bannerType
  // unchanged.
  if (!bannerView) {
    bannerView = Services::direct().CreateBannerView(bannerID, adSize, adPosition);
    if (bannerView) SubscribeBannerLogs(*bannerView, "banner");
  }
  if (!bannerView) return;
  bannerView->LoadAd(CreateAdRequest());
  // While the consent form is up the ad still loads but stays hidden. The waiting routine reads
  // the banner type only after the form has closed, so it sees the 1 set below and calls
  // ShowBannerAdmob.
  if (HoldBannerUnderConsentForm()) bannerView->Hide();
  else bannerView->Show();
  m_bannerType = 1;
}

void AdsManager::ShowBannerAdmob() {
  try {
    if (AdsRemoved()) return;
    if (bannerView) {
      // Has to come first: besides hiding the mediation banner, HideBanner clears bannerShowing
      // and m_BannerHeld, which the next two lines set again.
      HideBanner();
      bannerShowing = true;
      if (HoldBannerUnderConsentForm()) return;
      bannerView->Show();
    } else {
      RequestBanner();
    }
  } catch (...) {
    // The network's own failures never reach the screens.
  }
}

void AdsManager::HideBannerAdmob() {
  if (!bannerView) return;
  // Also withdraws a banner held for the consent form, so it does not appear after the player has
  // answered.
  m_BannerHeld = false;
  bannerShowing = false;
  bannerView->Hide();
}

void AdsManager::DestroyBannerAdmob() {
  if (!bannerView) return;
  bannerShowing = false;
  bannerView->Destroy();
}

// Unlike RequestBanner, each call builds a new view: the previous one is destroyed first, and the
// handlers are added to the new one. The banner shows itself as soon as it is requested unless the
// consent form is up, so callers need no separate show.
void AdsManager::RequestCollapsibleBanner() {
  if (AdsRemoved()) return;
  if (collapsibleBannerView) collapsibleBannerView->Destroy();
  engine::services::DirectAds& direct = Services::direct();
  if (fixedPosition) {
    collapsibleBannerView = direct.CreateBannerView(collapsibleBannerID, collapsibleAdSize, collapsibleAdPosition);
  } else {
    // Truncated toward zero, as the network takes whole dp.
    collapsibleBannerView =
        direct.CreateBannerView(collapsibleBannerID, collapsibleAdSize,
                                static_cast<int>(collapsibleBannerCustomPosition.x),
                                static_cast<int>(collapsibleBannerCustomPosition.y));
  }
  if (!collapsibleBannerView) return;
  engine::services::BannerView& view = *collapsibleBannerView;
  view.loaded.Subscribe([] { LogLine("HandleAdLoaded event received."); });
  view.loadFailed.Subscribe([](const engine::services::AdError& error) {
    LogLine("HandleAdFailedToLoad event received with message " + error.message);
  });
  view.impressionRecorded.Subscribe([] { LogLine("HandleAdImpressionRecorded event received"); });
  view.clicked.Subscribe([] { LogLine("HandleAdClicked event received"); });
  view.fullScreenOpened.Subscribe([] { LogLine("HandleAdFullScreenContentOpened event received"); });
  view.fullScreenClosed.Subscribe([] { LogLine("HandleAdFullScreenContentClosed event received"); });
  view.paid.Subscribe([](const AdValue& value) { AdHandoffs::Get().ReportAdmob(value, "collapsiblebanner"); });
  LogLine("Loading Collapsible");
  AdRequest request;
  // This extra asks the network for a collapsible ad; without it the request would be for an
  // ordinary banner.
  request.AddExtra("collapsible", "bottom");
  view.LoadAd(request);
  if (HoldBannerUnderConsentForm()) view.Hide();
  else view.Show();
  m_bannerType = 2;
}

void AdsManager::ShowCollapsibleBannerAdmob() {
  try {
    if (AdsRemoved()) return;
    if (collapsibleBannerView) {
      // Nothing is lost by returning here: once the form closes, the waiting routine calls this
      // method again, provided the banner is still held and still the current kind.
      if (HoldBannerUnderConsentForm()) return;
      LogLine("Showing Collapsible");
      collapsibleBannerView->Show();
    } else {
      RequestCollapsibleBanner();
    }
  } catch (...) {
    // The network's own failures never reach the screens.
  }
}

void AdsManager::HideCollapsibleBannerAdmob() {
  // Cleared even when there is no view, so a hide always withdraws a pending show.
  m_BannerHeld = false;
  if (collapsibleBannerView) collapsibleBannerView->Hide();
}

// Never over the consent form: a banner asked for while it is up is made and loaded off screen,
// and comes once the player has answered, unless a screen hid it in between.
bool AdsManager::HoldBannerUnderConsentForm() {
  // A true result tells the caller not to show its banner now. m_BannerHeld says that a banner is
  // still wanted and any hide may clear it; m_BannerWaits says that a routine is already waiting,
  // so several requests under one form share it. For example, a show followed by a hide while the
  // form is up leaves the routine waiting, but it then ends without showing anything.
  if (!UmpManager::formShowing()) return false;
  m_BannerHeld = true;
  if (m_BannerWaits) return true;
  m_BannerWaits = true;
  // The front is passed as a parameter, not captured: a coroutine keeps its parameters in its
  // frame, while the lambda object holding any captures is a temporary that is gone when the
  // routine resumes.
  StartRoutine([](AdsManager* a) -> engine::Routine {
    co_await engine::WaitUntil{[] { return !UmpManager::formShowing(); }};
    // Cleared before the show calls below, so that one of them can start a new wait if the form is
    // up again.
    a->m_BannerWaits = false;
    if (!a->m_BannerHeld) co_return;
    a->m_BannerHeld = false;
    if (BannerShower::screensUp() > 0) co_return;  // a full screen is up: it brings the banner back
    // The type is read now and not when the banner was held, so the kind requested last is the one
    // that appears.
    switch (a->bannerType()) {
      case 0: a->ShowBannerMax(); break;
      case 1: a->ShowBannerAdmob(); break;
      case 2: a->ShowCollapsibleBannerAdmob(); break;
      default: break;
    }
  }(this));
  return true;
}

// Deals with a banner that is already up when the form appears: hides the current kind and marks
// it held so that it returns afterwards. The early returns also skip the hold, since otherwise the
// routine would bring up a banner that was never there. With a full screen up nothing is done, as
// that screen brings the banner back itself.
void AdsManager::HideBannersUnderConsentForm() {
  if (!UmpManager::formShowing() || BannerShower::screensUp() > 0) return;
  switch (bannerType()) {
    case 0:
      if (!bannerShowing) return;  // the mediation banner was never asked for
      // Calls the network directly because this class's HideBanner would clear bannerShowing and
      // forget that the banner was wanted.
      Services::mediation().HideBanner(BannerAdUnitId);
      break;
    case 1:
      if (!bannerView || AdsRemoved()) return;
      bannerView->Hide();
      break;
    case 2:
      if (!collapsibleBannerView || AdsRemoved()) return;
      collapsibleBannerView->Hide();
      break;
    default: return;
  }
  HoldBannerUnderConsentForm();
}

void AdsManager::DestroyCollapsibleBannerAdmob() {
  if (!collapsibleBannerView) return;
  collapsibleBannerView->Destroy();
  // Emptied before the new request, which would otherwise destroy the same view a second time. A
  // replacement is requested at once, unless ads have been removed, in which case no view is left.
  collapsibleBannerView.reset();
  RequestCollapsibleBanner();
}

void AdsManager::RequestRectangleBanner() {
  if (IsHuwaieDevice || AdsRemoved()) return;
  if (rectangleBannerView) rectangleBannerView->Destroy();
  LogLine(rectMediumBannerID);
  rectangleBannerView = Services::direct().CreateBannerView(rectMediumBannerID, rectMediumAdSize, 50, 100);
  if (!rectangleBannerView) return;
  SubscribeBannerLogs(*rectangleBannerView, "rectbanner");
  rectangleBannerView->LoadAd(CreateAdRequest());
  // Loaded in advance but kept hidden until ShowRectangleBannerAdmob asks for it.
  rectangleBannerView->Hide();
}

void AdsManager::ShowRectangleBannerAdmob() {
  if (!AdsRemoved() && rectangleBannerView) rectangleBannerView->Show();
}

void AdsManager::HideRectangleBannerAdmob() {
  if (rectangleBannerView) rectangleBannerView->Hide();
}

void AdsManager::DestroyRectangleBannerAdmob() {
  if (rectangleBannerView) rectangleBannerView->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Direct full-screen ads

void AdsManager::RequestInterstitial() {
  if (AdsRemoved()) return;
  // The object and its handlers are created once; later calls only load another ad into it. Its
  // closed handler calls back here, so the next interstitial starts loading as soon as one is
  // dismissed.
  if (!interstitial) {
    interstitial = Services::direct().CreateInterstitial(interstitialID);
    if (!interstitial) return;
    engine::Ref<AdsManager> self(this);
    interstitial->loaded.Subscribe([] { LogLine("HandleInterstitialLoaded event received."); });
    interstitial->failedToLoad.Subscribe([](const engine::services::AdError&) {
      LogLine("HandleInterstitialFailedToLoad event received with message");
    });
    interstitial->opening.Subscribe([] { LogLine("HandleInterstitialOpened event received"); });
    interstitial->closed.Subscribe([self] {
      if (AdsManager* a = self.Get()) a->RequestInterstitial();
    });
    interstitial->paid.Subscribe(
        [](const AdValue& value) { AdHandoffs::Get().ReportAdmob(value, "interstitial"); });
  }
  interstitial->LoadAd(CreateAdRequest());
}

// Not a pure query: when nothing is loaded it also starts a load, so a later attempt may succeed.
// On a device flagged by CheckDevice it answers false without loading.
bool AdsManager::IsAdmobInterstitialReady() {
  if (IsHuwaieDevice) return false;
  if (interstitial && interstitial->IsLoaded()) return true;
  RequestInterstitial();
  return false;
}

void AdsManager::ShowInterstitialAdmob() {
  // Tested here as well because this method is also bound by name and can be reached without going
  // through ShowInterstitialMax.
  if (AdsRemoved() || !showInterstitialRemote) return;
  if (IsAdmobInterstitialReady()) {
    isInterstialAdPresent = true;
    m_FullScreenShown = true;
    interstitial->Show();
  } else {
    RequestInterstitial();
  }
}

// Replaces the rewarded ad with a new object each time, so the handlers are added to every one.
// There is no RemoveAds test, because players who removed ads may still choose to watch one for
// its reward.
void AdsManager::RequestRewardedAd() {
  rewardedAd = Services::direct().CreateRewarded(rewardedAdID);
  if (!rewardedAd) return;
  engine::Ref<AdsManager> self(this);
  rewardedAd->userEarnedReward.Subscribe([](const engine::services::DirectReward&) {
    AdHandoffs::Get().RewardedAdWatched();
    Services::toast().Show("Reward hase added", 0);
  });
  rewardedAd->closed.Subscribe([self] {
    if (AdsManager* a = self.Get()) a->RequestRewardedAd();
  });
  rewardedAd->paid.Subscribe([](const AdValue& value) { AdHandoffs::Get().ReportAdmob(value, "rewarded"); });
  rewardedAd->LoadAd(CreateAdRequest());
}

bool AdsManager::IsRewardedAvailable() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdsManager::ShowRewardedAdmob() {
  // A request that finds no ad is not remembered: it starts a load and the player has to ask
  // again.
  if (!IsRewardedAvailable()) {
    RequestRewardedAd();
    LogLine("Rewarded ad is not ready yet");
    return;
  }
  rewardedAd->Show();
  isInterstialAdPresent = true;
  m_FullScreenShown = true;
}

// ---------------------------------------------------------------------------------------------
// App-open ad

void AdsManager::LoadAd() {
  if (AdsRemoved()) return;
  engine::Ref<AdsManager> self(this);
  Services::direct().LoadAppOpen(
      AppOpenID, engine::services::ScreenOrientation::Portrait, AdRequest{},
      [self](std::shared_ptr<engine::services::AppOpenAd> loaded, std::optional<engine::services::AdError> error) {
        // An error leaves `ad` as it was and schedules no retry; the next ShowAppOpenAd that finds
        // no ad loads again. The Ref is checked because the answer may arrive after the front is
        // gone.
        if (error) {
          LogLine("Failed to load the ad. (reason: " + error->message + ")");
          return;
        }
        if (AdsManager* a = self.Get()) a->ad = std::move(loaded);
      });
}

void AdsManager::ShowAppOpenAd() {
  // isShowingAd is set only when the ad reports that it has been presented; until then, `toggle`
  // guards against a second show.
  if (AdsRemoved() || IsHuwaieDevice || isShowingAd) return;
  if (UmpManager::formShowing()) {
    // Never over the consent form: the ad comes once the player has answered it.
    if (m_AfterConsentForm) return;
    // Lets one routine wait for all requests made under the form, so a single ad follows it
    // however often one was asked for.
    m_AfterConsentForm = true;
    StartRoutine([](AdsManager* a) -> engine::Routine {
      co_await engine::WaitUntil{[] { return !UmpManager::formShowing(); }};
      a->m_AfterConsentForm = false;
      a->ShowAppOpenAd();
    }(this));
    return;
  }
  // With no ad in hand this attempt only starts a load; nothing is shown when it arrives, so the
  // ad waits for the next request.
  if (!ad) {
    LoadAd();
    return;
  }
  // Attached before Show, so that the notification of being presented is not missed.
  AttachAppOpenHandlers();
  if (!toggle) return;
  // Held until it has gone: the impression loads the next ad into `ad` while this one is up, and
  // an ad nobody holds hears nothing more (its dismissal would be lost, and isShowingAd with it).
  m_OnScreen = ad;
  ad->Show();
  toggle = false;
  // Blocks further shows for one second, bridging the time between Show and the didPresent
  // notification.
  Invoke("AppOpenToggle", 1.0f);
}

void AdsManager::ShowStartUpAppOpenAd() {
  // A player who has just watched (or closed) one of the game's full-screen ads, for an upgrade on
  // the start screen say, gets no app-open ad on top of it: the start-up one is skipped, as the
  // return from such an ad shows none.
  if (m_FullScreenShown) return;
  ShowAppOpenAd();
}

void AdsManager::AppOpenToggle() { toggle = true; }

void AdsManager::AttachAppOpenHandlers() {
  // Once per ad: every further show attempt on the same ad would otherwise hear each of its
  // notifications once more (two reloads per dismissal, and so on).
  if (m_HandlersOn == ad.get()) return;
  m_HandlersOn = ad.get();
  engine::services::AppOpenAd& open = *ad;
  engine::Ref<AdsManager> self(this);

  // Shared by the two dismissal notifications, which can both come for one ad. The banner is
  // restored at once, while releasing the ad and loading the next wait for the next frame, outside
  // the ad's own notification.
  const auto dismissed = [self](bool closedNotification) {
    AdsManager* a = self.Get();
    if (!a) return;
    isShowingAd = false;
    // True only if a banner was wanted when the ad came up, because the didPresent handler sets it
    // again after hiding the banners.
    if (a->bannerShowing) {
      switch (a->m_bannerType) {
        case 2: a->ShowCollapsibleBannerAdmob(); break;
        case 1: a->ShowBannerAdmob(); break;
        case 0: a->ShowBannerMax(); break;
        default: break;
      }
    }
    Services::direct().RunOnNextFrame([self, closedNotification] {
      AdsManager* front = self.Get();
      if (!front) return;
      if (closedNotification) LogLine("AppOpenAd dismissed.");
      // Released only on the closed notification: letting go at didDismiss could drop the last
      // reference to the ad before its closed notification arrives.
      if (closedNotification) front->m_OnScreen.reset();
      if (front->ad) {
        front->ad->Destroy();
        front->ad.reset();
      }
      front->LoadAd();
    });
  };
  open.didDismiss.Subscribe([dismissed] { dismissed(false); });
  open.fullScreenContentClosed.Subscribe([dismissed] { dismissed(true); });
  // Nothing was shown, so there is no banner to restore. Both references are dropped and no load
  // is started here; the next ShowAppOpenAd finds `ad` empty and requests one.
  open.failedToPresent.Subscribe([self](const engine::services::AdError&) {
    isShowingAd = false;
    Services::direct().RunOnNextFrame([self] {
      AdsManager* a = self.Get();
      if (!a) return;
      a->m_OnScreen.reset();
      if (!a->ad) return;
      a->ad->Destroy();
      a->ad.reset();
    });
  });
  open.didPresent.Subscribe([self] {
    isShowingAd = true;
    AdsManager* a = self.Get();
    if (!a) return;
    // Presenting the ad causes a pause and return of its own, and this flag makes
    // OnApplicationPause ignore that return.
    a->m_ReturnFromAppOpen = true;
    if (!a->bannerShowing) return;
    a->HideCollapsibleBannerAdmob();
    a->HideBanner();
    a->HideBannerAdmob();
    // The hide calls above clear bannerShowing, so it is set again to tell the dismissal handler
    // that a banner must come back.
    a->bannerShowing = true;
  });
  open.didRecordImpression.Subscribe([self] {
    Services::direct().RunOnNextFrame([self] {
      LogLine("AppOpenAd recorded an impression.");
      // The next ad replaces `ad` while the current one is still up; m_OnScreen keeps the current
      // one alive meanwhile.
      if (AdsManager* a = self.Get()) a->LoadAd();
    });
  });
  // Nothing is reported for app-open ads' revenue.
}

void AdsManager::OnApplicationPause(bool paused) {
  // Only the return to the game matters. Each flag below swallows one return: after a rewarded ad
  // the first return clears isInterstialAdPresent and shows nothing, and the next one may show an
  // app-open ad.
  if (paused) return;
  if (m_ReturnFromAppOpen) {
    // Back from the app-open ad itself: the next one (loaded at its impression) waits for the
    // next real return, so a player never gets two in a row.
    m_ReturnFromAppOpen = false;
    return;
  }
  if (isInterstialAdPresent) {
    isInterstialAdPresent = false;
    return;
  }
  ShowAppOpenAd();
}

// Clears the instance, the lookup and the ad objects so that one test does not start with
// another's ads. With the empty lookup, AdsFront::Instance() answers nullptr until a new front
// wakes.
void AdsManager::ResetForTests() {
  s_Instance = nullptr;
  BannerShower::ResetForTests();
  AdsFront::SetLookup({});
  isInterstialAdPresent = false;
  IsHuwaieDevice = false;
  bannerView.reset();
  collapsibleBannerView.reset();
  rectangleBannerView.reset();
  adSize = collapsibleAdSize = rectMediumAdSize = AdSize{};
  adPosition = collapsibleAdPosition = AdPosition::Bottom;
  rectMediumAdPosition = AdPosition::Center;
  interstitial.reset();
  rewardedAd.reset();
  isShowingAd = false;
}
