/*
 * Tracks the sources that have something playing and, once per update, advances them and publishes
 * one MixSnapshot to the current device. Sources add themselves through Register when a voice
 * starts; AnimationUpdate removes them when nothing is left to play.
 */
#include "audio/AudioSystem.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
bool s_PreferSdl = false;
}

AudioSystem::AudioSystem(World& world) : m_World(world), m_Device(std::make_unique<SilentAudioDevice>()) {
  if (s_PreferSdl) OpenSdlDevice();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::PreferSdlDevice(bool prefer) { s_PreferSdl = prefer; }

bool AudioSystem::OpenSdlDevice() {
  std::string error;
  auto device = OpenSdlAudioDevice(&error);
  if (!device) {
    Log::Warning("Audio: no sound device (" + error + "); playing silently.");
    return false;
  }
  // The device in use is replaced only after the new one has opened.
  m_Device = std::move(device);
  return true;
}

void AudioSystem::UseSilentDevice() { m_Device = std::make_unique<SilentAudioDevice>(); }

void AudioSystem::Register(AudioSource& source) {
  Ref<AudioSource> ref(source);
  // A source listed twice would be advanced and collected twice per frame.
  if (std::find(m_Sources.begin(), m_Sources.end(), ref) == m_Sources.end()) m_Sources.push_back(ref);
}

int AudioSystem::activeSourceCount() const {
  return static_cast<int>(std::count_if(m_Sources.begin(), m_Sources.end(), [](const Ref<AudioSource>& r) {
    AudioSource* s = r.Get();
    return s && (s->m_Main.active || !s->m_OneShots.empty());
  }));
}

void AudioSystem::AnimationUpdate() {
  const TimeState& t = m_World.time();
  const bool paused = AudioListener::pause();
  MixSnapshot snapshot;
  snapshot.master = paused ? 0.0f : AudioListener::volume();
  // Advance runs before Collect, so a voice that ends now is not published. During a listener
  // pause sources stay listed but no voices go out.
  std::erase_if(m_Sources, [&](const Ref<AudioSource>& r) {
    AudioSource* s = r.Get();
    if (!s) return true;
    if (!paused) s->Advance(t.unscaledDeltaTime, t.frameCount);
    if (!s->m_Main.active && s->m_OneShots.empty()) return true;
    if (!paused) s->Collect(snapshot.voices);
    return false;
  });
  m_Last = snapshot;
  m_Device->Publish(std::move(snapshot));
}

}  // namespace engine
