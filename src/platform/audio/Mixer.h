#pragma once
// What the device plays: a snapshot of the sounding voices that the audio system publishes once
// per frame, and the mixer that turns snapshots into stereo samples on the device's thread.
//
// The game thread is the authority on what plays (start, stop, volumes, the end of a clip); the
// mixer keeps only its own read position per voice, which it starts at the published position
// the first time it sees a voice id. A voice missing from a newer snapshot falls silent.

#include <cstdint>
#include <vector>

#include "audio/AudioClip.h"

namespace engine {

struct VoiceState {
  std::uint64_t id = 0;
  AudioClipPtr clip;
  double position = 0.0;  // seconds into the clip when published
  float pitch = 1.0f;
  float gain = 1.0f;  // the source's volume times a one-shot's scale; 0 when muted
  bool loop = false;
};

struct MixSnapshot {
  std::vector<VoiceState> voices;
  float master = 1.0f;  // the listener's volume (0 while paused)
};

class Mixer {
 public:
  explicit Mixer(int deviceFrequency) : m_Frequency(deviceFrequency) {}

  // Takes the newer snapshot; `snapshot` receives the one it replaces, so that the caller frees
  // it (on the game thread, not the device's).
  void Take(MixSnapshot& snapshot);
  // Writes `frames` interleaved stereo frames (overwriting `out`), clamped to [-1, 1]. Gain
  // changes are ramped over the block so volume steps do not click.
  void Render(float* out, int frames);

  int frequency() const { return m_Frequency; }
  // Voices still sounding (not at the end of a clip that does not loop).
  int soundingCount() const;

 private:
  struct Cursor {
    std::uint64_t id;
    double frame;  // read position in clip frames
    float gain;
    bool finished;
  };
  int m_Frequency;
  MixSnapshot m_Snapshot;
  std::vector<Cursor> m_Cursors;  // parallel to m_Snapshot.voices
  std::vector<Cursor> m_Spare;
};

}  // namespace engine
