/*
 * Mixes the voices of the latest snapshot into stereo output, resampling by linear interpolation.
 * Take installs a snapshot and builds one cursor per voice in the same order, which Render relies
 * on when it pairs them by index. Neither locks, so their calls must not overlap.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void Mixer::Take(MixSnapshot& snapshot) {
  std::swap(m_Snapshot, snapshot);
  m_Spare.clear();
  for (const VoiceState& v : m_Snapshot.voices) {
    auto old =
        std::find_if(m_Cursors.begin(), m_Cursors.end(), [&](const Cursor& c) { return c.id == v.id; });
    if (old != m_Cursors.end()) {
      m_Spare.push_back(*old);
    } else {
      double frame = v.clip ? v.position * v.clip->frequency() : 0.0;
      m_Spare.push_back({v.id, std::max(0.0, frame), v.gain * m_Snapshot.master, false});
    }
  }
  std::swap(m_Cursors, m_Spare);
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  if (frames <= 0) return;
  const float invFrames = 1.0f / static_cast<float>(frames);
  for (std::size_t i = 0; i < m_Snapshot.voices.size(); ++i) {
    const VoiceState& v = m_Snapshot.voices[i];
    Cursor& c = m_Cursors[i];
    if (c.finished || !v.clip || v.pitch <= 0.0f) continue;
    const AudioClip& clip = *v.clip;
    const double length = static_cast<double>(clip.frames());
    if (length <= 0.0) {
      c.finished = true;
      continue;
    }
    // A 44100 Hz clip on a 48000 Hz device at pitch 1 moves 0.91875 clip frames per output frame.
    const double step = static_cast<double>(clip.frequency()) / m_Frequency * v.pitch;
    const float from = c.gain;
    const float to = v.gain * m_Snapshot.master;
    for (int f = 0; f < frames; ++f) {
      if (c.frame >= length) {
        if (!v.loop) {
          // The cursor stays finished while the voice is still published, so it does not start
          // again.
          c.finished = true;
          break;
        }
        c.frame = std::fmod(c.frame, length);
      }
      // f + 1 makes the last frame land on the target: over four frames, 0 to 1 gives 0.25, 0.5,
      // 0.75, 1.
      const float g = from + (to - from) * (static_cast<float>(f + 1) * invFrames);
      const auto i0 = static_cast<std::size_t>(c.frame);
      const float frac = static_cast<float>(c.frame - static_cast<double>(i0));
      std::size_t i1 = i0 + 1;
      // Without a loop the sample past the end reads as 0, so the clip's last step fades to
      // silence.
      if (v.loop && i1 >= clip.frames()) i1 = 0;
      for (int ch = 0; ch < 2; ++ch) {
        const float a = clip.Sample(i0, ch);
        const float b = clip.Sample(i1, ch);
        out[f * 2 + ch] += g * (a + (b - a) * frac);
      }
      c.frame += step;
    }
    c.gain = to;
  }
  for (int k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

int Mixer::soundingCount() const {
  return static_cast<int>(
      std::count_if(m_Cursors.begin(), m_Cursors.end(), [](const Cursor& c) { return !c.finished; }));
}

}  // namespace engine
