/*
 * Keeps the game thread's record of what each source plays: one main voice and a list of
 * one-shots, plus the process-wide listener volume and pause. Starting, resuming or seeking a
 * voice goes through StartVoice, which gives it a new id and registers the source with the
 * AudioSystem. Once per update the system calls Advance to move positions on and end voices, then
 * Collect to add the remaining ones to the snapshot for the mixer.
 */
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

namespace {
float s_MasterVolume = 1.0f;
bool s_MasterPause = false;
// A clip counts as ended within this of its length (sums of frame times are not exact).
constexpr double kEndEpsilon = 1e-6;

void TraceSound(const char* event, const AudioSource& source, const AudioClipPtr& clip) {
  if (!Trace::On()) return;
  Trace::Emit("audio", {{"event", event},
                        {"object", source.gameObject().name()},
                        {"clip", clip ? clip->name() : std::string()}});
}
}  // namespace

float AudioListener::volume() { return s_MasterVolume; }
void AudioListener::SetVolume(float volume) { s_MasterVolume = std::clamp(volume, 0.0f, 1.0f); }
bool AudioListener::pause() { return s_MasterPause; }
void AudioListener::SetPause(bool paused) { s_MasterPause = paused; }

void AudioSource::SetClip(AudioClipPtr clip) {
  // Setting the same clip again leaves playback and any pending seek alone.
  if (clip == m_Clip) return;
  m_Clip = std::move(clip);
  m_Main = {};
  m_Paused = false;
  m_SeekTo = 0.0;
}

void AudioSource::SetVolume(float volume) { m_Volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { m_Pitch = std::clamp(pitch, 0.0f, 3.0f); }

bool AudioSource::CanPlay(const char* what) const {
  if (!isActiveAndEnabled() || IsPendingDestroy()) {
    Log::Warning(std::string("AudioSource on '") + gameObject().name() + "': cannot " + what +
                 " while the source is disabled or its object inactive.");
    return false;
  }
  return true;
}

// The new id is what moves the mixer: it keeps its own read position for an id it knows and takes
// the given position only for a new one. startFrame holds the voice back from Advance until a
// later frame.
void AudioSource::StartVoice(Voice& v, AudioClipPtr clip, double position, float scale) {
  AudioSystem& system = world().System<AudioSystem>();
  v.id = system.NextVoiceId();
  v.clip = std::move(clip);
  v.position = position;
  v.scale = scale;
  v.startFrame = world().time().frameCount;
  v.active = true;
  system.Register(*this);
}

void AudioSource::Play() {
  if (!m_Clip) {
    Log::Warning("AudioSource on '" + gameObject().name() + "' has no clip to play.");
    return;
  }
  if (!CanPlay("play")) return;
  // A seek made while stopped serves one Play and is limited only here: 5 s in a 2 s clip starts
  // at 2 s, and without a loop the voice ends at its first step.
  double start = std::clamp(m_SeekTo, 0.0, m_Clip->lengthExact());
  m_SeekTo = 0.0;
  m_Paused = false;
  StartVoice(m_Main, m_Clip, start, 1.0f);
  TraceSound("play", *this, m_Clip);
}

void AudioSource::Stop() {
  bool was = m_Main.active || !m_OneShots.empty();
  m_Main = {};
  m_OneShots.clear();
  m_Paused = false;
  if (was) TraceSound("stop", *this, m_Clip);
}

void AudioSource::Pause() {
  // One-shots play on. The main voice stays active while paused, which keeps the source in the
  // system's list.
  if (m_Main.active) m_Paused = true;
}

void AudioSource::UnPause() {
  if (!m_Main.active || !m_Paused) return;
  m_Paused = false;
  // The mixer resumes it at the position reached, as a new voice.
  StartVoice(m_Main, m_Main.clip, m_Main.position, 1.0f);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on '" + gameObject().name() + "': PlayOneShot without a clip.");
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  Voice v;
  StartVoice(v, clip, 0.0, std::max(0.0f, volumeScale));
  m_OneShots.push_back(std::move(v));
  TraceSound("oneShot", *this, clip);
}

bool AudioSource::isPlaying() const { return (m_Main.active && !m_Paused) || !m_OneShots.empty(); }

void AudioSource::SetTime(float seconds) {
  double t = std::max(0.0, static_cast<double>(seconds));
  if (m_Main.active) {
    t = std::min(t, m_Main.clip->lengthExact());
    bool paused = m_Paused;
    StartVoice(m_Main, m_Main.clip, t, 1.0f);
    m_Paused = paused;
  } else {
    m_SeekTo = t;
  }
}

float AudioSource::audibleVolume() const {
  if (m_Mute || !isPlaying() || AudioListener::pause()) return 0.0f;
  return m_Volume * AudioListener::volume();
}

void AudioSource::OnEnable() {
  if (playOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() {
  m_Main = {};
  m_OneShots.clear();
  m_Paused = false;
}

void AudioSource::OnDestroy() { OnDisable(); }

bool AudioSource::Advance(double seconds, std::int64_t frame) {
  const double step = seconds * m_Pitch;
  auto advance = [&](Voice& v, bool loop) {
    if (v.startFrame >= frame) return;  // started this frame: heard from the next one on
    const double length = v.clip->lengthExact();
    v.position += step;
    if (v.position + kEndEpsilon >= length) {
      if (loop && length > 0.0) {
        // At length 2.0 a position of 2.02 wraps to 0.02. One of 1.9999995 passes the end test but
        // fmod leaves it unchanged, so the next line sets it to 0.
        v.position = std::fmod(v.position, length);
        if (v.position + kEndEpsilon >= length) v.position = 0.0;
      } else {
        v.active = false;
      }
    }
  };
  if (m_Main.active && !m_Paused) {
    advance(m_Main, m_Loop);
    // Clearing the voice lets go of its clip and makes time() read 0.
    if (!m_Main.active) m_Main = {};
  }
  for (Voice& v : m_OneShots) advance(v, false);
  std::erase_if(m_OneShots, [](const Voice& v) { return !v.active; });
  return m_Main.active || !m_OneShots.empty();
}

void AudioSource::Collect(std::vector<VoiceState>& out) const {
  // The listener's volume is left out because the snapshot carries it as master. A muted voice is
  // still published, at gain 0, so the mixer keeps reading on and unmuting comes back at the right
  // place.
  const float gain = m_Mute ? 0.0f : m_Volume;
  if (m_Main.active && !m_Paused) {
    out.push_back({m_Main.id, m_Main.clip, m_Main.position, m_Pitch, gain, m_Loop});
  }
  for (const Voice& v : m_OneShots) out.push_back({v.id, v.clip, v.position, m_Pitch, gain * v.scale, false});
}

}  // namespace engine
