#pragma once
// Game-wide values (the reward index, the rate prompt's level) and the rewarded-ad dispatch: a
// rewarded ad watched grants what the reward index says and reports it.
//
// The components that grant (the reward meter, the upgrades, the cash offer, the level selection)
// live in the layers above; each puts its grant in the table when it comes up and takes it out
// when it goes (or the scene wires it). A grant answers false when the component that asked for
// the ad is no longer there.
//
//   Data_Tallowick::SetGrant(Data_Tallowick::kUpgradeShape, [this] { UpgradeItem(); return true; });
//   Data_Tallowick::rewardIdx = Data_Tallowick::kUpgradeShape;
//   AdsManager::Instance()->ShowRewardedAd();

#include <cstdint>
#include <functional>
#include <string>

class Data_Tallowick {
 public:
  // Reward indexes.
  static constexpr std::int32_t kCash = 1;           // reward meter claim
  static constexpr std::int32_t kUpgradeShape = 2;   // shape upgrade by ad
  static constexpr std::int32_t kNoThanks = 3;       // the meter's "no thanks"
  static constexpr std::int32_t kCashOffer = 4;      // the cash offer
  static constexpr std::int32_t kLevelUnlock = 5;    // a level unlocked by ad

  // Which reward the next watched rewarded ad grants; -1 after every dispatch.
  static inline std::int32_t rewardIdx = 0;
  // Level after which the rate prompt shows.
  static inline std::int32_t showPanelAtLevel = 0;

  // A grant for a reward index (1 to 5): true when granted, false when its component is gone.
  // An empty function takes the grant out.
  using Grant = std::function<bool()>;
  static void SetGrant(std::int32_t index, Grant grant);

  // The event name a reward index reports ("" for an index that grants nothing).
  static std::string EventName(std::int32_t index);

  // A rewarded ad of either network earned its reward: grant by rewardIdx (skipped, with a
  // warning, when the asking component is gone), send the event once the bootstrap exists, the
  // game analytics ad event, and reset the index.
  static void RewardedAdWatched();
  // "RemoveAds" = 1 in the preferences; the direct banner goes.
  static void RemoveAdsPurchased();

  // The start values, no grants (tests).
  static void ResetForTests();
};
