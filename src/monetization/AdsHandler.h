#pragma once
// The ad entry points a screen binds to its buttons (operations by name "ShowBanner",
// "ShowRewardAd", "ShowInterstitialAd"). Created, it shows the collapsible banner. A rewarded ad
// asked for here grants whatever reward index was set last (or none); interstitials are shown only
// through this component.

#include "engine/Component.h"

namespace Vorning {

class AdsHandler : public engine::Component {
 public:
  void Awake() override;
  void ShowBanner();
  void ShowRewardAd();
  void ShowInterstitialAd();
};

}  // namespace Vorning
