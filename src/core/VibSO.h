#pragma once
// A vibration asset: Play gives one haptic feedback of the kind the designer picked, through the
// haptics service, unless the player turned vibration off ("Settings_Haptic").

#include "core/PlayAbleSO.h"
#include "services/Feedback.h"

namespace Vorning {

// The feedback kinds are the haptics service's own.
using HapticTypes = engine::services::HapticTypes;

class VibSO : public PlayAbleSO<> {
 public:
  HapticTypes m_HapticType = HapticTypes::Selection;  // designer

  void Play() override;
};

}  // namespace Vorning
