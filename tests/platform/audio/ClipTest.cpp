/*
 * Checks how clips are decoded from WAV bytes and saved back, how the synthesiser fills its
 * buffer, and that an SDL device can be opened, fed and closed. The WAV tests append chunks to a
 * byte vector, let Done put the RIFF header in front, and hand the result to the decoder, which
 * gives back either a clip or an error text. One round trip goes through a real file in the
 * temporary directory. The device test turns synthesised samples into a clip and publishes it as
 * voices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioDevice.h"
#include "audio/Synth.h"
#include "engine/Log.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Builds a WAV file byte by byte, so that each test states the header it means.
struct WavBuilder {
  std::vector<std::uint8_t> b;
  void Tag(const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  }
  void U32(std::uint32_t v) {
    // WAV numbers are little-endian, so the low byte goes first: 16 is written as 16, 0, 0, 0.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Format(int format, int channels, int rate, int bits) {
    Tag("fmt ");
    U32(16);
    U16(static_cast<std::uint16_t>(format));
    U16(static_cast<std::uint16_t>(channels));
    U32(static_cast<std::uint32_t>(rate));
    // The byte rate and the frame size below are derived, so the header stays consistent: 22050
    // Hz, 2 channels and 16 bits give 88200 bytes per second and 4 bytes per frame.
    U32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    U16(static_cast<std::uint16_t>(channels * bits / 8));
    U16(static_cast<std::uint16_t>(bits));
  }
  // A nonzero `declared` replaces the true size in the header, which lets a test state a size that
  // the payload does not have. Zero means the real size. No pad byte is added after an odd
  // payload.
  void Data(const std::vector<std::uint8_t>& payload, std::uint32_t declared = 0) {
    Tag("data");
    U32(declared ? declared : static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
  }
  std::vector<std::uint8_t> Done() {
    WavBuilder head;
    head.Tag("RIFF");
    // The RIFF size counts everything after itself: the chunks plus the four bytes of the WAVE
    // tag.
    head.U32(static_cast<std::uint32_t>(b.size() + 4));
    head.Tag("WAVE");
    head.b.insert(head.b.end(), b.begin(), b.end());
    return head.b;
  }
};

TEST(WavTest, SampleFormatsDecodeToTheSameLevels) {
  struct Case {
    const char* what;
    int format, bits;
    std::vector<std::uint8_t> payload;  // two samples: half scale up, then full scale down
  };
  float half = 0.5f;
  std::uint32_t halfBits;
  // Copying the bytes exposes the float's bit pattern without breaking the aliasing rules; the
  // table then splits it into bytes, lowest first.
  std::memcpy(&halfBits, &half, 4);
  // 8-bit WAV samples are unsigned around 128, so 192 reads as (192 - 128) / 128 = 0.5. The wider
  // integer formats are signed, so at 16 bits 0x4000 / 32768 gives the same 0.5.
  const Case cases[] = {
      {"8-bit", 1, 8, {192, 0}},
      {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0x80}},
      {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0x80}},
      {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0x80}},
      {"float",
       3,
       32,
       {static_cast<std::uint8_t>(halfBits), static_cast<std::uint8_t>(halfBits >> 8),
        static_cast<std::uint8_t>(halfBits >> 16), static_cast<std::uint8_t>(halfBits >> 24), 0, 0, 0x80,
        0xBF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavBuilder w;
    w.Format(c.format, 1, 8000, c.bits);
    w.Data(c.payload);
    std::string error;
    auto clip = AudioClip::FromWavBytes("x", w.Done(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency(), 8000);
    ASSERT_EQ(clip->frames(), 2u);
    EXPECT_NEAR(clip->Sample(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(clip->Sample(1, 0), -1.0f, 1e-6f);
  }
}

TEST(WavTest, UnreadableFilesSayWhy) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  // Builds a proper RIFF container whose one fault is chosen by the arguments: an unsupported
  // format, or a chunk left out.
  auto make = [](int format, int bits, bool withFormat, bool withData) {
    WavBuilder w;
    if (withFormat) w.Format(format, 1, 8000, bits);
    if (withData) w.Data({0, 0, 0, 0});
    return w.Done();
  };
  const Case cases[] = {
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
      {"empty", {}, "not a RIFF/WAVE file"},
      {"compressed", make(2, 4, true, true), "compressed WAV (format 2)"},
      {"12-bit", make(1, 12, true, true), "12-bit samples"},
      {"64-bit float", make(3, 64, true, true), "float samples of 64 bits"},
      {"no format", make(1, 16, false, true), "data before the format chunk"},
      {"no data", make(1, 16, true, false), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // Failure is reported twice over, by a null clip and by the exact text in `error`.
    EXPECT_EQ(AudioClip::FromWavBytes("x", c.bytes, &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

TEST(WavTest, StereoExtraChunksAndAnOpenDataSizeAreRead) {
  WavBuilder w;
  w.Tag("LIST");  // an odd-sized chunk before the format, padded to even
  // The size says 3 although 4 bytes follow, because the pad byte is not counted. A reader that
  // skipped only 3 would look for the next tag one byte too early.
  w.U32(3);
  w.b.insert(w.b.end(), {'a', 'b', 'c', 0});
  w.Format(1, 2, 22050, 16);
  // A streaming writer's open size: the file ends after one and a half frames.
  w.Data({0x00, 0x40, 0x00, 0xC0, 0x00, 0x20}, 0xFFFFFFFF);
  std::string error;
  auto clip = AudioClip::FromWavBytes("x", w.Done(), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  // A frame takes 4 bytes, so the 6 bytes present hold one whole frame and the odd sample is
  // dropped.
  ASSERT_EQ(clip->frames(), 1u);
  EXPECT_FLOAT_EQ(clip->Sample(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(clip->Sample(0, 1), -0.5f);
}

TEST(WavTest, SavedClipLoadsBackWithItsNameRateAndSamples) {
  std::vector<float> s;
  for (int i = 0; i < 200; ++i) s.push_back(std::sin(i * 0.1f) * 0.9f);
  auto clip = AudioClip::FromSamples("wave", s, 22050, 2);
  auto path = std::filesystem::temp_directory_path() / "vr_audio_roundtrip.wav";
  ASSERT_TRUE(clip->SaveWav(path.string()));
  auto back = AudioClip::LoadWav(path.string());
  // The file is removed before the checks, so a failed assertion does not leave it behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back);
  // The name comes from the file name without its extension; the original "wave" is not stored.
  EXPECT_EQ(back->name(), "vr_audio_roundtrip");
  EXPECT_EQ(back->frequency(), 22050);
  EXPECT_EQ(back->channels(), 2);
  ASSERT_EQ(back->samples().size(), s.size());
  for (std::size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(back->samples()[i], s[i], 1.0f / 32767.0f);
  // The 200 interleaved values are 100 stereo frames, and the length counts frames.
  EXPECT_FLOAT_EQ(back->length(), 100.0f / 22050.0f);
}

TEST(WavTest, MissingFileAndBadFormatAreErrors) {
  Log::SetConsoleLevel(LogLevel::Error);
  test::LogCapture logs;
  EXPECT_EQ(AudioClip::LoadWav("/nonexistent/nothing.wav"), nullptr);
  // Six channels are refused with an error, yet the result is an empty clip, not null as for the
  // missing file, so its members can still be called.
  auto empty = AudioClip::FromSamples("bad", {0.1f, 0.2f}, 44100, 6);
  logs.Stop();
  ASSERT_EQ(logs.errors.size(), 2u);
  EXPECT_NE(logs.errors[0].find("cannot open '/nonexistent/nothing.wav'"), std::string::npos);
  EXPECT_EQ(empty->frames(), 0u);
  EXPECT_EQ(empty->length(), 0.0f);
}

// The synthesiser's buffer: what a note leaves past the end of a loop comes back at its start (so
// the loop has no seam); past the end of a one-shot it is dropped.
TEST(SynthTest, LoopsWrapWhatRunsPastTheEndAndOneShotsDropIt) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "one-shot");
    synth::Buffer b(0.1, loop);
    const std::size_t n = b.samples().size();
    // The note starts at 0.09 s and lasts 0.02 s in a buffer of 0.1 s, so its second half runs
    // past the end. The head measured below is a twentieth of the buffer, 0.005 s, and lies wholly
    // inside the wrapped part.
    b.Note(0.09, 0.02, synth::Wave::Square, 441.0, 1.0, 0.0, 0.0);
    float head = 0.0f;
    for (std::size_t i = 0; i < n / 20; ++i) head = std::max(head, std::abs(b.samples()[i]));
    if (loop) {
      EXPECT_GT(head, 0.5f);
    } else {
      EXPECT_EQ(head, 0.0f);
    }
    EXPECT_EQ(b.samples().size(), n);
  }
}

// SDL's dummy driver stands in for a sound card: opening, publishing while its thread mixes, and
// closing must be clean. Nothing here depends on how often the callback ran.
TEST(SdlAudioDeviceTest, OpensPublishesAndClosesOnTheDummyDriver) {
  // The driver must be chosen before the device is opened, and the final 1 replaces a value
  // already in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = OpenSdlAudioDevice(&error);
  if (!device) GTEST_SKIP() << "no SDL audio: " << error;
  EXPECT_TRUE(device->audible());
  EXPECT_STREQ(device->name(), "sdl");
  synth::Buffer pop(0.14);
  pop.Note(0.0, 0.14, synth::Wave::Sine, 300.0, 1.0, 0.002, 0.035);
  auto clip = AudioClip::FromSamples("pop", std::move(pop).Normalised(0.85f), synth::kFrequency, 1);
  for (int i = 0; i < 50; ++i) {
    MixSnapshot s;
    s.voices.push_back({1, clip, 0.0, 1.0f, 1.0f, false});
    // Voice 1 keeps its id through all 50 snapshots, while this looping one gets a new id each
    // time, from 2 to 51, so every publish both adds a voice and drops one.
    s.voices.push_back({static_cast<std::uint64_t>(2 + i), clip, 0.0, 2.0f, 0.5f, true});
    device->Publish(std::move(s));
  }
  // The device is closed explicitly, while the last snapshot's looping voice may still be
  // sounding.
  device.reset();
}

}  // namespace
