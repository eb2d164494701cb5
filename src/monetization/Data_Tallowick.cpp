/*
 * Pays out the reward selected by rewardIdx after a rewarded ad and reports it. Components
 * register a callback per reward through SetGrant; RewardedAdWatched runs the matching one, sends
 * the events and sets rewardIdx to -1, so the index has to be set again before the next ad. A
 * remove-ads purchase is stored in the preferences here too.
 */
#include "monetization/Data_Tallowick.h"

#include <array>

#include "engine/Log.h"
#include "monetization/AdsManager.h"
#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "services/Services.h"

using engine::Log;
using engine::services::GAAdAction;
using engine::services::GAAdType;
using engine::services::Services;

namespace {

// Created on first use, so a grant can be registered even during static initialisation.
std::array<Data_Tallowick::Grant, 6>& Grants() {
  static std::array<Data_Tallowick::Grant, 6> grants;
  return grants;
}

// Text for the warning log only; nothing is called through these names.
const char* Granter(std::int32_t index) {
  switch (index) {
    case Data_Tallowick::kCash: return "RewardSpeedoMeter.GiveCashReward";
    case Data_Tallowick::kUpgradeShape: return "UpgradeSystem.UpgradeItem";
    case Data_Tallowick::kNoThanks: return "RewardSpeedoMeter.GiveNoThanksReward";
    case Data_Tallowick::kCashOffer: return "CoinsPanelScript.GiveCash";
    case Data_Tallowick::kLevelUnlock: return "LevelSelection.GoingToPlayLevel";
    default: return "";
  }
}

}  // namespace

void Data_Tallowick::SetGrant(std::int32_t index, Grant grant) {
  // Keeps the array access in bounds. A later grant replaces the earlier one, and an empty one
  // clears the slot.
  if (index < kCash || index > kLevelUnlock) return;
  Grants()[static_cast<std::size_t>(index)] = std::move(grant);
}

std::string Data_Tallowick::EventName(std::int32_t index) {
  switch (index) {
    case kCash: return "gp_rewarded_cash";
    case kUpgradeShape: return "gp_rewarded_upgrade_shape";
    case kNoThanks: return "gp_rewarded_on_nothanks";
    // Two rewards share this name, so the event alone does not tell them apart.
    case kCashOffer:
    case kLevelUnlock: return "gp_rewarded_on_watchads";
    default: return "";
  }
}

void Data_Tallowick::RewardedAdWatched() {
  Log::Info("Rewarded-Ad Watched");
  const std::int32_t index = rewardIdx;
  const std::string name = EventName(index);
  // Doubles as the range check: -1 has no name and stops here, before it could be cast to a huge
  // array index.
  if (name.empty()) {
    rewardIdx = -1;
    return;
  }
  const Grant& grant = Grants()[static_cast<std::size_t>(index)];
  // An empty slot and a grant that returns false both count as not granted.
  const bool granted = grant && grant();
  // The meter's rewards are skipped quietly without a meter; the others are a component that
  // asked for the ad and went before the reward came.
  if (!granted && index != kCash && index != kNoThanks) {
    Log::Warning(std::string("Rewarded ad watched for reward ") + std::to_string(index) + " but " + Granter(index) +
                 " is not there any more: nothing granted");
  }
  // Reported even when nothing was granted, because the ad was watched.
  if (firebasecall* fb = firebasecall::Instance()) fb->Event(name);
  Services::gameAnalytics().NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "rewareded_video",
                                       "show_rewarded_videa");
  // A second call without a new index then ends at the name check and pays nothing.
  rewardIdx = -1;
}

void Data_Tallowick::RemoveAdsPurchased() {
  engine::Prefs::SetInt("RemoveAds", 1);
  // Written before the front is looked up, so the purchase is recorded without one.
  engine::Prefs::Save();
  if (AdsManager* ads = AdsManager::Instance()) ads->DestroyBannerAdmob();
  Log::Info("Remove-Ads Purchased");
}

void Data_Tallowick::ResetForTests() {
  rewardIdx = 0;
  showPanelAtLevel = 0;
  for (Grant& g : Grants()) g = nullptr;
}
