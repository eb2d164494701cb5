#pragma once
// "AdsDemo": the ads front with the service bootstrap, the remote configuration and the analytics
// front, and a button for each of the screens' ad requests, so a script (headless) or a player (in
// the window) can watch it start up, take the remote interstitial switch ("showInter"), show the
// app-open ad 5 s later, route rewarded and interstitial ads and hide or show banners:
//
//   at 0 ad fill mediation rewarded off
//   at 6 tap Canvas/Rewarded        the mediation network has none: the direct one shows
//   at 8 ad watch                   watched to the end: the reward ("Rewards: 1")
//   at 9 tap Canvas/Interstitial
//   at 9.5 tap Canvas/Banner        the current banner off and on (a screen with BannerShower)

namespace scenes {

inline constexpr const char* kAdsDemoScene = "AdsDemo";
void RegisterAdsDemoScene();

}  // namespace scenes
