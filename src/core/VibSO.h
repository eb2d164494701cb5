#pragma once
// A vibration asset. It keeps the kind of haptic feedback the designer picked and produces no
// feedback: Play does nothing and the kind is never read (nothing in the game vibrates through it).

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

  void Play() override {}
};

}  // namespace Vorning
