#pragma once
// The audio share of the frame: advances every playing source by the frame's real time (step 7,
// with the animation update) and hands what sounds to the device.
//
// A new world's audio system starts on the silent device unless PreferSdlDevice(true) was set
// (the windowed run does that before it builds the game); OpenSdlDevice falls back to silence
// with a warning when there is no sound card.

#include <memory>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/AudioSource.h"
#include "engine/World.h"

namespace engine {

class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  static void PreferSdlDevice(bool prefer);
  bool OpenSdlDevice();
  void UseSilentDevice();
  AudioDevice& device() { return *m_Device; }

  void AnimationUpdate() override;

  // Sources with something playing (or paused), in the order they started.
  int activeSourceCount() const;
  // The snapshot handed to the device at the end of the last update.
  const MixSnapshot& lastSnapshot() const { return m_Last; }

 private:
  friend class AudioSource;
  void Register(AudioSource& source);
  std::uint64_t NextVoiceId() { return m_NextVoice++; }

  World& m_World;
  std::unique_ptr<AudioDevice> m_Device;
  std::vector<Ref<AudioSource>> m_Sources;
  MixSnapshot m_Last;
  std::uint64_t m_NextVoice = 1;
};

}  // namespace engine
