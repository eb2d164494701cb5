// The game's sounds: every named clip audible and in range, made once (also while the background
// maker runs), loops without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/Synth.h"
#include "engine/Log.h"
#include "scenes/ContentMaker.h"
#include "scenes/GameSounds.h"
#include "scenes/ShapeIcons.h"
#include "support/LogCapture.h"

using namespace engine;
using scenes::GameSounds;

namespace {

TEST(GameSoundsTest, EveryNamedSoundIsAudibleAndInRange) {
  ASSERT_GE(GameSounds::Names().size(), 15u);
  for (const std::string& name : GameSounds::Names()) {
    SCOPED_TRACE(name);
    auto clip = GameSounds::Make(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->frequency(), synth::kFrequency);
    EXPECT_GT(clip->length(), 0.01f);
    EXPECT_LT(clip->length(), 10.0f);
    float peak = 0.0f;
    double energy = 0.0;
    for (float v : clip->samples()) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::abs(v));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(energy / static_cast<double>(clip->frames()), 1e-4);
  }
}

TEST(GameSoundsTest, ClipsAreMadeOnceAndShared) {
  EXPECT_EQ(GameSounds::Make("click"), GameSounds::Make("click"));
  EXPECT_EQ(GameSounds::Music(0), GameSounds::Make("music1"));
  EXPECT_EQ(GameSounds::Music(GameSounds::MusicCount() + 1), GameSounds::Make("music2"));
  EXPECT_EQ(GameSounds::Music(-1), GameSounds::Music(GameSounds::MusicCount() - 1));
}

TEST(GameSoundsTest, WhileTheContentMakerRunsEveryThreadGetsTheOneSharedClipOfAName) {
  scenes::MakeContentInBackground();
  scenes::MakeContentInBackground();  // once per process
  const std::vector<std::string>& names = GameSounds::Names();
  constexpr int kThreads = 4;
  std::vector<std::vector<AudioClipPtr>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the names from its own end, so some ask for a clip another is making.
      for (std::size_t k = 0; k < names.size(); ++k)
        got[t].push_back(GameSounds::Make(names[t % 2 ? names.size() - 1 - k : k]));
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string& name = names[t % 2 ? names.size() - 1 - k : k];
      SCOPED_TRACE(name);
      ASSERT_TRUE(got[t][k]);
      EXPECT_EQ(got[t][k], GameSounds::Make(name));
      EXPECT_EQ(got[t][k]->name(), name);
    }
  }
  // The icons are the maker's too: one list, whoever asked first.
  EXPECT_EQ(scenes::ShapeIcons().size(), static_cast<std::size_t>(kShapeCount));
  EXPECT_EQ(&scenes::ShapeIcons(), &scenes::ShapeIcons());
}

// The bank file the build writes: read back it gives the same samples; a file cut short, of another
// version or damaged is refused with the reason and nothing of it taken.
TEST(GameSoundsTest, TheBankFileGivesBackTheSameSamplesAndADamagedOneIsRefused) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorning_sound_bank_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bank.bin").string();
  std::string error;
  ASSERT_TRUE(GameSounds::SaveBank(path, &error)) << error;
  EXPECT_TRUE(GameSounds::LoadBank(path, &error)) << error;
  // The clips are made already here, so the bank keeps them; the file holds the same samples.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& name : GameSounds::Names()) {
    const auto& samples = GameSounds::Make(name)->samples();
    SCOPED_TRACE(name);
    ASSERT_NE(samples.size(), 0u);
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 4)),
              std::string::npos);
  }

  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } damaged[] = {
      {"cut short", bytes.substr(0, bytes.size() / 2), "cut short"},
      {"another version", "VRSBANK0" + bytes.substr(8), "not a sound bank of this version"},
      {"a bad sample",
       [&] {
         std::string b = bytes;
         const float big = 7.0f;
         std::memcpy(&b[b.size() - sizeof big], &big, sizeof big);
         return b;
       }(),
       "damaged at"},
      {"bytes past the end", bytes + "x", "past its last sound"},
      {"empty", "", "not a sound bank"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << d.bytes;
    }
    error.clear();
    EXPECT_FALSE(GameSounds::LoadBank(path, &error));
    EXPECT_NE(error.find(d.reason), std::string::npos) << error;
  }
  EXPECT_FALSE(GameSounds::LoadBank((dir / "missing.bin").string(), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

// The browser's bank: the effects alone, as 16-bit samples, read back within a step of 16 bits of
// what the synthesiser made; a bank naming an unknown sound, one twice, or a form of samples it
// does not know is refused.
TEST(GameSoundsTest, TheBrowsersBankHoldsTheEffectsAsSixteenBitSamples) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorning_sound_bank16_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bank.bin").string();
  std::string error;
  ASSERT_TRUE(GameSounds::SaveBank(path, &error, {.music = false, .pcm16 = true})) << error;
  std::optional<std::vector<AudioClipPtr>> clips = GameSounds::ReadBank(path, &error);
  ASSERT_TRUE(clips) << error;
  std::vector<std::string> names;
  std::size_t samples = 0;
  for (const AudioClipPtr& clip : *clips) {
    SCOPED_TRACE(clip->name());
    names.push_back(clip->name());
    const std::vector<float>& made = GameSounds::Make(clip->name())->samples();
    ASSERT_EQ(clip->samples().size(), made.size());
    float worst = 0.0f;
    for (std::size_t i = 0; i < made.size(); ++i) worst = std::max(worst, std::abs(clip->samples()[i] - made[i]));
    EXPECT_LE(worst, 0.5f / 32767.0f + 1e-7f);
    samples += made.size();
  }
  std::vector<std::string> effects;
  for (const std::string& name : GameSounds::Names()) {
    if (name.rfind("music", 0) != 0) effects.push_back(name);
  }
  EXPECT_EQ(names, effects);
  // Two bytes a sample, and the heads.
  EXPECT_LT(std::filesystem::file_size(path), samples * 2 + 64 * effects.size());
  EXPECT_TRUE(GameSounds::LoadBank(path, &error)) << error;

  // Banks written by hand: one clip each.
  auto bank = [](const std::vector<std::pair<std::string, std::uint8_t>>& entries) {
    std::string b = "VRSBANK2";
    auto put = [&b](const auto& v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, form] : entries) {
      put(static_cast<std::uint32_t>(name.size()));
      b += name;
      put(std::int32_t{44100});
      put(std::int32_t{1});
      put(form);
      put(std::uint64_t{3});
      // Steps of -32767, +32767 and -32768 (to the lowest of 16 bits, read as -1): the high bytes,
      // then the low bytes.
      for (const char* part : {"\x80\x7f\x80", "\x01\xff\x00"}) b.append(part, 3);
    }
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;  // "" for a bank that is taken
  } cases[] = {
      {"one clip", bank({{"click", 1}}), ""},
      {"an unknown sound", bank({{"trumpet", 1}}), "unknown sound 'trumpet'"},
      {"a sound twice", bank({{"click", 1}, {"click", 1}}), "'click' twice"},
      {"an unknown form", bank({{"click", 7}}), "damaged at 'click'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    error.clear();
    clips = GameSounds::ReadBank(path, &error);
    if (*c.reason == 0) {
      ASSERT_TRUE(clips) << error;
      ASSERT_EQ(clips->size(), 1u);
      EXPECT_EQ((*clips)[0]->samples(), (std::vector<float>{-1.0f, 0.0f, -1.0f}));
    } else {
      EXPECT_FALSE(clips);
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(GameSoundsTest, LoopsJoinWithoutAStep) {
  for (const char* name : {"engine", "engine_heavy", "train", "music1", "music2", "music3", "music4"}) {
    SCOPED_TRACE(name);
    auto clip = GameSounds::Make(name);
    const auto& s = clip->samples();
    // The jump across the seam is no larger than the largest jump inside the clip.
    float largest = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest);
  }
  // Four bars of four beats at the loop's tempo.
  EXPECT_NEAR(GameSounds::Make("music1")->length(), 16 * 60.0f / 120.0f, 1e-3f);
}

TEST(GameSoundsTest, UnknownNameIsAnErrorListingTheKnownOnes) {
  Log::SetConsoleLevel(LogLevel::Error);
  test::LogCapture logs;
  EXPECT_EQ(GameSounds::Make("trumpet"), nullptr);
  logs.Stop();
  const std::string error = logs.errors.empty() ? std::string() : logs.errors.back();
  EXPECT_NE(error.find("'trumpet'"), std::string::npos);
  EXPECT_NE(error.find("click"), std::string::npos);
}

}  // namespace
