/*
 * Links the cash offer's button to its payout through the rewarded-ad dispatch. Awake registers a
 * grant under kCashOffer, a click selects that index and asks for the ad, and the grant, when it
 * runs, finds the live panel and calls GiveCash.
 */
#include "economy/CoinsPanelScript.h"

#include "engine/Log.h"
#include "engine/Operations.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"

namespace Vorning {
namespace {
const bool kOps = engine::Operations::Define<CoinsPanelScript>(
    {{"watchadsButtonClicked", &CoinsPanelScript::watchadsButtonClicked}, {"GiveCash", &CoinsPanelScript::GiveCash}});
}  // namespace

void CoinsPanelScript::Awake() {
  (void)kOps;
  BehaviourSingleton::Awake();
  // The dispatch grants to whichever offer is live when the reward comes back.
  Data_Tallowick::SetGrant(Data_Tallowick::kCashOffer, [] {
    // Looked up when the grant runs, not captured in Awake, so the callback holds no pointer to a
    // panel that may be gone by then; false tells the caller that nothing was granted.
    CoinsPanelScript* panel = CoinsPanelScript::Instance();
    if (!panel) return false;
    panel->GiveCash();
    return true;
  });
}

void CoinsPanelScript::watchadsButtonClicked() {
  Data_Tallowick::rewardIdx = Data_Tallowick::kCashOffer;
  if (AdsFront* ads = AdsFront::Instance()) ads->ShowRewardedAd();
}

void CoinsPanelScript::GiveCash() {
  if (EconomySO* wallet = economySO.Get()) {
    wallet->AddCashWithNoRaiseEvents(kCashReward);
  } else {
    engine::Log::Error("CoinsPanelScript on '" + gameObject().name() + "' has no wallet (economySO).");
  }
  if (engine::GameObject* anim = cashAnim.Get()) {
    anim->SetActive(true);
  } else {
    engine::Log::Error("CoinsPanelScript on '" + gameObject().name() + "' has no cash animation (cashAnim).");
  }
}

}  // namespace Vorning
