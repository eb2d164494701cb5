#include "core/VibSO.h"

#include "core/SettingsKeys.h"
#include "services/Feedback.h"
#include "services/Services.h"

namespace Vorning {

void VibSO::Play() {
  if (!SettingsKeys::HapticOn() || m_HapticType == HapticTypes::None) return;
  // The two enumerations list the same kinds in the same order.
  engine::services::Services::haptics().Haptic(m_HapticType);
}

}  // namespace Vorning
