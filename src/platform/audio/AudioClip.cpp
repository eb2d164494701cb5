/*
 * Builds immutable clips from raw samples or WAV data and writes them back as 16-bit PCM. LoadWav
 * reads a file whole and hands the bytes to FromWavBytes, which walks the chunks and turns the
 * samples into floats; SaveWav writes the bytes that ToWavBytes lays out. FromSamples and
 * FromWavBytes check the format and clamp to [-1, 1] before they construct a clip, since the
 * constructor does neither. A failed read gives a null pointer with a reason, while FromSamples
 * logs and returns an empty clip.
 */
#include "audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels)
    : m_Name(std::move(name)), m_Samples(std::move(samples)), m_Frequency(frequency), m_Channels(channels) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                        int frequency, int channels) {
  if ((channels != 1 && channels != 2) || frequency <= 0) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(channels) + " channels at " +
               std::to_string(frequency) + " Hz is not a playable format; the clip is empty.");
    // 44100 Hz and one channel are valid values, so length() and frames() work on the empty clip
    // and give 0.
    return std::make_shared<const AudioClip>(std::move(name), std::vector<float>{}, 44100, 1);
  }
  // Only a stereo clip can have a remainder, and it is 1: five values become four, so that the
  // last frame has both channels.
  if (samples.size() % static_cast<std::size_t>(channels) != 0) samples.resize(samples.size() - 1);
  for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), frequency, channels);
}

namespace {

// Builds the little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters; the caller makes sure that four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

float DecodeSample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    std::uint32_t u = U32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about 0.992.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down copies the sign:
      // FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24) >>
                       8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
  }
}

std::shared_ptr<const AudioClip> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromWavBytes(std::string name,
                                                         std::span<const std::uint8_t> bytes,
                                                         std::string* error) {
  const std::uint8_t* b = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    return Fail(error, "not a RIFF/WAVE file");
  }
  bool haveFormat = false;
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::size_t pos = 12;
  // Each pass needs a full 8-byte chunk header, which also keeps n - body from wrapping below
  // zero. Unknown chunks are skipped, and the first data chunk ends the search.
  while (pos + 8 <= n) {
    const std::uint8_t* chunk = b + pos;
    std::size_t size = U32(chunk + 4);
    std::size_t body = pos + 8;
    std::size_t available = n - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return Fail(error, "format chunk too short");
      format = U16(b + body);
      channels = U16(b + body + 2);
      rate = U32(b + body + 4);
      bits = U16(b + body + 14);
      if (format == 0xFFFE && size >= 26 && available >= 26) format = U16(b + body + 24);  // sub-format
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "data before the format chunk");
      const bool isFloat = format == 3;
      if (format != 1 && format != 3)
        return Fail(error, "compressed WAV (format " + std::to_string(format) + ")");
      if (isFloat && bits != 32) return Fail(error, "float samples of " + std::to_string(bits) + " bits");
      if (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Fail(error, std::to_string(bits) + "-bit samples");
      }
      if (channels < 1) return Fail(error, "no channels");
      if (rate == 0 || rate > 384000) return Fail(error, "sample rate " + std::to_string(rate));
      // Writers that stream leave the size open (0 or 0xFFFFFFFF): take what the file holds.
      if (size == 0 || size > available) size = available;
      // The checks above make this at least 1, so the division is defined. For 16-bit stereo it is
      // 4: ten data bytes give two frames and the last two bytes are ignored.
      const std::size_t frameBytes = static_cast<std::size_t>(bits / 8) * channels;
      const std::size_t frames = size / frameBytes;
      const int outChannels = channels == 1 ? 1 : 2;
      std::vector<float> samples;
      samples.reserve(frames * outChannels);
      for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* p = b + body + f * frameBytes;
        // Only the first two channels of a frame are read; frameBytes steps over the others.
        for (int c = 0; c < outChannels; ++c) {
          samples.push_back(std::clamp(DecodeSample(p + c * (bits / 8), bits, isFloat), -1.0f, 1.0f));
        }
      }
      return std::make_shared<const AudioClip>(std::move(name), std::move(samples), static_cast<int>(rate),
                                               outChannels);
    }
    // Chunks are padded to an even length, so a 5-byte body takes 6 bytes.
    pos = body + size + (size & 1);
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("AudioClip: cannot open '" + path + "'.");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto clip = FromWavBytes(std::filesystem::path(path).stem().string(), bytes, &error);
  if (!clip) Log::Error("AudioClip: '" + path + "' cannot be read: " + error + ".");
  return clip;
}

std::vector<std::uint8_t> AudioClip::ToWavBytes() const {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(m_Samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The size after RIFF leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. For 100 stereo frames dataBytes is 400, this field 436 and the whole
  // output 444 bytes.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint16_t>(m_Channels));
  PutU32(out, static_cast<std::uint32_t>(m_Frequency));
  PutU32(out, static_cast<std::uint32_t>(m_Frequency * m_Channels * 2));
  PutU16(out, static_cast<std::uint16_t>(m_Channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  // 1.0 scales to 32768, one more than 16 bits can hold, and without the clamp would wrap to
  // -32768; it is stored as 32767.
  for (float s : m_Samples) {
    // The inverse of reading (value / 32768), so a clip survives a save and load.
    long v = std::clamp(std::lround(s * 32768.0f), -32768L, 32767L);
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

bool AudioClip::SaveWav(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    Log::Error("AudioClip: cannot write '" + path + "'.");
    return false;
  }
  auto bytes = ToWavBytes();
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace engine
