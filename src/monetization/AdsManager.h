#pragma once
// The game's one ads front: drives the mediation network (interstitial, rewarded, MREC, an
// optional bottom banner) and the direct network (standard, collapsible and rectangle banners,
// interstitial and rewarded fallbacks, the app-open ad) at once. Created in the first scene that
// holds it and kept across scene loads; every screen reaches it as AdsManager::Instance() (or
// through Vorning::AdsFront). Full-screen requests go to the mediation network first and fall back
// to the direct one when it has nothing ready.
//
// Start-up (Start): the mediation network's initialised handler, its key and initialisation, the
// device check, the direct network's pause option, the direct rewarded ad, and unless "RemoveAds"
// is 1 the direct interstitial and banners; the app-open ad; ShowAppOpenAd 5 s later (held while
// the consent form is up, and shown as it is answered). Retries of
// the mediation formats wait 2, 4, 8 ... s (game time, by operation name) and start again at 2 s
// after a success. Revenue and rewards go out through AdHandoffs. The operations by name are
// registered for response lists (buttons) and timed invocation.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "monetization/AdsFront.h"
#include "services/AdTypes.h"
#include "services/DirectAds.h"

class AdsManager : public engine::Component, public Vorning::AdsFront {
 public:
  // ---- the designer's banner sizes and positions ----
  enum class BannerSize { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4, Adaptive = 5 };
  enum class BannerPosition { Bottom = 0, Top = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

  // The ads front: the first instance created; never replaced by a later one.
  static AdsManager* Instance() { return s_Instance.Get(); }

  // Set at every full-screen show of either network; cleared by the resume handler.
  static inline bool isInterstialAdPresent = false;
  // The device check's answer: a Huawei or Honor device.
  static inline bool IsHuwaieDevice = false;

  // ---- mediation network (designer fields; the ids default to the settings') ----
  bool showInterstitialRemote = true;
  std::string MaxSdkKey;
  std::string MaxInterstitialID;
  std::string MaxRewardedID;
  std::string BannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID_HERE";
  const std::string MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
  bool CheckForHuwaieDevice = true;

  bool IsRewardedLoaded = false;
  bool isBannerShowing = false;
  bool isMRecShowing = false;
  std::int32_t interstitialRetryAttempt = 0;
  std::int32_t rewardedRetryAttempt = 0;
  bool bannerShowing = false;
  std::int32_t m_bannerType = 0;  // 0 mediation banner, 1 standard direct banner, 2 collapsible

  // ---- direct banners (designer fields) ----
  std::string bannerID;
  BannerSize bannerSize = BannerSize::Banner;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  std::string collapsibleBannerID;
  bool fixedPosition = true;
  engine::Vector2 collapsibleBannerCustomPosition{0.0f, 0.0f};
  BannerSize collapsibleBannerSize = BannerSize::Adaptive;
  BannerPosition collapsibleBannerPosition = BannerPosition::Bottom;
  std::string rectMediumBannerID;
  BannerSize rectMediumBannerSize = BannerSize::MediumRectangle;
  BannerPosition rectMediumBannerPosition = BannerPosition::Center;

  static inline std::shared_ptr<engine::services::BannerView> bannerView, collapsibleBannerView, rectangleBannerView;
  static inline engine::services::AdSize adSize, collapsibleAdSize, rectMediumAdSize;
  static inline engine::services::AdPosition adPosition = engine::services::AdPosition::Bottom,
                                             collapsibleAdPosition = engine::services::AdPosition::Bottom,
                                             rectMediumAdPosition = engine::services::AdPosition::Center;

  // ---- direct full-screen and app-open ads (designer fields) ----
  std::string interstitialID;
  std::string rewardedAdID;
  std::string AppOpenID;

  static inline std::shared_ptr<engine::services::InterstitialAd> interstitial;
  static inline std::shared_ptr<engine::services::RewardedAd> rewardedAd;
  static inline bool isShowingAd = false;
  std::shared_ptr<engine::services::AppOpenAd> ad;
  bool toggle = true;  // the app-open ad's re-show guard

  AdsManager();
  ~AdsManager() override;

  // ---- mediation ----
  void ShowInterstitialMax() override;
  void ShowRewardedAd() override;
  bool IsMaxInterstitialAvailable() const;
  void ShowBannerMax() override;
  void HideBanner() override;
  void ToggleBannerVisibility();
  void InitializeBannerAds();
  void ShowMREC();
  void HideMREC();
  // The delayed reloads after a failure (by operation name).
  void LoadInterstitial();
  void LoadRewardedAd();
  // 2 to the power of `attempt` seconds: 2, 4, 8 ... without an upper limit in the series, kept a
  // finite, positive float however long it runs.
  static float RetryDelay(std::int32_t attempt);

  // ---- direct banners ----
  static engine::services::AdRequest CreateAdRequest();
  void InitializeBanner();
  void InitializeCollapsibleBanner();
  void InitRectMediumBanner();
  void RequestBanner();
  void ShowBannerAdmob() override;
  void HideBannerAdmob() override;
  void DestroyBannerAdmob();
  void RequestCollapsibleBanner();
  void ShowCollapsibleBannerAdmob() override;
  void HideCollapsibleBannerAdmob() override;
  // The consent form came up: the banner on screen goes off it and comes back once it is answered.
  void HideBannersUnderConsentForm();
  void DestroyCollapsibleBannerAdmob();
  void RequestRectangleBanner();
  void ShowRectangleBannerAdmob();
  void HideRectangleBannerAdmob();
  void DestroyRectangleBannerAdmob();
  // The network's size and position for a designer's choice (the rectangle banner has its own
  // medium rectangle, 200 x 240, and its own adaptive width).
  static engine::services::AdSize ResolveSize(BannerSize size, bool rectangle);
  static engine::services::AdPosition ResolvePosition(BannerPosition position);

  // ---- direct full-screen and app-open ads ----
  void RequestInterstitial();
  bool IsAdmobInterstitialReady();
  void ShowInterstitialAdmob();
  void RequestRewardedAd();
  bool IsRewardedAvailable() const override;
  void ShowRewardedAdmob();
  void LoadAd();
  void ShowAppOpenAd() override;
  // The call 5 s after start-up: the app-open ad, unless a full-screen ad (interstitial or
  // rewarded) has shown since start-up.
  void ShowStartUpAppOpenAd();
  void AppOpenToggle();

  int bannerType() const override { return m_bannerType; }

  // The device check on the application's device model.
  void CheckDevice();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The resume handler: back from the background shows the app-open ad, unless a full-screen ad
  // of the game's own was what sent it there.
  void OnApplicationPause(bool paused) override;

  // Back to the state of a fresh process (tests): no front, the statics cleared.
  static void ResetForTests();

 private:
  void OnSdkInitialized();
  void AttachAppOpenHandlers();
  bool AdsRemoved() const;

  static inline engine::Ref<AdsManager> s_Instance;
  struct Subscriptions;
  std::unique_ptr<Subscriptions> m_Subscriptions;
  engine::services::AppOpenAd* m_HandlersOn = nullptr;  // the app-open ad the handlers are on
  bool m_ReturnFromAppOpen = false;
  bool m_AfterConsentForm = false;  // an app-open ad due while the consent form was up waits for it
  // A banner asked for while the consent form was up waits for its answer (a hide in between drops it).
  bool HoldBannerUnderConsentForm();
  bool m_BannerHeld = false;
  bool m_BannerWaits = false;
  bool m_FullScreenShown = false;   // an interstitial or rewarded ad has shown since start-up
  std::shared_ptr<engine::services::AppOpenAd> m_OnScreen;  // the app-open ad being shown  // an app-open ad came up: the return from it shows none
};
