/*
 * Tests the level choice and unlock flags kept in the preferences, the progress asset that turns a
 * stored index into a current level, and the switcher that shows one level object at a time. The
 * tests fill assets by name or build scene objects directly, call the code under test, then
 * compare its answers with the raw preference keys, the active flags and the captured errors.
 * Assets and preferences are shared beyond one world, so the fixture cleans them up around each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "levels/GameProgressSO.h"
#include "levels/LevelManager.h"
#include "levels/LevelSelection.h"
#include "prefs/Prefs.h"
#include "support/LogCapture.h"

using namespace Vorning;

namespace {

struct LevelProgressTest : ::testing::Test {
  engine::World world{std::make_unique<engine::ManualClock>(0.1)};
  test::LogCapture logs;
  LevelProgressTest() {
    // Errors are counted through the captured log. The console level is process-wide, so the
    // destructor puts it back to Info.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Prefs::Close();
  }
  ~LevelProgressTest() override {
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    engine::Assets::Clear();
    engine::Prefs::Close();
  }

  // Levels are appended, not replaced, so a test calls this once. A count of 5 gives "Level0" to
  // "Level4" in list order, and 0 leaves the list empty, which is the case that reports errors.
  GameProgressSO& Progress(int levels) {
    auto& progress = engine::Assets::Get<GameProgressSO>("Progress");
    for (int i = 0; i < levels; ++i) {
      auto& level = engine::Assets::Get<LevelSO>("Level" + std::to_string(i));
      progress.m_levels.emplace_back(&level);
    }
    return progress;
  }
};

// ---------------------------------------------------------------------------------------------
// The selection screen's preferences.

TEST_F(LevelProgressTest, TempLevelAndUnlockFlagsArePlainPreferences) {
  EXPECT_EQ(LevelSelection::tempLevel(), -1) << "absent means none";
  LevelSelection::SetTempLevel(3);
  // The default of -7 is neither the stored 3 nor the -1 that means none, so a key that was not
  // written cannot pass.
  EXPECT_EQ(engine::Prefs::GetInt("tempLevel", -7), 3);
  EXPECT_EQ(LevelSelection::tempLevel(), 3);

  EXPECT_EQ(LevelSelection::GetLevelvalue(12), 0);
  LevelSelection::SetLevelUnlocked(12, 1);
  EXPECT_EQ(engine::Prefs::GetInt("Level12", 0), 1);
  EXPECT_EQ(LevelSelection::GetLevelvalue(12), 1);
  EXPECT_FALSE(engine::Prefs::HasKey("Level1")) << "\"Level12\" is its own key, not a prefix of another";
}

// ---------------------------------------------------------------------------------------------
// The progress asset.

struct ProgressCase {
  const char* what;
  int levels;
  int stored;  // -1: absent
  int current;
  int storedAfterNext;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgressCase. Failures then show the sentence instead of raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only the parameter, because the fixture already derives from
// ::testing::Test.
class GameProgressCases : public LevelProgressTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(GameProgressCases, CurrentLevelAndNext) {
  const ProgressCase& c = GetParam();
  GameProgressSO& progress = Progress(c.levels);
  // Since -1 leaves the key out, a stored -1 cannot be a row; the negative case uses -3.
  if (c.stored != -1) engine::Prefs::SetInt("GameProgressSO_LEVEL", c.stored);

  ASSERT_NE(progress.CurrentLevel(), nullptr);
  EXPECT_EQ(progress.CurrentLevel()->name(), "Level" + std::to_string(c.current));
  progress.NextLevel();
  EXPECT_EQ(engine::Prefs::GetInt("GameProgressSO_LEVEL", -1), c.storedAfterNext);
  EXPECT_TRUE(logs.errors.empty());
}

// An index is brought into range before it is advanced. With five levels, 9 reads as 4 and the
// next is 4 + 1 = 5, which wraps to 0; -3 reads as 0, so the next is 1 and not -2.
const ProgressCase kProgressCases[] = {
    {"fresh install: the first level, then the second", 5, -1, 0, 1},
    {"the last of five wraps to the first", 5, 4, 4, 0},
    {"a middle level advances by one", 5, 2, 2, 3},
    {"a single level stays the current one", 1, 0, 0, 0},
    {"an index past a list that got shorter reads as the last level, then wraps", 5, 9, 4, 0},
    {"a negative index reads as the first level", 5, -3, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, GameProgressCases, ::testing::ValuesIn(kProgressCases));

TEST_F(LevelProgressTest, ProgressWithoutLevelsReportsAndStoresNothing) {
  GameProgressSO& progress = Progress(0);
  EXPECT_EQ(progress.CurrentLevel(), nullptr);
  progress.NextLevel();
  EXPECT_FALSE(engine::Prefs::HasKey("GameProgressSO_LEVEL"));
  EXPECT_EQ(logs.errors.size(), 2u);
}

TEST_F(LevelProgressTest, ShapesAreListedInOrderAndEveryReadStartsAtTheFirst) {
  GameProgressSO& progress = Progress(1);
  auto& runner = engine::Assets::Get<ShapeSO>("RunnerShape");
  runner.m_shapeName = "Human";
  auto& boat = engine::Assets::Get<ShapeSO>("BoatShape");
  boat.m_shapeName = "Vehicles/Boat";
  progress.m_shapes = {&runner, &boat};

  // The second pass would find four entries if Shapes() appended to an earlier result, or none if
  // it kept its position.
  for (int read = 0; read < 2; ++read) {
    const std::vector<ShapeSO*> shapes = progress.Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->ShapeName(), "Human");
    EXPECT_EQ(shapes[1]->ShapeName(), "Vehicles/Boat");
    EXPECT_EQ(shapes[0]->ShapeSprite(), nullptr);
  }

  // The level gets the reverse of the asset's order, so finding the boat first shows that the
  // level's own list is used.
  auto& level = *progress.m_levels[0];
  level.shapes = {&boat, &runner};
  EXPECT_EQ(progress.CurrentLevel()->shapes[0]->ShapeName(), "Vehicles/Boat");
}

// ---------------------------------------------------------------------------------------------
// The plain level switcher.

struct LevelManagerTest : LevelProgressTest {
  LevelManager& manager = world.CreateObject("Levels").AddComponent<LevelManager>();
  // Plain pointers for checking; the world creates the objects and the manager refers to the same
  // ones.
  std::vector<engine::GameObject*> levelObjects;
  engine::GameObject& panel = world.CreateObject("LevelPanel");
  LevelManagerTest() {
    for (int i = 0; i < 3; ++i) {
      levelObjects.push_back(&world.CreateObject("Level" + std::to_string(i)));
      manager.levels.emplace_back(levelObjects.back());
    }
    manager.LevelPanel = &panel;
  }
  std::vector<bool> Active() const {
    std::vector<bool> out;
    for (auto* level : levelObjects) out.push_back(level->activeSelf());
    return out;
  }
};

TEST_F(LevelManagerTest, ShowsTheChosenLevelAloneAndHidesThePanel) {
  levelObjects[0]->SetActive(false);
  manager.onLevelSelected(2);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(panel.activeSelf());

  // Without showing the panel again, the last check would already hold from the first selection.
  panel.SetActive(true);
  ASSERT_TRUE(engine::Operations::Call(manager, "onLevelSelected", 0)) << "wired from the level buttons";
  EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(LevelManagerTest, AnIndexOutsideTheListChangesNothing) {
  // Valid indexes are 0 to 2, so -1 and 3 sit just outside either end.
  for (int bad : {-1, 3, 40}) {
    manager.onLevelSelected(bad);
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true})) << bad;
    EXPECT_TRUE(panel.activeSelf()) << bad;
  }
  EXPECT_EQ(logs.errors.size(), 3u);
}

}  // namespace
