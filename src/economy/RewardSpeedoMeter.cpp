/*
 * Turns the needle's angle into a multiplier in LateUpdate and pays the wallet at most once per
 * showing. The claim path runs from the listener set by ArmClaim through OnClaimClicked to the ads
 * front, and comes back through the grant registered in Awake to GiveCashReward and GrantRoutine;
 * the decline path pays directly. Both share m_Granted, which is set before the payout and cleared
 * in OnEnable. The stored listener ids let the meter take off its own handlers and no others.
 */
#include "economy/RewardSpeedoMeter.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"

namespace Vorning {
namespace {
const bool kOps = engine::Operations::Define<RewardSpeedoMeter>({{"SetReward", &RewardSpeedoMeter::SetReward},
                                                                  {"GiveCashReward", &RewardSpeedoMeter::GiveCashReward},
                                                                  {"GiveNoThanksReward",
                                                                   &RewardSpeedoMeter::GiveNoThanksReward}});
constexpr float kArmingDelay = 1.0f;
}  // namespace

// The share of the swing left between needle and end picks the multiplier. With leftSideAngle 90,
// a Z of 340 folds to 20 and gives 77.8 %, so 8; 330 folds to 30 and gives 66.7 %, so 4; 300 folds
// to 60 and gives 33.3 %, so 2. An angle past the end gives a negative share and still yields 2.
// leftSideAngle is the divisor and must not be 0.
int RewardSpeedoMeter::MultiplierFor(float zAngle, float leftSideAngle, float* fromUpright) {
  // Euler angles read in [0, 360); either side of upright is the same distance from it.
  float a = std::fmod(zAngle, 360.0f);
  // fmod keeps the sign of its first operand: -30 stays -30 and becomes 330 here, which the next
  // step folds to 30.
  if (a < 0.0f) a += 360.0f;
  if (a >= 180.0f) a = 360.0f - a;
  if (fromUpright) *fromUpright = a;
  const float percentage = (leftSideAngle - std::fabs(a)) / leftSideAngle * 100.0f;
  if (percentage >= 69.0f) return 8;
  if (percentage >= 35.0f) return 4;
  return 2;
}

void RewardSpeedoMeter::Awake() {
  (void)kOps;
  BehaviourSingleton::Awake();
  Data_Tallowick::SetGrant(Data_Tallowick::kCash, [] {
    // The meter is looked up when the reward comes back, so the grant holds no pointer to one that
    // may have been destroyed; false reports that nothing was granted.
    RewardSpeedoMeter* meter = RewardSpeedoMeter::Instance();
    if (!meter) return false;
    meter->GiveCashReward();
    return true;
  });
  Data_Tallowick::SetGrant(Data_Tallowick::kNoThanks, [] {
    RewardSpeedoMeter* meter = RewardSpeedoMeter::Instance();
    if (!meter) return false;
    meter->GiveNoThanksReward();
    return true;
  });
}

void RewardSpeedoMeter::OnEnable() {
  // A new showing: one reward to grant.
  m_Granted = false;
  SetNeedleAnimState(true);
  DisarmClaim();
  // The claim does nothing for the first second of the screen, on real time.
  m_Arming.Kill();
  m_Arming = engine::Tweens::DelayedCall(kArmingDelay, [this] { ArmClaim(); }).SetTarget(*this);
  if (engine::Button* decline = noThanksBtn.Get()) {
    // Taking off the previous handler first keeps a single one on the button, so one tap gives one
    // call.
    decline->onClick.RemoveListener(m_NoThanksListener);
    m_NoThanksListener = decline->onClick.AddListener([this] { OnNoThanksBtnClicked(); });
  }
}

void RewardSpeedoMeter::OnDisable() {
  // An arming still to come belongs to this showing, not to the next one.
  m_Arming.Kill();
  DisarmClaim();
  if (engine::Button* decline = noThanksBtn.Get()) decline->onClick.RemoveListener(m_NoThanksListener);
  m_NoThanksListener = 0;
  SetNeedleAnimState(false);
}

// The meter's own listener only: others that code put on the button (its click sound) stay.
void RewardSpeedoMeter::ArmClaim() {
  DisarmClaim();
  if (engine::Button* claim = btn.Get()) m_ClaimListener = claim->onClick.AddListener([this] { OnClaimClicked(); });
}

void RewardSpeedoMeter::DisarmClaim() {
  if (engine::Button* claim = btn.Get()) claim->onClick.RemoveListener(m_ClaimListener);
  m_ClaimListener = 0;
}

void RewardSpeedoMeter::LateUpdate() {
  const engine::RectTransform* rect = needle.Get();
  if (!rect) return;
  multiplier = MultiplierFor(rect->transform().localEulerAngles().z, needleLeftSideAngle, &currVal);
  if (engine::Text* text = rewardTxt.Get()) text->SetText("+" + std::to_string(multiplier * currentReward));
  if (engine::Text* text = staticRewardTxt.Get()) text->SetText(std::to_string(currentReward));
}

void RewardSpeedoMeter::OnClaimClicked() {
  // Disarmed on the first tap, so further taps cannot ask for a second ad.
  DisarmClaim();
  SetNeedleAnimState(false);
  // The base reward was taken already: the showing's one grant is gone.
  if (m_Granted) return;
  AdsFront* ads = AdsFront::Instance();
  if (!ads) {
    engine::Log::Error("RewardSpeedoMeter on '" + gameObject().name() + "': no ads front for the claim");
    return;
  }
  if (ads->IsRewardedAvailable()) {
    Data_Tallowick::rewardIdx = Data_Tallowick::kCash;
    ads->ShowRewardedAd();
  }
}

void RewardSpeedoMeter::OnNoThanksBtnClicked() {
  SetNeedleAnimState(false);
  if (m_Granted) return;
  // Set ahead of the payout, as in the other grant paths, so that a second call finds the showing
  // already used.
  m_Granted = true;
  ScheduleStop();
  CollectReward(1);
}

void RewardSpeedoMeter::GiveCashReward() {
  if (m_Granted) {
    engine::Log::Warning("RewardSpeedoMeter: this showing's reward was granted already; the ad grants nothing more");
    return;
  }
  m_Granted = true;
  StartRoutine(GrantRoutine());
  // Runs before the wallet changes: GrantRoutine pays only after its wait, so a listener here
  // still reads the old balance.
  onClick.Invoke();
}

void RewardSpeedoMeter::GiveNoThanksReward() {
  if (m_Granted) return;
  m_Granted = true;
  ScheduleStop();
  CollectReward(1);
}

engine::Routine RewardSpeedoMeter::GrantRoutine() {
  co_await engine::WaitForSeconds{0.0f};
  // The multiplier is read after the wait, and LateUpdate keeps refreshing it from the needle. The
  // needle has to stay frozen from the claim until here for the amount paid to match the amount
  // shown.
  CollectReward(multiplier);
  ScheduleStop();
}

void RewardSpeedoMeter::ScheduleStop() {
  engine::Tweens::DelayedCall(onStopInvokeDelay, [this] { onStop.Invoke(); }).SetTarget(*this);
}

void RewardSpeedoMeter::CollectReward(int m) {
  EconomySO* wallet = economySO.Get();
  if (!wallet) {
    engine::Log::Error("RewardSpeedoMeter on '" + gameObject().name() + "' has no wallet (economySO).");
    return;
  }
  // For example, a base of 50 with multiplier 4 adds 200; the decline paths pass 1 and add 50.
  wallet->AddCashWithNoRaiseEvents(m * currentReward);
}

void RewardSpeedoMeter::SetNeedleAnimState(bool state) {
  // Found on the needle at first use and then kept, so a needle assigned after Awake works too.
  if (!needleAnim) {
    if (engine::RectTransform* rect = needle.Get()) needleAnim = rect->gameObject().GetComponent<engine::Animator>();
  }
  if (engine::Animator* anim = needleAnim.Get()) anim->SetEnabled(state);
}

}  // namespace Vorning
