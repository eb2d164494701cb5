#pragma once
// The reward meter of the results screen: a needle swings over a dial, and the reward beside it is
// the base reward times 8 near upright, 4 further out and 2 near the ends. The claim button (armed
// a second after the screen shows) stops the needle and asks for a rewarded ad under reward index
// 1; the watched ad grants the multiplied reward. The decline button stops the needle and grants
// the base reward. Either way the wallet is written without raising its displays, and onStop
// follows after onStopInvokeDelay seconds of real time. One showing (enabling) grants one reward:
// a second decline tap, or a claim or ad reward after a grant, grants nothing more.
//
// The swing is the needle's own animator; the meter starts and freezes it and reads the needle's Z
// angle after every frame tick. One live instance (RewardSpeedoMeter::Instance()), which the
// rewarded-ad dispatch calls for indexes 1 and 3.

#include "animation/Animator.h"
#include "core/BehaviourSingleton.h"
#include "economy/EconomySO.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "tween/Tween.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace Vorning {

class RewardSpeedoMeter : public BehaviourSingleton<RewardSpeedoMeter> {
 public:
  // Designer.
  engine::Ref<engine::RectTransform> needle;
  engine::Ref<engine::Button> btn;          // claim: stop and multiply
  engine::Ref<engine::Button> noThanksBtn;  // decline
  float needleLeftSideAngle = 90.0f;        // degrees from upright at the end of the swing
  engine::Ref<engine::Text> rewardTxt;
  engine::Ref<engine::Text> staticRewardTxt;  // optional
  int currentReward = 1;
  engine::ResponseList onStop;   // the screen is done (after onStopInvokeDelay)
  engine::ResponseList onClick;  // the multiplied reward is granted
  float onStopInvokeDelay = 1.0f;
  engine::Ref<EconomySO> economySO;

  // Code.
  float currVal = 0.0f;  // the needle's angle from upright, 0 to 180
  int multiplier = 1;
  engine::Ref<engine::Animator> needleAnim;

  // The multiplier for a needle Z angle (degrees, any value: folded to 0..180 from upright) on a
  // dial whose swing ends `leftSideAngle` from upright; `fromUpright` gets the folded angle.
  static int MultiplierFor(float zAngle, float leftSideAngle, float* fromUpright = nullptr);

  void SetReward(int reward) { currentReward = reward; }
  // Reward index 1: the multiplied reward (on a following frame), onClick at once.
  void GiveCashReward();
  // Reward index 3: the base reward at once, onStop after the delay.
  void GiveNoThanksReward();
  // Whether this showing has granted its reward.
  bool rewardGranted() const { return m_Granted; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void OnClaimClicked();
  void OnNoThanksBtnClicked();
  void CollectReward(int multiplier);
  void SetNeedleAnimState(bool state);
  void ScheduleStop();
  void ArmClaim();
  void DisarmClaim();
  engine::Routine GrantRoutine();

  int m_ClaimListener = 0;
  int m_NoThanksListener = 0;
  engine::TweenHandle m_Arming;
  bool m_Granted = false;
};

}  // namespace Vorning
