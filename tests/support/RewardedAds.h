#pragma once
// An ads front for tests of what asks for rewarded ads: it counts the rewarded ads asked for, says
// one is ready unless the test says otherwise, and shows nothing else. The test plays the viewer.
//
//   test::RewardedAds ads;
//   Vorning::AdsFront::SetLookup([&ads] { return static_cast<Vorning::AdsFront*>(&ads); });

#include "monetization/AdsFront.h"

namespace test {

struct RewardedAds : Vorning::AdsFront {
  int rewardedShows = 0;
  bool rewardedAvailable = true;
  int bannerType() const override { return 0; }
  void HideBanner() override {}
  void HideBannerAdmob() override {}
  void HideCollapsibleBannerAdmob() override {}
  void ShowBannerMax() override {}
  void ShowBannerAdmob() override {}
  void ShowCollapsibleBannerAdmob() override {}
  void ShowRewardedAd() override { ++rewardedShows; }
  void ShowInterstitialMax() override {}
  void ShowAppOpenAd() override {}
  bool IsRewardedAvailable() const override { return rewardedAvailable; }
};

}  // namespace test
