/*
 * Hands snapshots built by hand to a mixer and compares the rendered samples with exact values.
 * Take passes in a list of voices and a master volume; Render then writes interleaved stereo and
 * moves the voices on. Voices are matched by id between snapshots, so tests that publish twice
 * depend on the position and gain the mixer has kept. The mixer and the default clips both run at
 * 1000 Hz, so at pitch 1 one output frame is one clip frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/Mixer.h"

using namespace engine;

namespace {

AudioClipPtr Ramp(int frames, int frequency = 1000) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  // Each sample tells its own position: in a ramp of 100 frames, 0.40 can only be frame 40.
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) / frames;
  return AudioClip::FromSamples("ramp", std::move(s), frequency);
}

AudioClipPtr Level(int frames, float level, int frequency = 1000, int channels = 1) {
  return AudioClip::FromSamples(
      "level", std::vector<float>(static_cast<std::size_t>(frames * channels), level), frequency, channels);
}

struct MixerTest : ::testing::Test {
  Mixer mixer{1000};
  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
  }
  void Publish(std::vector<VoiceState> voices, float master = 1.0f) {
    MixSnapshot s{std::move(voices), master};
    // Take exchanges the contents, so `s` holds the previous snapshot afterwards and releases it
    // on return.
    mixer.Take(s);
  }
  // Frames (left channel) that carry sound.
  static int Sounding(const std::vector<float>& out) {
    int n = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) n += out[i] != 0.0f ? 1 : 0;
    return n;
  }
};

TEST_F(MixerTest, PitchAndSampleRateSetHowLongAClipSounds) {
  struct Case {
    int clipFrequency;
    float pitch;
    int sounding;  // device frames for a clip of 100 frames
  };
  for (Case c : {Case{1000, 1.0f, 100}, Case{1000, 2.0f, 50}, Case{500, 1.0f, 200}, Case{2000, 0.5f, 100}}) {
    SCOPED_TRACE(testing::Message() << c.clipFrequency << " Hz at pitch " << c.pitch);
    Mixer m(1000);
    MixSnapshot s{{{1, Level(100, 0.5f, c.clipFrequency), 0.0, c.pitch, 1.0f, false}}, 1.0f};
    m.Take(s);
    std::vector<float> out(800);
    m.Render(out.data(), 400);
    // The count is 100 * 1000 / (clip rate * pitch), so 500 Hz at pitch 1 sounds for 200 frames.
    EXPECT_EQ(Sounding(out), c.sounding);
    EXPECT_EQ(m.soundingCount(), 0);
  }
}

TEST_F(MixerTest, GainAndMasterScaleBothChannelsOfAMonoClip) {
  Publish({{1, Level(100, 0.5f), 0.0, 1.0f, 0.5f, false}}, 0.5f);
  auto out = Render(10);
  // Level, voice gain and master multiply: 0.5 * 0.5 * 0.5 = 0.125.
  for (float v : out) EXPECT_FLOAT_EQ(v, 0.125f);
}

TEST_F(MixerTest, StereoClipKeepsItsChannels) {
  std::vector<float> s;
  for (int i = 0; i < 50; ++i) {
    s.push_back(0.25f);
    s.push_back(-0.5f);
  }
  Publish({{1, AudioClip::FromSamples("lr", s, 1000, 2), 0.0, 1.0f, 1.0f, false}});
  auto out = Render(4);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
}

TEST_F(MixerTest, SameVoiceInANewerSnapshotKeepsItsPlace) {
  auto ramp = Ramp(100);
  Publish({{7, ramp, 0.0, 1.0f, 1.0f, false}});
  Render(40);
  // The game thread publishes an older position; the mixer keeps its own.
  Publish({{7, ramp, 0.1, 1.0f, 1.0f, false}});
  auto out = Render(1);
  // Forty frames have been rendered, so the next is sample 40 of 100; the position in the second
  // snapshot is not used for a known id.
  EXPECT_FLOAT_EQ(out[0], 0.40f);
}

TEST_F(MixerTest, NewVoiceStartsAtThePublishedPosition) {
  Publish({{3, Ramp(100), 0.05, 1.0f, 1.0f, false}});
  auto out = Render(1);
  // 0.05 s at 1000 Hz is frame 50, whose value is 50 / 100.
  EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST_F(MixerTest, VoiceLeftOutOfASnapshotFallsSilent) {
  Publish({{1, Level(1000, 0.5f), 0.0, 1.0f, 1.0f, false}});
  Render(10);
  Publish({});
  EXPECT_EQ(Sounding(Render(10)), 0);
}

TEST_F(MixerTest, LoopingVoiceWrapsWithoutEnding) {
  Publish({{1, Ramp(10), 0.0, 1.0f, 1.0f, true}});
  auto out = Render(25);
  // Frame 12 of a 10-frame loop is sample 2, or 0.2; the index is doubled because the output is
  // interleaved.
  EXPECT_FLOAT_EQ(out[2 * 12], 0.2f);
  EXPECT_EQ(mixer.soundingCount(), 1);
}

TEST_F(MixerTest, GainChangeIsRampedOverOneBlock) {
  auto clip = Level(1000, 1.0f);
  Publish({{1, clip, 0.0, 1.0f, 0.0f, false}});
  Render(10);
  Publish({{1, clip, 0.0, 1.0f, 1.0f, false}});
  auto out = Render(10);
  // Going from 0 to 1 over 10 frames adds 0.1 per frame, so the first frame already has 0.1 and
  // the tenth, at index 18, has the full gain.
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[18], 1.0f);
  EXPECT_FLOAT_EQ(Render(1)[0], 1.0f);
}

TEST_F(MixerTest, SumIsClampedAndSilentPitchIsSkipped) {
  auto clip = Level(100, 0.8f);
  Publish({{1, clip, 0.0, 1.0f, 1.0f, false},
           {2, clip, 0.0, 1.0f, 1.0f, false},
           {3, clip, 0.0, 0.0f, 1.0f, false}});
  auto out = Render(5);
  // Two voices of 0.8 add up to 1.6, which is cut to 1.
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST_F(MixerTest, TakeHandsBackTheReplacedSnapshot) {
  auto clip = Level(10, 0.1f);
  MixSnapshot first{{{1, clip, 0.0, 1.0f, 1.0f, false}}, 1.0f};
  mixer.Take(first);
  // The mixer held nothing yet, so what comes back is empty. The second Take returns the first
  // snapshot's voice, and with it the reference to the clip.
  EXPECT_TRUE(first.voices.empty());
  MixSnapshot second{{}, 1.0f};
  mixer.Take(second);
  ASSERT_EQ(second.voices.size(), 1u);
  EXPECT_EQ(second.voices[0].clip, clip);
}

}  // namespace
