#pragma once
// The economy's screen pieces, built ready to show: the cash counter, the cash offer, the reward
// meter, an upgrade panel, the unlock panel and the coin burst. Each builder makes its panel under
// `parent` (a screen canvas of 1080 x 1920 reference units, or a panel on it), wires it to the
// wallet and channels of FlowAssets, and returns handles on what a screen wires further. The
// panels are bright cards in the look's palette ("Economy..." colours of assets/look.json).
//
//   CashCounter cash = BuildCashCounter(root);                  // top right, shows "CashText"
//   CoinBurst burst = BuildCoinBurst(root, meter.reward->rectTransform(), *cash.coin);
//   RewardMeter meter = BuildRewardMeter(root, 50);             // base reward 50
//   meter.meter->onStop.Add(&nextPanel, "SetActive", true);     // after the grant
//   meter.meter->onClick.Add(burst.root, "SetActive", true);    // coins fly on the claim
//
// A panel whose handles say `root` is shown and hidden with root->SetActive. Showing the reward
// meter or the unlock panel counts one showing (the components act when enabled): build them
// inactive (`active` false) and show them when the results come up. The coin burst is built
// inactive; each SetActive(true) plays one burst, which hides its root again when it is over and
// raises the wallet's events, so the counter shows what the grant added.

#include <vector>

#include "economy/CoinsPanelScript.h"
#include "economy/CoinsTween.h"
#include "economy/RewardSpeedoMeter.h"
#include "economy/UnlockRewardSystem.h"
#include "economy/UpgradeSystem.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace scenes {

// Names scripts and tests look for, under the panel roots.
inline constexpr const char* kCashCounterName = "CashCounter";    // -> "Amount", "Coin"
inline constexpr const char* kCoinsPanelName = "CashOffer";       // -> "Watch"
inline constexpr const char* kRewardMeterName = "RewardMeter";    // -> "Claim", "NoThanks", "Dial/Needle", "Reward"
inline constexpr const char* kUnlockPanelName = "UnlockReward";   // -> "Get", "NoThanks", "Ok", "Label"
inline constexpr const char* kUpgradePanelPrefix = "Upgrade";     // + currIdx -> button on the root
inline constexpr const char* kCoinBurstName = "CoinBurst";

struct CashCounter {
  engine::GameObject* root = nullptr;
  engine::Text* amount = nullptr;         // bound to "CashText"
  engine::RectTransform* coin = nullptr;  // the coin icon: where a burst flies to
};
// The cash counter, pinned to the top right corner of `parent`.
CashCounter BuildCashCounter(engine::Transform& parent);

struct CoinBurst {
  engine::GameObject* root = nullptr;  // inactive; SetActive(true) plays a burst
  Vorning::CoinsTween* tween = nullptr;
};
// Coins from `from` to `to` (the counter's coin), which pulses at the arrivals; at the end the
// wallet's events are raised and the root hides itself.
CoinBurst BuildCoinBurst(engine::Transform& canvas, engine::RectTransform& from, engine::RectTransform& to,
                         int coins = 10);

struct CoinsPanel {
  engine::GameObject* root = nullptr;
  Vorning::CoinsPanelScript* script = nullptr;
  engine::Button* watch = nullptr;  // "+200" for a rewarded ad
};
// The cash offer; `cashAnim` (a coin burst's root) plays when the 200 are granted.
CoinsPanel BuildCoinsPanel(engine::Transform& parent, engine::GameObject* cashAnim);

struct RewardMeter {
  engine::GameObject* root = nullptr;
  Vorning::RewardSpeedoMeter* meter = nullptr;
  engine::Button* claim = nullptr;     // stop the needle, rewarded ad (armed a second after showing)
  engine::Button* noThanks = nullptr;  // the base reward (fades in a moment after the claim)
  engine::RectTransform* needle = nullptr;
  engine::Text* reward = nullptr;      // "+" and the multiplied reward
};
// The reward meter card: a half dial with the x2, x4 and x8 bands, the swinging needle, the reward,
// the claim button with its play mark and "No thanks" under it.
RewardMeter BuildRewardMeter(engine::Transform& parent, int baseReward, bool active = false);

struct UpgradePanel {
  engine::GameObject* root = nullptr;
  Vorning::UpgradeSystem* system = nullptr;
  engine::Button* button = nullptr;
};
// The upgrade card of the level's offered shape `currIdx` (0 to 2), `x` from the centre of `parent`.
UpgradePanel BuildUpgradePanel(engine::Transform& parent, int currIdx, float x = 0.0f);

struct UnlockPanel {
  engine::GameObject* root = nullptr;
  Vorning::UnlockRewardSystem* system = nullptr;
  engine::Button* get = nullptr;       // shown after an unlock
  engine::Button* noThanks = nullptr;  // shown at an unlock
  engine::Button* ok = nullptr;        // shown after a showing without unlock
  engine::Text* label = nullptr;
};
// The unlock card; `items` empty gives the game's list (shapes to unlock, see DefaultUnlockItems).
UnlockPanel BuildUnlockPanel(engine::Transform& parent, std::vector<Vorning::RewardMetaData> items = {},
                             bool active = false);
// The rewards the game works towards: the shape skins of Skins(), in its order.
std::vector<Vorning::RewardMetaData> DefaultUnlockItems();

}  // namespace scenes
