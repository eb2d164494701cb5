/*
 * Checks which level a manager plays, given the stored progress and an optional one-time pick, and
 * what finishing that level writes back. Scene creates inactive level objects and the manager in
 * one construction scope; when it returns, the level is chosen and announced, so a test must fill
 * the store before calling it. The fixture listens on the shared channels for titles and
 * completions and captures log lines. NextLevel then drives the finish. Most picking rules sit in
 * one table, each row run in a fresh fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "core/EventChannels.h"
#include "engine/Engine.h"
#include "levels/Demo_LevelManager.h"
#include "levels/LevelSelection.h"
#include "prefs/Prefs.h"
#include "race/Level.h"
#include "race/VornButtons.h"
#include "support/LogCapture.h"

namespace {

// On a level object: the index its Level component holds when the level is enabled.
struct IndexProbe : engine::Component {
  // Stays empty until the level is enabled, so a level that was not picked differs from one that
  // saw index 0.
  std::optional<int> seenOnEnable;
  // Needs a Level on the same object; Scene adds that one first.
  void OnEnable() override { seenOnEnable = GetComponent<Level>()->levelIdx; }
};

struct Counter {
  int raised = 0;
  void OnRaised() { ++raised; }
};

struct DemoLevelManagerTest : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>(0.1)};
  test::LogCapture logs;
  Vorning::StringEventChannelSO& title = engine::Assets::Get<Vorning::StringEventChannelSO>("LevelTitle");
  Vorning::VoidEventChannelSO& complete = engine::Assets::Get<Vorning::VoidEventChannelSO>("LevelComplete");
  std::vector<std::string> titles;
  int completions = 0;
  std::vector<engine::GameObject*> levelObjects;
  std::vector<engine::AudioClipPtr> clips;
  VornButtons* buttons = nullptr;

  DemoLevelManagerTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Prefs::Close();
    // Subscribed before any manager exists, because the title is announced while Scene is still
    // building.
    title.Subscribe(Vorning::Handler<std::string>([this](const std::string& t) { titles.push_back(t); }));
    complete.OnEventRaised += Vorning::Handler<>([this] { ++completions; });
    for (int i = 0; i < 3; ++i) {
      clips.push_back(
          engine::AudioClip::FromSamples("music" + std::to_string(i), std::vector<float>(4000, 0.1f), 1000));
    }
    engine::GameObject& screen = world.CreateObject("ShapeButtons");
    screen.SetActive(false);
    buttons = &screen.AddComponent<VornButtons>();
  }
  ~DemoLevelManagerTest() override {
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    engine::Assets::Clear();
    engine::Prefs::Close();
  }

  // The game scene: `count` level objects (inactive until the manager picks one) and the manager,
  // built together.
  Demo_LevelManager& Scene(int count, int clipCount = 3) {
    // Closes on return, after the manager's levels, channels and clips are assigned, so the
    // manager starts with all of them in place.
    engine::World::ConstructionScope scope(world);
    for (int i = 0; i < count; ++i) {
      engine::GameObject& level = world.CreateObject("Level" + std::to_string(i));
      // Switched off before the components are added, so the probe's OnEnable waits until the
      // manager enables the level.
      level.SetActive(false);
      level.AddComponent<Level>().vornButtons = buttons;
      level.AddComponent<IndexProbe>();
      levelObjects.push_back(&level);
    }
    engine::GameObject& go = world.CreateObject("LevelManager");
    auto& music = go.AddComponent<engine::AudioSource>();
    // With this off, a playing source shows that the manager started the music itself.
    music.playOnAwake = false;
    auto& manager = go.AddComponent<Demo_LevelManager>();
    // Keeps the order of levelObjects, so an index into the manager's list and an index from
    // ActiveLevels mean the same level.
    for (auto* level : levelObjects) manager.levels.emplace_back(level);
    manager.m_CurrentLevelTxtEvent = &title;
    manager.m_OnLevelComplete = &complete;
    // clipCount may be at most 3, the number of clips the constructor makes; more would run past
    // the end of the vector.
    manager.m_BgClips.assign(clips.begin(), clips.begin() + clipCount);
    return manager;
  }

  // Returns every active index, so comparing with a one-element list checks both that the right
  // level is on and that no other is.
  std::vector<int> ActiveLevels() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < levelObjects.size(); ++i) {
      if (levelObjects[i]->activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
};

TEST_F(DemoLevelManagerTest, FreshInstallPlaysTheFirstLevelAndCompletesItOnce) {
  Demo_LevelManager& manager = Scene(10);

  EXPECT_EQ(manager.currLevel, 0);
  EXPECT_EQ(ActiveLevels(), std::vector<int>{0}) << "that level alone";
  // Titles count from 1 while indices count from 0.
  EXPECT_EQ(titles, std::vector<std::string>{"LEVEL 1"});
  EXPECT_EQ(engine::Prefs::GetInt("Level0", 0), 1) << "unlocked";
  EXPECT_EQ(levelObjects[0]->GetComponent<IndexProbe>()->seenOnEnable, 0)
      << "the index is written before enabling";
  EXPECT_EQ(buttons->Shape1Index, 0) << "the level reached its buttons";
  ASSERT_NE(manager.m_AudioSource.Get(), nullptr);
  EXPECT_EQ(manager.m_AudioSource->clip(), clips[0]);
  EXPECT_TRUE(manager.m_AudioSource->isPlaying());

  manager.NextLevel();
  // Level 0 of 10 is finished, so the stored progress moves from nothing to 1.
  EXPECT_EQ(engine::Prefs::GetInt("Demo_Levels", -1), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(manager.canGoNextLevel);
  // Calls the same method through its name. The manager has already finished its level, so the
  // progress stays at 1 instead of going to 2 and no second completion is raised.
  ASSERT_TRUE(engine::Operations::Call(manager, "NextLevel")) << "wired by name too";
  EXPECT_EQ(engine::Prefs::GetInt("Demo_Levels", -1), 1) << "once per manager";
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(logs.warnings.empty());
}

struct PickCase {
  const char* what;
  int levels;
  std::optional<int> stored;  // "Demo_Levels"; none: absent
  std::optional<int> picked;  // "tempLevel"; none: absent
  int played;
  int storedAfterFinish;
  int pickedAfter;  // "tempLevel" after the manager was created (-1 read when absent): a pick is used once
  bool warns;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.what; }

// Adds parameters to the existing plain fixture, so the table tests share Scene and the recorders
// with the TEST_F tests.
class PickCases : public DemoLevelManagerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickCases, PlayTheRightLevelAndAdvanceTheProgressOnlyFromTheFurthest) {
  const PickCase& c = GetParam();
  // An absent value leaves its key unwritten, which is a different start from storing a number
  // such as -1.
  if (c.stored) engine::Prefs::SetInt("Demo_Levels", *c.stored);
  if (c.picked) engine::Prefs::SetInt("tempLevel", *c.picked);

  Demo_LevelManager& manager = Scene(c.levels);
  EXPECT_EQ(manager.currLevel, c.played);
  EXPECT_EQ(ActiveLevels(), std::vector<int>{c.played});
  EXPECT_EQ(titles, std::vector<std::string>{"LEVEL " + std::to_string(c.played + 1)});
  EXPECT_EQ(engine::Prefs::GetInt("Level" + std::to_string(c.played), 0), 1);
  // Read before the finish: a pick is used up when the manager starts, not when the level ends.
  EXPECT_EQ(LevelSelection::tempLevel(), c.pickedAfter);
  EXPECT_EQ(!logs.warnings.empty(), c.warns);

  manager.NextLevel();
  // The fallback of -100 matches no expected value in the table, so a missing key cannot pass as a
  // correct result.
  EXPECT_EQ(engine::Prefs::GetInt("Demo_Levels", -100), c.storedAfterFinish);
  EXPECT_EQ(completions, 1);
}

// Columns follow the fields of PickCase. With 10 levels, finishing 9 gives 10, which wraps to 0. A
// stored 15 with 12 levels is played as 11, and finishing that wraps to 0 as well. A replay of 3
// with 7 stored leaves 7, while picking 7 itself moves on to 8. A pick of 20 out of 12 falls back
// to the stored 5 and warns.
const PickCase kPickCases[] = {
    {"the furthest level advances", 10, 4, std::nullopt, 4, 5, -1, false},
    {"finishing the last level wraps to the first", 10, 9, std::nullopt, 9, 0, -1, false},
    {"a replayed earlier level leaves the progress", 10, 7, 3, 3, 7, -1, false},
    {"picking the furthest level itself advances it", 10, 7, 7, 7, 8, -1, false},
    {"a stored level past a list that got shorter plays the last one, then wraps", 12, 15, std::nullopt, 11,
     0, -1, true},
    {"a negative stored level plays the first", 12, -3, std::nullopt, 0, 1, -1, true},
    {"a picked level that does not exist is dropped", 12, 5, 20, 5, 6, -1, true},
    {"a negative picked level other than none is dropped", 12, 2, -5, 2, 3, -1, true},
};
INSTANTIATE_TEST_SUITE_P(Table, PickCases, ::testing::ValuesIn(kPickCases));

TEST_F(DemoLevelManagerTest, MusicIsTheLevelsClipModuloTheClips) {
  engine::Prefs::SetInt("Demo_Levels", 4);
  Demo_LevelManager& manager = Scene(10, 3);
  // Level 4 with 3 clips gives 4 % 3 = 1.
  EXPECT_EQ(manager.m_AudioSource->clip(), clips[1]);
}

TEST_F(DemoLevelManagerTest, WithoutLevelObjectsNothingPlaysAndFinishingStoresNothing) {
  Demo_LevelManager& manager = Scene(0);
  EXPECT_TRUE(titles.empty());
  EXPECT_FALSE(logs.errors.empty());
  manager.NextLevel();
  // Asks for the key itself, since a number read back could not show that nothing was written.
  EXPECT_FALSE(engine::Prefs::HasKey("Demo_Levels"));
  EXPECT_EQ(completions, 1) << "the level-complete flow still runs";
}

TEST_F(DemoLevelManagerTest, ASecondManagerLeavesTheFirstInCharge) {
  Demo_LevelManager& first = Scene(3);
  {
    engine::World::ConstructionScope scope(world);
    auto& second = world.CreateObject("LevelManager2").AddComponent<Demo_LevelManager>();
    // Shares the title channel with the first manager, so an announcement from this one would show
    // up as a second entry in titles.
    second.m_CurrentLevelTxtEvent = &title;
  }
  EXPECT_EQ(Demo_LevelManager::Instance(), &first);
  EXPECT_EQ(titles.size(), 1u) << "the second one announces nothing";
}

}  // namespace
