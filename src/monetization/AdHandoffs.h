#pragma once
// Where the ads front hands over what the analytics front and the rewarded-ad dispatch act on:
// the revenue of every paid impression and a rewarded ad watched to the end. The ads front calls
// the hand-offs; the analytics front (AnalyticsManager, Data_Tallowick) fills them in when it
// comes up. A hand-off nobody filled does nothing, so the ads front works alone too (tests, a
// build without analytics). Main thread only.
//
//   AdHandoffs::Get().revenueMax = [](const std::string& unit, const MediationAdInfo& info) {...};
//   AdHandoffs::Get().rewardedAdWatched = [] { Data_Tallowick::RewardedAdWatched(); };

#include <functional>
#include <string>

#include "services/AdTypes.h"

struct AdHandoffs {
  // Revenue of a mediation ad (interstitial, rewarded, banner, MREC): its unit and ad-info record.
  std::function<void(const std::string& adUnitId, const engine::services::MediationAdInfo& adInfo)> revenueMax;
  // Revenue of a direct ad with the ad type the analytics front reports it under: "banner",
  // "rectbanner", "collapsiblebanner", "interstitial" or "rewarded".
  std::function<void(const engine::services::AdValue& value, const std::string& adType)> revenueAdmob;
  // A rewarded ad of either network earned its reward.
  std::function<void()> rewardedAdWatched;

  static AdHandoffs& Get();
  // Calls each hand-off when it is filled in.
  void ReportMax(const std::string& adUnitId, const engine::services::MediationAdInfo& adInfo) const;
  void ReportAdmob(const engine::services::AdValue& value, const std::string& adType) const;
  void RewardedAdWatched() const;
  // Empties every hand-off (tests).
  static void Reset();
};
