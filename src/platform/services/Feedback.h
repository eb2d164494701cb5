#pragma once
// Haptics and the toast message. Both are recorded in the trace (kinds "haptics" and "toast"); the
// window shows a toast for a short time (services/ServiceScreen.h).

#include <string>

namespace engine::services {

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
const char* ToString(HapticTypes type);

class Haptics {
 public:
  virtual ~Haptics() = default;
  // Switches haptic feedback on or off for the whole game.
  virtual void SetHapticsActive(bool active) = 0;
  virtual bool hapticsActive() const = 0;
  // A vibration of that kind (nothing while haptics are off).
  virtual void Haptic(HapticTypes type) = 0;
};

class Toast {
 public:
  // Durations as the phone's toast takes them: 0 short (2 s), 1 long (3.5 s).
  static constexpr int kShort = 0;
  static constexpr int kLong = 1;
  virtual ~Toast() = default;
  virtual void Show(const std::string& text, int duration) = 0;
};

}  // namespace engine::services
