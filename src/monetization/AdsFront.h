#pragma once
// What the game's screens ask of the ads front: the banner that is showing and how to hide or
// show each kind, rewarded, interstitial and app-open ads. The ads front (AdsManager) is created
// once and kept across scene loads; it makes itself known with AdsFront::SetLookup, and the lookup
// answers nullptr once it is gone. Without a lookup, or while it answers nullptr, there is no ads
// front: the splash skips its banner step and the screens show no ads.

#include <functional>

namespace Vorning {

class AdsFront {
 public:
  virtual ~AdsFront() = default;

  // Which banner is the current one: 0 the mediation banner, 1 the standard direct banner, 2 the
  // collapsible direct banner.
  virtual int bannerType() const = 0;
  virtual void HideBanner() = 0;                  // the mediation banner
  virtual void HideBannerAdmob() = 0;             // the standard direct banner
  virtual void HideCollapsibleBannerAdmob() = 0;  // the collapsible direct banner
  virtual void ShowBannerMax() = 0;
  virtual void ShowBannerAdmob() = 0;
  virtual void ShowCollapsibleBannerAdmob() = 0;

  // Full-screen ads: mediation first, else the direct network. Set the reward index before asking
  // for a rewarded ad.
  virtual void ShowRewardedAd() = 0;
  virtual void ShowInterstitialMax() = 0;
  virtual void ShowAppOpenAd() = 0;
  // Whether the direct rewarded ad is loaded.
  virtual bool IsRewardedAvailable() const = 0;

  using Lookup = std::function<AdsFront*()>;
  // Replaces the lookup; an empty one means there is no ads front.
  static void SetLookup(Lookup lookup);
  // The live ads front, or nullptr.
  static AdsFront* Instance();
};

}  // namespace Vorning
