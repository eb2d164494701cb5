#pragma once
// Where the frame's sounds go. The audio system publishes one snapshot per frame; a device
// never makes the game thread wait for it longer than a pointer swap.

#include <memory>
#include <string>

#include "audio/Mixer.h"

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  // Whether anything reaches the speakers.
  virtual bool audible() const = 0;
  virtual void Publish(MixSnapshot snapshot) = 0;
};

// Headless runs and tests: hears nothing, keeps the latest snapshot for inspection.
class SilentAudioDevice : public AudioDevice {
 public:
  const char* name() const override { return "silent"; }
  bool audible() const override { return false; }
  void Publish(MixSnapshot snapshot) override { m_Last = std::move(snapshot); }
  const MixSnapshot& last() const { return m_Last; }

 private:
  MixSnapshot m_Last;
};

// The sound card through SDL2: float stereo, mixed in SDL's callback thread from the latest
// snapshot. Returns nullptr and fills `error` when SDL has no device to give. Opens SDL's audio
// subsystem when needed and closes it again with the device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error = nullptr);

}  // namespace engine
