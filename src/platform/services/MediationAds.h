#pragma once
// The mediation ad network as the game sees it: an SDK key and an initialisation that reports on a
// later frame, and per unit identifier interstitial and rewarded ads (load, is-ready, show), a
// banner and an MREC (create at a position, show, hide). Results come as notifications, raised at
// the delivery step of a later frame (services/MainThread.h), never inside the call:
//
//   interstitial: loaded, loadFailed (code), displayed, displayFailed (code), clicked, hidden,
//                 revenuePaid
//   rewarded:     the same, and receivedReward (only for an ad watched to the end)
//   banner, mrec: loaded, loadFailed, clicked, revenuePaid
//
// Revenue is an ad-info record (revenue as a double in USD, the demand network's name, the unit,
// the format). A show is paired with the phone's paused (true) notification as the ad comes up and
// the resumed (false) one after it is hidden (services/Application.h SetPaused).

#include <string>

#include "services/AdTypes.h"
#include "services/Notification.h"

namespace engine::services {

class MediationAds {
 public:
  virtual ~MediationAds() = default;

  struct FullScreenEvents {
    Notification<std::string, MediationAdInfo> loaded;
    Notification<std::string, MediationErrorInfo> loadFailed;
    Notification<std::string, MediationAdInfo> displayed;
    Notification<std::string, MediationErrorInfo, MediationAdInfo> displayFailed;
    Notification<std::string, MediationAdInfo> clicked;
    Notification<std::string, MediationAdInfo> hidden;
    Notification<std::string, MediationAdInfo> revenuePaid;
  };
  struct RewardedEvents : FullScreenEvents {
    Notification<std::string, MediationReward, MediationAdInfo> receivedReward;
  };
  struct ViewEvents {
    Notification<std::string, MediationAdInfo> loaded;
    Notification<std::string, MediationErrorInfo> loadFailed;
    Notification<std::string, MediationAdInfo> clicked;
    Notification<std::string, MediationAdInfo> revenuePaid;
  };

  // Raised once, on a later frame, after InitializeSdk.
  Notification<> sdkInitialized;
  FullScreenEvents interstitial;
  RewardedEvents rewarded;
  ViewEvents banner;
  ViewEvents mrec;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;

  // A banner starts loading when created and is drawn once shown and loaded.
  virtual void CreateBanner(const std::string& unit, MediationAdPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, AdColor color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;

  virtual void CreateMRec(const std::string& unit, MediationAdPosition position) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;
};

}  // namespace engine::services
