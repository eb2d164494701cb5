#pragma once
// The offline ad networks: both behave as the real ones do from the game's side, without a
// network connection.
//
// - A load completes `latencySeconds` of real time later (on a later frame in any case): loaded
//   when the network fills that format, else load failed with the network's no-fill code; with the
//   application's reachability at "not reachable" it fails with the network's no-network code.
//   Fills come from the settings ("ads.fill") and the script's `ad fill <network> <format> on|off`.
// - A full-screen show of a loaded ad puts the ad on screen on the next frame: the paused
//   notification, displayed / opening, impression and revenue paid; the ad then runs for its
//   length ("ads.lengthSeconds", real time). A rewarded ad earns its reward when its length has
//   run out, never before; closing it early (`ad close`, the overlay's close button) earns nothing.
//   At the end it closes by itself (headless runs) or waits for the close button (the window);
//   closing raises hidden / closed, then the resumed notification.
// - Revenue is simulated per impression from a seeded generator, so runs repeat: a double in USD
//   with a demand network's name for the mediation network, micro-units with a currency code for
//   the direct one.
// - Banners and MRECs load when created (mediation) or on LoadAd (direct) and are listed for the
//   window to draw while they are shown.
// Every call and notification is a trace line of kind "ad" (network, format, unit, op, fields).
// The SDK key is never written in the clear, only masked.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/AdTypes.h"
#include "services/DirectAds.h"
#include "services/MediationAds.h"

namespace engine::services {

struct AdBehaviour {
  // Whether each network fills each format, by [AdNetwork][AdFormat].
  bool fill[2][kAdFormatCount] = {{true, true, true, true, true}, {true, true, true, true, true}};
  double latencySeconds = 0.5;
  // How long a full-screen ad runs, by AdFormat (banner and MREC unused).
  double lengthSeconds[kAdFormatCount] = {5.0, 15.0, 4.0, 0.0, 0.0};
  // The demand networks the mediation network fills from, one picked per load.
  std::vector<std::string> demandNetworks = {"AppLovin"};
  // The direct network's revenue currency.
  std::string currency = "USD";
  // Unset: the runner decides (headless: closes by itself; window: waits for the close button).
  std::optional<bool> closeByItself;
};

// The unit identifiers and the SDK key, as the settings give them (the ads front reads them).
struct AdUnits {
  std::string sdkKey;
  std::string mediationInterstitial, mediationRewarded;
  std::string mediationBanner = "ENTER_BANNER_AD_UNIT_ID_HERE";
  std::string mediationMrec = "ENTER_MREC_AD_UNIT_ID_HERE";
  std::string directInterstitial, directRewarded, directAppOpen;
  std::string directBanner, directCollapsibleBanner, directRectangleBanner;
};

class OfflineAds {
 public:
  static AdBehaviour& behaviour();
  static void SetFill(AdNetwork network, AdFormat format, bool fill);
  static bool fill(AdNetwork network, AdFormat format);
  static void SetCloseByItself(bool on);
  static bool closeByItself();

  // The full-screen ad on screen, if any.
  struct Showing {
    AdNetwork network;
    AdFormat format;
    std::string unit;
    double length = 0.0;   // seconds
    double elapsed = 0.0;  // seconds on screen so far
    bool presented = false;
    bool rewarded = false;  // a rewarded ad
    bool earned = false;    // its reward has been earned
    bool ended = false;     // its length has run out
    bool closing = false;
    double remaining() const { return length > elapsed ? length - elapsed : 0.0; }
  };
  static const Showing* showing();
  // Closes the ad on screen now (early: no reward). False when none is up.
  static bool CloseShowing();
  // Runs the ad on screen to its end now: a rewarded ad earns its reward. False when none is up.
  static bool WatchShowing();
  // A tap on the ad itself (clicked notification).
  static bool ClickShowing();

  // Banners and MRECs being shown, in dp on a screen of `widthDp` x `heightDp`.
  struct VisibleBanner {
    AdNetwork network;
    AdFormat format;
    std::string unit;
    AdRect rect;
    AdColor background;
  };
  static std::vector<VisibleBanner> visibleBanners(float widthDp, float heightDp);
  // Pixels per dp (the window sets it from its width: 360 dp across).
  static void SetDeviceScale(float scale);
  static float deviceScale();

  // Back to a fresh start with default behaviour (tests; the services' Reset).
  static void Reset();
};

class OfflineMediationAds final : public MediationAds {
 public:
  OfflineMediationAds();
  ~OfflineMediationAds() override;
  void SetSdkKey(const std::string& key) override;
  void InitializeSdk() override;
  bool IsInitialized() const override;
  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit) override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) const override;
  void ShowRewardedAd(const std::string& unit) override;
  void CreateBanner(const std::string& unit, MediationAdPosition position) override;
  void SetBannerBackgroundColor(const std::string& unit, AdColor color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void CreateMRec(const std::string& unit, MediationAdPosition position) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;

  struct Impl;

 private:
  std::shared_ptr<Impl> m_Impl;
};

class OfflineDirectAds final : public DirectAds {
 public:
  OfflineDirectAds();
  void Initialize(std::function<void()> done) override;
  void SetiOSAppPauseOnBackground(bool pause) override;
  float deviceScale() const override;
  AdSize AnchoredAdaptiveSize(int width) const override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                               AdPosition position) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, int x, int y) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) override;
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unit) override;
  void LoadAppOpen(const std::string& unit, ScreenOrientation orientation, const AdRequest& request,
                   AppOpenLoaded done) override;
  void RunOnNextFrame(std::function<void()> action) override;
  bool iOSAppPauseOnBackground() const { return m_PauseOnBackground; }

 private:
  bool m_PauseOnBackground = false;
};

}  // namespace engine::services
