#pragma once
// A sound in memory: float samples in [-1, 1], mono or stereo (interleaved), at a sample rate of
// its own. Clips are immutable and shared (std::shared_ptr<const AudioClip>); the mixer thread
// reads them while the game holds them, so nothing may change one after it was made.
//
// Clips come from the synthesiser (audio/Synth.h) or from WAV files (LoadWav below).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // `samples` holds frames * channels values, interleaved. Channels must be 1 or 2 and the rate
  // positive; anything else yields an empty clip (length 0) and an error in the log.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                      int frequency, int channels = 1);

  // Reads a RIFF/WAVE file: PCM of 8, 16, 24 or 32 bits, or 32-bit float, with one or two
  // channels (more channels are mixed down to stereo). Returns nullptr and logs why when the file
  // is missing or not a WAV we can read. The clip is named after the file, without folder and
  // extension.
  static std::shared_ptr<const AudioClip> LoadWav(const std::string& path);
  // The same from bytes in memory; on failure `error` (when given) says why.
  static std::shared_ptr<const AudioClip> FromWavBytes(std::string name, std::span<const std::uint8_t> bytes,
                                                       std::string* error = nullptr);
  // Writes 16-bit PCM; returns false when the file cannot be written.
  bool SaveWav(const std::string& path) const;
  std::vector<std::uint8_t> ToWavBytes() const;

  const std::string& name() const { return m_Name; }
  // Seconds at pitch 1.
  float length() const { return m_Frequency > 0 ? static_cast<float>(frames()) / m_Frequency : 0.0f; }
  double lengthExact() const { return m_Frequency > 0 ? static_cast<double>(frames()) / m_Frequency : 0.0; }
  int frequency() const { return m_Frequency; }
  int channels() const { return m_Channels; }
  std::size_t frames() const { return m_Channels > 0 ? m_Samples.size() / m_Channels : 0; }
  const std::vector<float>& samples() const { return m_Samples; }
  // One channel of one frame; 0 outside the clip. A mono clip answers the same for both channels.
  float Sample(std::size_t frame, int channel) const {
    if (frame >= frames()) return 0.0f;
    return m_Samples[frame * m_Channels + (m_Channels == 2 ? channel : 0)];
  }

  AudioClip(std::string name, std::vector<float> samples, int frequency, int channels);

 private:
  std::string m_Name;
  std::vector<float> m_Samples;
  int m_Frequency = 0;
  int m_Channels = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
