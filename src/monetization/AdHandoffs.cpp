/*
 * Keeps one process-wide set of callbacks and passes each report to its own, testing it first
 * because calling an empty std::function throws std::bad_function_call.
 */
#include "monetization/AdHandoffs.h"

AdHandoffs& AdHandoffs::Get() {
  static AdHandoffs handoffs;
  return handoffs;
}

void AdHandoffs::ReportMax(const std::string& adUnitId, const engine::services::MediationAdInfo& adInfo) const {
  if (revenueMax) revenueMax(adUnitId, adInfo);
}

void AdHandoffs::ReportAdmob(const engine::services::AdValue& value, const std::string& adType) const {
  if (revenueAdmob) revenueAdmob(value, adType);
}

void AdHandoffs::RewardedAdWatched() const {
  if (rewardedAdWatched) rewardedAdWatched();
}

void AdHandoffs::Reset() { Get() = AdHandoffs{}; }
