#pragma once
// The results after the finish, over the race (it comes up a second after the level is complete):
// a dim over the screen with the level title and the player's place large in a ribbon ("1st"
// gold, "2nd" silver, "3rd" bronze, "4th" plain), its own cash counter, and one card at a time:
//
//   1. the unlock progress ("UnlockReward": a step towards the next reward; "CONTINUE", or at an
//      unlock "GET IT" / "No thanks"),
//   2. the reward meter ("RewardMeter": claim the multiplied reward by a rewarded ad, or decline
//      and take the base reward); when it is done the coins fly into the cash counter,
//   3. the cash offer ("CashOffer": 200 for a rewarded ad) with "NEXT", and the rate prompt at its
//      level (when one is built);
//
// "NEXT" shows an interstitial through AdsHandler (the ads front decides whether one comes) and
// plays the next-level loader; it works once. ResultsFlow steps through the cards.

#include <string>

#include "economy/UnlockRewardSystem.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "scenes/GameScene.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace scenes {

class ResultsFlow : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> unlock;
  engine::Ref<engine::GameObject> meter;
  engine::Ref<engine::GameObject> offer;
  engine::Ref<engine::GameObject> next;
  engine::Ref<engine::GameObject> burst;
  engine::Ref<engine::GameObject> rate;  // the rate prompt's holder (optional)
  engine::Ref<Vorning::UnlockRewardSystem> unlocks;  // the unlock card's system (for "GET IT")

  // Which card shows: 1 unlock, 2 meter, 3 offer and "NEXT"; 0 before the results come up.
  int step() const { return m_Step; }

  // By name: the unlock card's buttons, the meter's onStop. ClaimUnlock ("GET IT") gives the
  // player the skin just unlocked, then goes on as AfterUnlock.
  void AfterUnlock();
  void ClaimUnlock();
  void AfterMeter();

  void OnEnable() override;

 private:
  void Show(int step);
  int m_Step = 0;
};

struct ResultsScreen {
  engine::GameObject* root = nullptr;  // "Canvas/LevelComplete", hidden until the results
  ResultsFlow* flow = nullptr;
  engine::Button* next = nullptr;
};

// The results on `canvas`; `baseReward` is the meter's base reward.
ResultsScreen BuildResultsScreen(engine::Transform& canvas, const RaceAssets& assets, int baseReward);

// The colour of a place's text: gold, silver, bronze, or the plain text colour.
std::string PlaceColourName(const std::string& place);

inline constexpr int kBaseReward = 50;
inline constexpr const char* kUnlockOkPath = "Canvas/LevelComplete/UnlockReward/Ok";
inline constexpr const char* kUnlockGetPath = "Canvas/LevelComplete/UnlockReward/Get";
inline constexpr const char* kUnlockNoThanksPath = "Canvas/LevelComplete/UnlockReward/NoThanks";
inline constexpr const char* kMeterClaimPath = "Canvas/LevelComplete/RewardMeter/Claim";
inline constexpr const char* kMeterNoThanksPath = "Canvas/LevelComplete/RewardMeter/NoThanks";
inline constexpr const char* kOfferWatchPath = "Canvas/LevelComplete/CashOffer/Watch";
inline constexpr const char* kRateLaterPath = "Canvas/RateUs/RateUsPanel/Card/Later";

}  // namespace scenes
