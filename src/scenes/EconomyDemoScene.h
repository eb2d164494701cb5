#pragma once
// "EconomyDemo": the economy's panels on one screen with the ads front and the analytics front
// (whose rewarded-ad dispatch grants the rewards), the cash counter at the top right and a row of
// buttons that show each panel. The level the upgrade panels read offers the car, the boat and the
// balloon. A trace shows the wallet's "CashText" raises and every stored key:
//
//   at 1 tap Canvas/Show/Meter           the reward meter (its claim armed at 2 s)
//   at 2.5 tap Canvas/RewardMeter/Claim  the needle stops; a rewarded ad under index 1
//   at 4 ad watch                        the multiplied reward; coins fly into the counter
//   at 8 tap Canvas/Show/Upgrades        three upgrade panels; tap Canvas/Upgrades/Upgrade0 ...
//   at 9 tap Canvas/Show/Unlock          one showing of the unlock panel
//   at 9 tap Canvas/Show/Offer           the cash offer (tap Canvas/CashOffer/Watch, ad watch: +200)

namespace scenes {

inline constexpr const char* kEconomyDemoScene = "EconomyDemo";
void RegisterEconomyDemoScene();

}  // namespace scenes
