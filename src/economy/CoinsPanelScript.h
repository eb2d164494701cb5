#pragma once
// The offer of cash for a rewarded ad: its button asks the ads front for a rewarded ad under
// reward index 4, and the watched ad adds 200 to the wallet (without raising the displays) and
// switches on the cash animation. One live instance at a time (CoinsPanelScript::Instance()); the
// rewarded-ad dispatch finds it there.

#include "core/BehaviourSingleton.h"
#include "economy/EconomySO.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Vorning {

class CoinsPanelScript : public BehaviourSingleton<CoinsPanelScript> {
 public:
  static constexpr int kCashReward = 200;

  // Designer.
  engine::Ref<engine::GameObject> cashAnim;
  engine::Ref<EconomySO> economySO;

  // The offer's button: reward index 4, then a rewarded ad when there is an ads front.
  void watchadsButtonClicked();
  // The watched ad's grant: 200 into the wallet (shown at its next raise), the cash animation on.
  void GiveCash();

  void Awake() override;
};

}  // namespace Vorning
