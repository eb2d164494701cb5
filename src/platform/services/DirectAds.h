#pragma once
// The direct ad network as the game sees it: an initialisation, banner views, interstitial,
// rewarded and app-open ads as handles the game creates and drops, and an executor that runs an
// action on the next frame. Every notification is raised at the delivery step of a later frame
// (services/MainThread.h), never inside the call that caused it; a handle that has been dropped
// hears nothing more.
//
// A banner view is drawn once loaded until hidden or destroyed; its notifications carry both of
// the network's names (the older "opening"/"closed" set are the full-screen opened/closed ones).
// A full-screen show is paired with the phone's paused (true) notification when the ad comes up
// and the resumed (false) one after it is closed (services/Application.h SetPaused).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/AdTypes.h"
#include "services/Notification.h"

namespace engine::services {

class BannerView {
 public:
  virtual ~BannerView() = default;
  Notification<> loaded;             // "banner loaded" / "loaded"
  Notification<AdError> loadFailed;  // "banner load failed" / "failed to load"
  Notification<> impressionRecorded;
  Notification<> clicked;
  Notification<> fullScreenOpened;  // "opening"
  Notification<> fullScreenClosed;  // "closed"
  Notification<AdValue> paid;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;  // gone from the screen for good; later calls do nothing
  virtual const std::string& unit() const = 0;
  virtual AdSize size() const = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  Notification<> loaded;
  Notification<AdError> failedToLoad;
  Notification<> opening;  // did present full-screen content
  Notification<AdError> failedToShow;
  Notification<> impressionRecorded;
  Notification<> closed;  // full-screen content closed
  Notification<AdValue> paid;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual const std::string& unit() const = 0;
};

struct DirectReward {
  std::string type = "coins";
  double amount = 1.0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  Notification<> loaded;
  Notification<AdError> failedToLoad;
  Notification<> opening;
  Notification<AdError> failedToShow;
  Notification<> impressionRecorded;
  Notification<DirectReward> userEarnedReward;  // only for an ad watched to the end
  Notification<> closed;
  Notification<AdValue> paid;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual const std::string& unit() const = 0;
};

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  Notification<> didPresent;              // did present full-screen content
  Notification<AdError> failedToPresent;  // failed to present full-screen content
  Notification<> didRecordImpression;
  Notification<> didDismiss;               // did dismiss full-screen content
  Notification<> fullScreenContentClosed;  // full-screen content closed (after didDismiss)
  Notification<AdValue> paid;

  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;
  virtual const std::string& unit() const = 0;
};

class DirectAds {
 public:
  virtual ~DirectAds() = default;

  // `done` runs on a later frame.
  virtual void Initialize(std::function<void()> done) = 0;
  // The phone's option that pauses the app while one of the network's ads is up (iOS only; kept).
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

  // Pixels per dp of this screen.
  virtual float deviceScale() const = 0;
  // The anchored adaptive banner size for the current orientation, `width` dp wide
  // (AdSize::kFullWidth for the whole screen).
  virtual AdSize AnchoredAdaptiveSize(int width) const = 0;

  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                                       AdPosition position) = 0;
  // At x, y dp from the top-left corner.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, int x,
                                                       int y) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unit) = 0;
  // Loads an app-open ad; `done` gets the ad or the error on a later frame.
  using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  virtual void LoadAppOpen(const std::string& unit, ScreenOrientation orientation, const AdRequest& request,
                           AppOpenLoaded done) = 0;

  // The network's main-thread executor: runs `action` at the delivery step of the next frame.
  virtual void RunOnNextFrame(std::function<void()> action) = 0;
};

}  // namespace engine::services
