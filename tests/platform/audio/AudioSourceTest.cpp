/*
 * Plays audio sources inside a whole engine world that is stepped by hand, and checks when they
 * sound, when they stop and what reaches the audio device. A test makes its sources through the
 * fixture, starts them, runs frames, and then reads either the source's own state or the last mix
 * snapshot held by the silent device. Durations are counted in frames of 1/60 s, so half a second
 * of clip is 30 frames. The listener's volume and pause are static, so they carry over from one
 * test to the next unless the fixture resets them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/Mixer.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// A clip of exactly `seconds` at 1000 Hz holding a constant level.
AudioClipPtr Constant(double seconds, float level = 0.5f, std::string name = "tone") {
  // Adding 0.5 before the cast rounds to the nearest count, so a product that lands just below a
  // whole number does not lose a sample; 0.25 s gives 250.5 and thus 250 samples.
  return AudioClip::FromSamples(
      std::move(name), std::vector<float>(static_cast<std::size_t>(seconds * 1000.0 + 0.5), level), 1000);
}

struct AudioSourceTest : ::testing::Test {
  World world;  // manual clock: 60 frames per second
  test::LogCapture logs;

  void SetUp() override {
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPause(false);
    // This limits the console only. The capture must still receive what the tests provoke, since
    // one of them counts four messages.
    Log::SetConsoleLevel(LogLevel::Error);
  }
  void TearDown() override {
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPause(false);
  }

  // Clears playOnAwake so that a later activation does not start the clip by itself. The object
  // belongs to the world, so the returned reference is good only until that object is destroyed.
  AudioSource& MakeSource(AudioClipPtr clip, const std::string& name = "speaker") {
    GameObject& go = world.CreateObject(name);
    auto& source = go.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.SetClip(std::move(clip));
    return source;
  }

  // Frames until the source stops (at most `limit`).
  int FramesUntilSilent(const AudioSource& s, int limit = 1000) {
    // A source that never stops yields `limit`, so the test fails on a wrong count instead of
    // hanging. One that is already silent yields 0.
    int frames = 0;
    while (s.isPlaying() && frames < limit) {
      world.Frame();
      ++frames;
    }
    return frames;
  }

  const SilentAudioDevice& Silent() {
    // The reference form of dynamic_cast throws std::bad_cast if the world runs another kind of
    // device.
    return dynamic_cast<const SilentAudioDevice&>(world.System<AudioSystem>().device());
  }
};

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthDividedByPitch) {
  struct Case {
    float pitch;
    int frames;  // at 60 frames per second, for a one-second clip
  };
  for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}, Case{3.0f, 20}}) {
    SCOPED_TRACE(c.pitch);
    AudioSource& s = MakeSource(Constant(1.0));
    s.SetPitch(c.pitch);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // The expected count is 60 divided by the pitch: 60 / 0.5 = 120, and 60 / 3 = 20.
    EXPECT_EQ(FramesUntilSilent(s), c.frames);
    world.Destroy(s.gameObject());
    // Destruction takes effect during a frame, so one is run to have the old source gone before
    // the next pitch is tried.
    world.Frame();
  }
}

TEST_F(AudioSourceTest, PlaybackFollowsRealTimeNotTheTimeScale) {
  AudioSource& s = MakeSource(Constant(0.5));
  Time::SetTimeScale(0.0f);
  s.Play();
  EXPECT_EQ(FramesUntilSilent(s), 30);
  EXPECT_EQ(world.time().time, 0.0);
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndPlaysOn) {
  AudioSource& s = MakeSource(Constant(0.5));
  s.SetLoop(true);
  s.Play();
  world.RunFrames(45);  // 0.75 s
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.25f, 1e-4f);
  s.SetLoop(false);
  // Clearing the flag lets the current pass finish: at 0.25 s of a 0.5 s clip, 15 frames are left.
  EXPECT_EQ(FramesUntilSilent(s), 15);
}

TEST_F(AudioSourceTest, MasterVolumeZeroSilencesEverySourceButKeepsTheirVolumes) {
  AudioSource& a = MakeSource(Constant(2.0), "a");
  AudioSource& b = MakeSource(Constant(2.0), "b");
  a.SetVolume(0.8f);
  b.SetVolume(0.3f);
  a.Play();
  // This source sounds through a one-shot alone, so the master volume is tested on both kinds of
  // playback.
  b.PlayOneShot(Constant(2.0), 0.5f);
  world.Frame();
  EXPECT_FLOAT_EQ(a.audibleVolume(), 0.8f);

  AudioListener::SetVolume(0.0f);
  world.Frame();
  EXPECT_EQ(a.audibleVolume(), 0.0f);
  EXPECT_EQ(b.audibleVolume(), 0.0f);
  EXPECT_FLOAT_EQ(a.volume(), 0.8f);
  EXPECT_FLOAT_EQ(b.volume(), 0.3f);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());

  // What the device gets mixes to silence.
  MixSnapshot snap = Silent().last();
  // Both voices are still sent while the master is zero; the silence comes from the master value,
  // not from dropping voices.
  ASSERT_EQ(snap.voices.size(), 2u);
  EXPECT_EQ(snap.master, 0.0f);
  Mixer mixer(1000);
  mixer.Take(snap);
  // The buffer starts at 1 so that the zeros found later prove that Render wrote all 100 stereo
  // frames.
  std::vector<float> out(200, 1.0f);
  mixer.Render(out.data(), 100);
  for (float v : out) ASSERT_EQ(v, 0.0f);

  AudioListener::SetVolume(1.0f);
  world.Frame();
  EXPECT_FLOAT_EQ(a.audibleVolume(), 0.8f);
  // The one-shot's own scale of 0.5 does not enter here: the result is the source's 0.3, not 0.15.
  EXPECT_FLOAT_EQ(b.audibleVolume(), 0.3f);
}

TEST_F(AudioSourceTest, MutedSourceIsSilentButKeepsTime) {
  AudioSource& s = MakeSource(Constant(0.5));
  s.SetMute(true);
  s.Play();
  world.Frame();
  EXPECT_EQ(s.audibleVolume(), 0.0f);
  ASSERT_EQ(Silent().last().voices.size(), 1u);
  EXPECT_EQ(Silent().last().voices[0].gain, 0.0f);
  // One of the clip's 30 frames has already been spent above.
  EXPECT_EQ(FramesUntilSilent(s), 29);
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEachEndOnTheirOwn) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.PlayOneShot(Constant(0.25));
  s.PlayOneShot(Constant(0.5));
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.oneShotCount(), 2);
  world.RunFrames(15);
  // 15 frames are 0.25 s, which ends the first one-shot and leaves the second halfway.
  EXPECT_EQ(s.oneShotCount(), 1);
  s.Play();
  world.RunFrames(15);
  EXPECT_EQ(s.oneShotCount(), 0);
  // The second one-shot has ended, but the clip started 15 frames ago and has 45 to go.
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(world.System<AudioSystem>().activeSourceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionUntilUnPause) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.Play();
  world.RunFrames(30);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  world.RunFrames(100);
  EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
  // A paused source sends no voice at all, unlike a muted one, which stays in the snapshot with
  // gain 0.
  EXPECT_TRUE(Silent().last().voices.empty());
  s.UnPause();
  EXPECT_EQ(FramesUntilSilent(s), 30);
}

TEST_F(AudioSourceTest, ListenerPauseFreezesEverySource) {
  AudioSource& s = MakeSource(Constant(0.5));
  s.Play();
  world.RunFrames(10);
  AudioListener::SetPause(true);
  world.RunFrames(100);
  // Pausing the listener leaves isPlaying true, whereas pausing the source itself turns it false.
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.audibleVolume(), 0.0f);
  AudioListener::SetPause(false);
  EXPECT_EQ(FramesUntilSilent(s), 20);
}

TEST_F(AudioSourceTest, RestartingPlaysFromTheStart) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.Play();
  world.RunFrames(40);
  s.Play();
  EXPECT_EQ(s.time(), 0.0f);
  EXPECT_EQ(FramesUntilSilent(s), 60);
}

TEST_F(AudioSourceTest, SetTimeJumpsAndAppliesToTheNextPlay) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.SetTime(0.5f);
  s.Play();
  // The position set before Play is kept, so only the second half of the clip sounds.
  EXPECT_EQ(FramesUntilSilent(s), 30);
  s.Play();
  s.SetTime(0.75f);
  EXPECT_EQ(FramesUntilSilent(s), 15);
}

TEST_F(AudioSourceTest, NewClipStopsTheOldOne) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.Play();
  s.SetClip(Constant(1.0, 0.5f, "other"));
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsAndPlayOnAwakeRestarts) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.playOnAwake = true;
  // The object was already active when playOnAwake was set, so the source has to be enabled anew
  // for the flag to act.
  s.SetEnabled(false);
  s.SetEnabled(true);
  EXPECT_TRUE(s.isPlaying());
  world.RunFrames(10);
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.gameObject().SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayingWithoutClipOrWhileInactiveWarnsAndDoesNothing) {
  AudioSource& none = MakeSource(nullptr, "empty");
  none.Play();
  none.PlayOneShot(nullptr);
  EXPECT_FALSE(none.isPlaying());
  AudioSource& off = MakeSource(Constant(1.0), "off");
  off.gameObject().SetActive(false);
  off.Play();
  off.PlayOneShot(Constant(1.0));
  EXPECT_FALSE(off.isPlaying());
  // Each of the four refused calls logs one message, in call order: entries 0 and 1 come from
  // 'empty', 2 and 3 from 'off'.
  ASSERT_EQ(logs.problems.size(), 4u);
  EXPECT_NE(logs.problems[0].find("'empty' has no clip"), std::string::npos);
  EXPECT_NE(logs.problems[2].find("'off'"), std::string::npos);
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesTheSystem) {
  AudioSource& s = MakeSource(Constant(5.0));
  s.Play();
  world.Frame();
  EXPECT_EQ(world.System<AudioSystem>().activeSourceCount(), 1);
  world.Destroy(s.gameObject());
  world.Frame();
  world.Frame();
  EXPECT_EQ(world.System<AudioSystem>().activeSourceCount(), 0);
  EXPECT_TRUE(Silent().last().voices.empty());
}

TEST_F(AudioSourceTest, ValuesAreClamped) {
  AudioSource& s = MakeSource(Constant(1.0));
  s.SetVolume(1.5f);
  s.SetPitch(-1.0f);
  AudioListener::SetVolume(-2.0f);
  EXPECT_EQ(s.volume(), 1.0f);
  EXPECT_EQ(s.pitch(), 0.0f);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  // Pitch is held within 0 to 3, so 7 becomes 3 just as -1 became 0.
  s.SetPitch(7.0f);
  EXPECT_EQ(s.pitch(), 3.0f);
}

TEST_F(AudioSourceTest, PlaysAreTraced) {
  std::ostringstream out;
  Trace::Start(out);
  AudioSource& s = MakeSource(Constant(1.0, 0.5f, "beep"), "horn");
  s.Play();
  s.Stop();
  // Tracing must end before the local stream is read and goes out of scope.
  Trace::Stop();
  std::vector<nlohmann::json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["kind"], "audio");
  EXPECT_EQ(lines[0]["event"], "play");
  EXPECT_EQ(lines[0]["clip"], "beep");
  EXPECT_EQ(lines[0]["object"], "horn");
  EXPECT_EQ(lines[1]["event"], "stop");
}

}  // namespace
