#pragma once
// A vibration asset: Play gives one haptic feedback of the kind the designer picked, through the
// haptics service, unless the player turned vibration off ("Settings_Haptic").

#include "core/PlayAbleSO.h"

namespace Vorning {

// The feedback kinds of phone haptics.
enum class HapticTypes {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None
};

class VibSO : public PlayAbleSO<> {
 public:
  HapticTypes m_HapticType = HapticTypes::Selection;  // designer

  void Play() override;
};

}  // namespace Vorning
