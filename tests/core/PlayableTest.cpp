/*
 * Exercises the playable assets (random sounds, links, scene loads, groups of playables) along
 * with the regex and event-name assets, mostly through table-driven googletest cases. Most tests
 * run in a fixture whose world has a manual clock, so time moves only when a test runs frames. An
 * asset is fetched by name, its fields are filled in, it is played, and the effect is read from an
 * audio source, a recorder, the scene manager or the captured log. Assets, random seed, scene
 * registry, link settings and locale are process-wide, so tests set what they need and clear much
 * of it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "core/AudioPlayer.h"
#include "core/PlayAblesSO.h"
#include "core/RandomAudioDelegateSO.h"
#include "core/RateUsSO.h"
#include "core/RegexSO.h"
#include "core/RemoteEventNameSO.h"
#include "core/SceneLoaderSO.h"
#include "core/TextCase.h"
#include "core/URLLoaderSO.h"
#include "core/VibSO.h"
#include "engine/Engine.h"
#include "scene/SceneManager.h"
#include "services/Application.h"
#include "support/LogCapture.h"

using namespace Vorning;

namespace {

// The samples are a flat level because the tests never look at them; they tell clips apart by
// pointer.
engine::AudioClipPtr Tone(const std::string& name) {
  return engine::AudioClip::FromSamples(name, std::vector<float>(1000, 0.25f), 1000);
}

// Records every play.
struct Recording : PlayAbleSO<> {
  // Not owned, and Play dereferences it unchecked, so a test has to set it before the first play.
  std::vector<std::string>* log = nullptr;
  void Play() override { log->push_back(name()); }
};
struct RecordingSound : AudioPlayAbleSO {
  // Keeps the pointers as received, so a test can check both how often the sound was played and on
  // which source.
  std::vector<engine::AudioSource*> played;
  void Play(engine::AudioSource* source) override { played.push_back(source); }
};

struct PlayableTest : ::testing::Test {
  // Each frame advances the clock by 0.1 s, which is what the frame counts and expected load times
  // below are built on.
  engine::World world{std::make_unique<engine::ManualClock>(0.1)};
  test::LogCapture logs;
  PlayableTest() { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }
  ~PlayableTest() override {
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    // Assets are shared by name. Without this, the RandomSound cases would all push clips into the
    // same "Click": the second case would find 1 + 3 clips and its count of used clips would be
    // off.
    engine::Assets::Clear();
  }
  engine::AudioSource& Source(const std::string& name = "speaker") {
    auto& source = world.CreateObject(name).AddComponent<engine::AudioSource>();
    // With this off, a source that is playing was started by the asset under test and not by its
    // own start-up.
    source.playOnAwake = false;
    return source;
  }
};

// ---------------------------------------------------------------------------------------------
// RandomAudioDelegateSO: every draw within its range, in the order clip, pitch, volume.

struct SoundCase {
  const char* what;
  int clipCount;
  // The ends may be given in either order; the test sorts them before comparing.
  RangedFloat pitch;
  // Has to be written low to high, since the test compares against min and max directly.
  RangedFloat volume;
};
// googletest finds this overload by argument-dependent lookup and prints the label instead of the
// struct's raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.what; }

const SoundCase kSoundCases[] = {
    {"one clip, pitch 0.9 to 1.1", 1, {0.9f, 1.1f}, {1.0f, 1.0f}},
    {"three clips, default pitch, volume 0.5 to 0.8", 3, {1.0f, 1.0f}, {0.5f, 0.8f}},
    {"a pitch range written high to low", 2, {1.2f, 0.8f}, {0.0f, 1.0f}},
};

class RandomSound : public PlayableTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(RandomSound, DrawsStayInTheirRanges) {
  const SoundCase& c = GetParam();
  auto& sound = engine::Assets::Get<RandomAudioDelegateSO>("Click");
  for (int i = 0; i < c.clipCount; ++i) sound.clips.push_back(Tone("click" + std::to_string(i)));
  sound.pitch = c.pitch;
  sound.volume = c.volume;
  engine::AudioSource& source = Source();
  // A fixed seed makes the run repeatable, so the check that every clip comes up in 200 plays
  // cannot pass one time and fail the next.
  engine::Random::Seed(11);
  std::set<const engine::AudioClip*> used;
  // For the range written 1.2 to 0.8 this gives bounds of 0.8 and 1.2.
  const float pitchLo = std::min(c.pitch.min, c.pitch.max), pitchHi = std::max(c.pitch.min, c.pitch.max);
  for (int play = 0; play < 200; ++play) {
    sound.Play(&source);
    // The raw pointer serves only as an identity; sound.clips keeps the clips alive, so no address
    // is reused during the loop.
    used.insert(source.clip().get());
    ASSERT_GE(source.pitch(), pitchLo) << c.what;
    ASSERT_LE(source.pitch(), pitchHi) << c.what;
    ASSERT_GE(source.volume(), c.volume.min) << c.what;
    ASSERT_LE(source.volume(), c.volume.max) << c.what;
    ASSERT_TRUE(source.isPlaying()) << c.what;
  }
  EXPECT_EQ(used.size(), static_cast<std::size_t>(c.clipCount)) << "every clip comes up";

  // The same seed replays the same draws, taken in the order clip, pitch, volume.
  engine::Random::Seed(5);
  // The upper bound must be exclusive, because the index goes straight into sound.clips: with one
  // clip the only valid result is 0.
  const int index = engine::Random::Range(0, c.clipCount);
  const float pitch = c.pitch.GetRandom();
  const float volume = c.volume.GetRandom();
  // Rewinds the generator so that Play draws the same numbers as the three lines above. Swapping
  // pitch and volume inside Play would hand each the other's number and fail the checks below.
  engine::Random::Seed(5);
  sound.Play(&source);
  EXPECT_EQ(source.clip(), sound.clips[static_cast<std::size_t>(index)]);
  EXPECT_FLOAT_EQ(source.pitch(), pitch);
  EXPECT_FLOAT_EQ(source.volume(), volume);
}

INSTANTIATE_TEST_SUITE_P(Playables, RandomSound, ::testing::ValuesIn(kSoundCases));

TEST_F(PlayableTest, RandomSoundWithoutClipsLeavesTheSourceAlone) {
  RandomAudioDelegateSO sound;
  engine::AudioSource& source = Source();
  // A clip and a pitch that differ from the defaults, so any write by Play would show.
  const auto before = Tone("before");
  source.SetClip(before);
  source.SetPitch(1.3f);
  sound.Play(&source);
  EXPECT_EQ(source.clip(), before);
  EXPECT_FLOAT_EQ(source.pitch(), 1.3f);
  EXPECT_FALSE(source.isPlaying());
  // With a clip in the list, the next play can only be stopped by the null source.
  sound.clips.push_back(Tone("a"));
  sound.Play(nullptr);  // no source: a warning, nothing else
  // The count covers the whole test, so it also proves that the earlier play with no clips logged
  // no warning.
  EXPECT_EQ(logs.warnings.size(), 1u);
}

TEST(RangedFloat, BothEndsIncludedAndEqualEndsGiveThatValue) {
  engine::Random::Seed(3);
  const RangedFloat fixed{1.0f, 1.0f};
  const RangedFloat range{-0.25f, 0.25f};
  for (int i = 0; i < 1000; ++i) {
    // Compared exactly, not approximately: equal ends must return that very value with no
    // rounding.
    ASSERT_EQ(fixed.GetRandom(), 1.0f);
    const float v = range.GetRandom();
    ASSERT_GE(v, -0.25f);
    ASSERT_LE(v, 0.25f);
  }
}

// ---------------------------------------------------------------------------------------------
// AudioPlayer and PlayAblesSO.

TEST_F(PlayableTest, AudioPlayerPlaysOnItsOwnSourceEachTimeItIsShown) {
  auto& sound = engine::Assets::Get<RecordingSound>("Whoosh");
  AudioPlayer* player;
  engine::AudioSource* source;
  {
    // Both fields are set after AddComponent, yet the play on enable has to see them; the scope
    // holds the enabling back until it closes.
    engine::World::ConstructionScope scope(world);
    auto& go = world.CreateObject("popup");
    source = &go.AddComponent<engine::AudioSource>();
    player = &go.AddComponent<AudioPlayer>();
    player->m_audioDelegateSO = &sound;
    player->m_PlayOnEnable = true;
  }
  EXPECT_EQ(player->audioSource(), source);
  player->gameObject().SetActive(false);
  player->gameObject().SetActive(true);
  EXPECT_TRUE(engine::Operations::Call(*player, "Play"));
  // Three plays: when the scope closes, when the object is reactivated, and through the call by
  // name. Deactivating adds none.
  EXPECT_EQ(sound.played, (std::vector<engine::AudioSource*>{source, source, source}));

  // Without a sound asset, or without the flag, nothing plays.
  auto& quiet = world.CreateObject("quiet").AddComponent<AudioPlayer>();
  quiet.Play();
  EXPECT_EQ(quiet.audioSource(), nullptr);
  EXPECT_EQ(sound.played.size(), 3u);
}

TEST_F(PlayableTest, PlayAblesPlaysEachInListOrder) {
  std::vector<std::string> log;
  auto& a = engine::Assets::Get<Recording>("a");
  auto& b = engine::Assets::Get<Recording>("b");
  a.log = b.log = &log;
  auto& all = engine::Assets::Get<PlayAblesSO>("ClickAndLoad");
  // b is listed twice on purpose: a repeated entry is played again, not merged.
  all.m_PlayAblesSO = {&b, &a, &b};
  auto& vibrate = engine::Assets::Get<VibSO>("Vibrate");
  all.m_PlayAblesSO.push_back(&vibrate);  // a vibration: nothing in the log
  all.Play();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b"}));
  // Response lists play any playable by name.
  engine::ResponseList response;
  response.Add(&all, "Play");
  response.Invoke();
  // Three entries from the direct play plus three from the response list.
  EXPECT_EQ(log.size(), 6u);
  EXPECT_TRUE(logs.warnings.empty());
}

TEST_F(PlayableTest, LinksGoToThePlatformsOpener) {
  engine::Application::Reset();
  std::vector<std::vector<std::string>> launched;
  engine::Application::SetLinkMode(engine::LinkMode::Launch);
  // The lambda holds the local vector by reference, so this launcher must not be called after the
  // test returns.
  engine::Application::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  auto& privacy = engine::Assets::Get<URLLoaderSO>("Privacy");
  privacy.m_Url = "https://example.org/privacy?lang=en&x=1";
  auto& rate = engine::Assets::Get<RateUsSO>("RateUs");
  privacy.Play();
  rate.Play();
  const std::string store = "market://details?id=" + engine::Application::identifier();
  EXPECT_EQ(RateUsSO::StoreLink(), store);
  EXPECT_EQ(engine::Application::requestedLinks(),
            (std::vector<std::string>{"https://example.org/privacy?lang=en&x=1", store}));
  // The web page is handed to the opener as it stands.
  ASSERT_FALSE(launched.empty());
  // Only the last argument is compared, which leaves the opener command in front of it free to
  // vary.
  EXPECT_EQ(launched[0].back(), privacy.m_Url);
  engine::Application::Reset();
}

// ---------------------------------------------------------------------------------------------
// SceneLoaderSO: a real-time delay, then the load.

struct LoadCase {
  const char* what;
  float timeScale;
  float delay;
  // Counted from the start of the test and in ascending order, since the test only runs the clock
  // forwards. Both ends of a wait should fall on the 0.1 s frame grid.
  std::vector<double> playAt;  // real seconds
  // One entry per play, each being its playAt plus the delay.
  std::vector<double> loadedAt;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

// In the slow-motion case a play at 0.3 with a 1.0 s delay loads at 1.3; measured in scaled time
// it would take 4 s and load at 4.3. In the last case the second play starts while the first is
// still waiting, and must neither cancel nor replace it.
const LoadCase kLoadCases[] = {
    {"time scale 0: 1.5 s of real time", 0.0f, 1.5f, {0.0}, {1.5}},
    {"time scale 1", 1.0f, 1.5f, {0.0}, {1.5}},
    {"slow motion does not stretch it", 0.25f, 1.0f, {0.3}, {1.3}},
    {"each play loads once", 1.0f, 0.5f, {0.0, 0.2}, {0.5, 0.7}},
};

class SceneLoader : public PlayableTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneLoader, LoadsAfterTheDelay) {
  const LoadCase& c = GetParam();
  engine::SceneManager::ClearRegistry();
  engine::SceneManager::Register("Splash", [](engine::World& w) { w.CreateObject("logo"); });
  engine::SceneManager::Register("GamePlay", [](engine::World& w) { w.CreateObject("track"); });
  // Starting from another scene means the final check on the active scene proves that a load
  // happened.
  engine::SceneManager::LoadScene("Splash");
  std::vector<double> loads;
  const int id = engine::SceneManager::AddLoadedListener([&](const engine::Scene& s, engine::LoadSceneMode) {
    if (s.name == "GamePlay") loads.push_back(engine::Time::unscaledTime());
  });
  auto& loader = engine::Assets::Get<SceneLoaderSO>("ToGamePlay");
  loader.m_SceneName = "GamePlay";
  engine::Time::SetTimeScale(c.timeScale);
  const double start = engine::Time::unscaledTime();
  // Runs frames until the play is due, none for 0.0. The 1e-9 accepts a sum of 0.1 steps that
  // lands a hair short; otherwise an extra frame would run and shift the load by 0.1 s.
  for (double at : c.playAt) {
    while (engine::Time::unscaledTime() - start + 1e-9 < at) world.Frame();
    loader.Play(c.delay);
  }
  // Longer than the longest wait of 1.5 s, so a surplus load would be counted too.
  world.RunFor(3.0);
  // The listener refers to the local loads vector, so it has to go before the test ends.
  engine::SceneManager::RemoveLoadedListener(id);
  // An assert, because the loop below indexes loadedAt by the number of loads.
  ASSERT_EQ(loads.size(), c.loadedAt.size()) << c.what;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    // The delayed call runs in the first frame that has covered the delay.
    EXPECT_NEAR(loads[i] - start, c.loadedAt[i], 1e-6) << c.what;
  }
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GamePlay");
  engine::SceneManager::ClearRegistry();
}

INSTANTIATE_TEST_SUITE_P(Playables, SceneLoader, ::testing::ValuesIn(kLoadCases));

TEST_F(PlayableTest, SceneLoaderFromAResponseListWithItsDelay) {
  engine::SceneManager::ClearRegistry();
  engine::SceneManager::Register("MainMenu", [](engine::World& w) { w.CreateObject("menu"); });
  auto& loader = engine::Assets::Get<SceneLoaderSO>("ToMenu");
  loader.m_SceneName = "MainMenu";
  engine::ResponseList response;
  // The 0.5 is passed to Play as its delay.
  response.Add(&loader, "Play", 0.5f);
  response.Invoke();
  world.RunFrames(4);  // 0.4 s
  EXPECT_NE(engine::SceneManager::GetActiveScene().name, "MainMenu");
  // The fifth frame reaches 0.5 s, the first to cover the delay.
  world.RunFrames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "MainMenu");

  loader.m_SceneName = "Nowhere";  // unknown: the loader reports it, nothing changes
  loader.Play(0.0f);
  world.RunFrames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(logs.errors.size(), 1u);
  engine::SceneManager::ClearRegistry();
}

// ---------------------------------------------------------------------------------------------
// RegexSO: search semantics, anchors when written.

struct RegexCase {
  const char* pattern;
  const char* input;
  bool match;
};
void PrintTo(const RegexCase& c, std::ostream* os) { *os << "/" << c.pattern << "/ on '" << c.input << "'"; }

// "Player One" has 10 characters, space included, so it fits 3 to 12; the empty input fails
// because + needs at least one letter.
const RegexCase kRegexCases[] = {
    {"^[a-z]+$", "abc", true}, {"^[a-z]+$", "abc1", false},  // anchored: the whole input
    {"[a-z]+", "abc1", true},                                // unanchored: anywhere
    {"[a-z]+", "123", false},  {"^[a-z]+$", "ABC", false},   // case-sensitive
    {"^[a-z]+$", "", false},   {"^.{3,12}$", "Player One", true},
    {"^[a-z", "abc", false},  // invalid: an error, no match
};

class Regex : public PlayableTest, public ::testing::WithParamInterface<RegexCase> {};

TEST_P(Regex, IsMatch) {
  const RegexCase& c = GetParam();
  RegexSO regex;
  regex.m_RegexPattern = c.pattern;
  EXPECT_EQ(regex.RegexPattern(), c.pattern);
  EXPECT_EQ(regex.IsMatch(c.input), c.match);
  // Wrapped in std::string to compare text and not pointers. Another invalid pattern in the table
  // would need adding here as well.
  EXPECT_EQ(logs.errors.size(), std::string(c.pattern) == "^[a-z" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Playables, Regex, ::testing::ValuesIn(kRegexCases));

// ---------------------------------------------------------------------------------------------
// RemoteEventNameSO: lower case by the culture's rules, trimmed.

struct NameCase {
  const char* raw;
  const char* language;
  const char* name;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << "'" << c.raw << "' in '" << c.language << "'"; }

// Some literals are split because a hex escape takes in every hex digit that follows: the B of
// "Boss" or "Byte" would become part of it. The capital sigma at the end of a word becomes σ, not
// the final form ς, as letters are mapped one by one without looking at their neighbours.
const NameCase kNameCases[] = {
    {"  Level_Start \t", "en", "level_start"},
    {" Level Complete ", "en", "level complete"},  // blanks inside stay
    {"ÉCLAIR_Über_ΣΑΣ", "de", "éclair_über_σασ"},  // non-ASCII letters too
    {"\xC2\xA0"
     "Boss\xE3\x80\x80",
     "en", "boss"},                   // no-break and ideographic spaces
    {"LEVEL_IN", "tr", "level_ın"},   // Turkish dotless i
    {"\xC4\xB0NTRO", "en", "intro"},  // İ, one letter to one letter
    {"\xC4\xB0NTRO", "tr", "intro"},
    {"Bad\xFF"
     "Byte",
     "en",
     "bad\xFF"
     "byte"},  // invalid UTF-8 kept as it is
    {"   ", "en", ""},
};

class EventName : public ::testing::TestWithParam<NameCase> {};

TEST_P(EventName, LowerAndTrimmed) {
  const NameCase& c = GetParam();
  EXPECT_EQ(TrimWhiteSpace(ToLowerForCulture(c.raw, c.language)), c.name);
}

INSTANTIATE_TEST_SUITE_P(Playables, EventName, ::testing::ValuesIn(kNameCases));

TEST(EventName, NameFollowsTheCurrentCulture) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer from getenv; the optional keeps "not set"
  // apart from "set but empty".
  const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
  RemoteEventNameSO event;
  event.m_EventName = " Inter_Shown ";
  setenv("LC_ALL", "tr_TR.UTF-8", 1);
  // The same event gives two results as LC_ALL changes, so Name must not cache the first. These
  // checks are EXPECTs, so a failure still reaches the restore below.
  EXPECT_EQ(event.Name(), "ınter_shown");
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(event.Name(), "inter_shown");
  if (restore) {
    setenv("LC_ALL", restore->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
