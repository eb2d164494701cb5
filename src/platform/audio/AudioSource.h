#pragma once
// A sound source on a scene object: one clip it plays (Play/Stop/Pause), any number of one-shots
// on top (PlayOneShot), its volume, pitch, mute and loop.
//
// Playback runs on real (unscaled) time: the time scale does not slow sounds. The audio system
// advances every playing source once per frame (frame step 7) by the frame's real time times the
// pitch, starting with the frame after the one in which Play was called; a clip that does not
// loop stops at its end, so isPlaying() turns false after length() / pitch seconds. Disabling
// the source or deactivating its object stops everything it plays.

#include <cstdint>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioListener.h"
#include "audio/Mixer.h"
#include "engine/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  // Plays the clip when the source is enabled (each time it is).
  bool playOnAwake = true;

  const AudioClipPtr& clip() const { return m_Clip; }
  // A new clip stops the one playing (one-shots go on).
  void SetClip(AudioClipPtr clip);
  float volume() const { return m_Volume; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return m_Pitch; }
  void SetPitch(float pitch);  // clamped to [0, 3]; 0 holds the sound where it is, silent
  bool mute() const { return m_Mute; }
  void SetMute(bool mute) { m_Mute = mute; }
  bool loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }

  // Plays the clip from the start (restarts it when already playing). Warns and does nothing
  // when there is no clip or the source is not active and enabled.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once over whatever plays, at volume() times `volumeScale`, at the source's pitch.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (a paused clip is not).
  bool isPlaying() const;
  bool isPaused() const { return m_Main.active && m_Paused; }
  // Position in the clip, seconds; SetTime jumps there (also while stopped, for the next Play).
  float time() const { return static_cast<float>(m_Main.position); }
  void SetTime(float seconds);
  // What the listener hears of this source now: 0 when muted, not playing, paused, or the
  // listener's volume is 0; otherwise volume() times the listener's volume.
  float audibleVolume() const;
  int oneShotCount() const { return static_cast<int>(m_OneShots.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  struct Voice {
    std::uint64_t id = 0;
    AudioClipPtr clip;
    double position = 0.0;
    float scale = 1.0f;
    std::int64_t startFrame = 0;
    bool active = false;
  };
  bool CanPlay(const char* what) const;
  void StartVoice(Voice& v, AudioClipPtr clip, double position, float scale);
  // Called by the audio system; returns false once nothing plays any more.
  bool Advance(double seconds, std::int64_t frame);
  void Collect(std::vector<VoiceState>& out) const;

  AudioClipPtr m_Clip;
  float m_Volume = 1.0f;
  float m_Pitch = 1.0f;
  bool m_Mute = false;
  bool m_Loop = false;
  bool m_Paused = false;
  double m_SeekTo = 0.0;
  Voice m_Main;
  std::vector<Voice> m_OneShots;
};

}  // namespace engine
