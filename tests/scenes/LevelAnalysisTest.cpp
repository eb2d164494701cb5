#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/LevelAnalysis.h"
#include "scenes/LevelData.h"
#include "scenes/Tuning.h"

using namespace scenes;

namespace {

// The shipped tuning: the runner 7, the car 14, the tank 8, the boat 0.25 a frame (15 a second),
// the balloon 7.5, the glider suit 12.
Tuning ShippedTuning() {
  Loaded<Tuning> t = LoadTuningFile(std::string(VORNING_SOURCE_ASSETS) + "/tuning.json");
  EXPECT_TRUE(t) << t.error;
  return t ? *t.value : Tuning{};
}

LevelData Level(const std::string& shapes, const std::string& track) {
  Loaded<LevelData> level = ParseLevel(
      R"({"name": "t", "music": "music1", "shapes": [)" + shapes + R"(], "track": [)" + track + "]}",
      "t.json");
  EXPECT_TRUE(level) << level.error;
  return level ? *level.value : LevelData{};
}

struct Crossing {
  const char* what;
  std::string stretch;
  Shapes shape;
  double seconds;  // kNoCrossing: it cannot cross
};
void PrintTo(const Crossing& c, std::ostream* os) { *os << c.what; }

class Crossings : public ::testing::TestWithParam<Crossing> {};

// The motion rules of the shapes, one stretch at a time.
TEST_P(Crossings, FollowTheShapesMotionRules) {
  const Crossing& c = GetParam();
  // What the level offers does not change how a shape crosses; these three make every case valid.
  const LevelData level = Level(R"("Human", "Tank", "AirPlane")", c.stretch);
  ASSERT_EQ(level.track.size(), 1u);
  const double got = CrossingSeconds(level.track[0], c.shape, ShippedTuning());
  if (c.seconds == kNoCrossing) {
    EXPECT_EQ(got, kNoCrossing);
  } else {
    EXPECT_NEAR(got, c.seconds, 1e-3);
  }
}

const Crossing kCrossings[] = {
    {"the runner on flat ground", R"({"terrain": "Untagged", "length": 70})", Shapes::Human, 10.0},
    {"the car on flat ground", R"({"terrain": "Untagged", "length": 70})", Shapes::Car, 5.0},
    {"the runner climbs stairs at half its speed", R"({"terrain": "StairSlope", "length": 7, "rise": 5})",
     Shapes::Human, 2.0},
    {"the car stops at stairs", R"({"terrain": "StairSlope", "length": 7, "rise": 5})", Shapes::Car,
     kNoCrossing},
    {"the boat on water", R"({"terrain": "Water", "length": 90})", Shapes::Boat, 6.0},
    {"the boat stops on land", R"({"terrain": "Untagged", "length": 10})", Shapes::Boat, kNoCrossing},
    {"the car crawls on water at a tenth", R"({"terrain": "Water", "length": 14})", Shapes::Car, 10.0},
    {"the runner wades at two thirds", R"({"terrain": "Water", "length": 14})", Shapes::Human, 3.0},
    {"the runner climbs a wall at two thirds and hops over",
     R"({"terrain": "Cliff", "length": 14, "wallHeight": 7})", Shapes::Human, 1.5 + 0.35 + 2.0},
    {"a car cannot get up a wall", R"({"terrain": "Cliff", "length": 14, "wallHeight": 7})", Shapes::Car,
     kNoCrossing},
    {"only the tank gets through an obstacle",
     R"({"terrain": "Untagged", "length": 16, "props": [{"type": "Obstacle", "at": 8}]})", Shapes::Car,
     kNoCrossing},
    {"the tank rams through (half a second)",
     R"({"terrain": "Untagged", "length": 16, "props": [{"type": "Obstacle", "at": 8}]})", Shapes::Tank, 2.5},
    {"the balloon flies over a train",
     R"({"terrain": "Untagged", "length": 15, "props": [{"type": "TrainBlocker", "at": 8}]})",
     Shapes::AirPlane, 2.0},
    {"a balloon obstacle knocks the runner back",
     R"({"terrain": "Untagged", "length": 14, "props": [{"type": "Balloon", "at": 5}]})", Shapes::Human, 4.0},
    {"the boat stops at a boat stopper",
     R"({"terrain": "Water", "length": 60, "props": [{"type": "BoatStopper", "at": 30}]})", Shapes::Boat,
     kNoCrossing},
};
INSTANTIATE_TEST_SUITE_P(Table, Crossings, ::testing::ValuesIn(kCrossings));

TEST(LevelAnalysisTest, APitIsLeaptOrClimbedOutOf) {
  const Tuning tuning = ShippedTuning();
  // Far side 1 lower, 7 long: the runner drops 4.905 (1 s), runs across (1 s), climbs 3.905 at
  // 7/1.5 and hops.
  const LevelData pit = Level(
      R"("Human", "Car")",
      R"({"terrain": "Untagged", "length": 10}, {"terrain": "Gap", "length": 7, "depth": 4.905, "rise": -1},
               {"terrain": "Untagged", "length": 10})");
  EXPECT_NEAR(CrossingSeconds(pit.track[1], Shapes::Human, tuning), 1.0 + 1.0 + 3.905 / (7 / 1.5) + 0.35,
              1e-3);
  EXPECT_EQ(CrossingSeconds(pit.track[1], Shapes::Car, tuning), kNoCrossing) << "it stops at the far wall";
  // A short gap whose far side lies well below: the car flies over it (0.5 s in the air, 1.2 down).
  const LevelData leap =
      Level(R"("Human", "Car", "Parachute")",
            R"({"terrain": "Untagged", "length": 10}, {"terrain": "Gap", "length": 7, "depth": 8, "rise": -5},
                                  {"terrain": "Untagged", "length": 10})");
  EXPECT_NEAR(CrossingSeconds(leap.track[1], Shapes::Car, tuning), 0.5, 1e-3);
  EXPECT_NEAR(CrossingSeconds(leap.track[1], Shapes::Parachute, tuning), 7.0 / 12.0, 1e-3)
      << "the glider suit glides over: 5 lower is more than 7/4 + 2";
}

// The best choice of shapes along a whole track: the car on flat ground, the runner up the
// stairs; the runner climbs the wall and the car drives on along its top; a switch that gains
// less than it costs is not made.
TEST(LevelAnalysisTest, AWellPlayedRunTakesTheBestShapeWhereItPays) {
  const Tuning tuning = ShippedTuning();
  const LevelData level = Level(R"("Human", "Car")",
                                R"({"terrain": "Untagged", "length": 70},
                                   {"terrain": "StairSlope", "length": 7, "rise": 5},
                                   {"terrain": "Untagged", "length": 2},
                                   {"terrain": "StairSlope", "length": 7, "rise": 5},
                                   {"terrain": "Cliff", "length": 70, "wallHeight": 7})");
  const LevelAnalysis a = AnalyseLevel(level, tuning);
  ASSERT_EQ(a.stretches.size(), 5u);
  EXPECT_EQ(a.stretches[0].fastest, Shapes::Car);
  EXPECT_EQ(a.stretches[0].runnerUp, Shapes::Human);
  EXPECT_NEAR(a.stretches[0].lead, 5.0, 1e-3);
  EXPECT_EQ(a.stretches[1].fastest, Shapes::Human);
  EXPECT_EQ(a.stretches[1].runnerUp, Shapes::None) << "the car cannot climb stairs";
  EXPECT_EQ(a.stretches[2].fastest, Shapes::Car);
  ASSERT_EQ(a.stretches[2].planned.size(), 1u);
  EXPECT_EQ(a.stretches[2].planned[0].shape, Shapes::Human) << "2 units of car do not pay for two switches";
  ASSERT_EQ(a.stretches[4].planned.size(), 2u);
  EXPECT_EQ(a.stretches[4].planned[0].shape, Shapes::Human);
  EXPECT_EQ(a.stretches[4].planned[1].shape, Shapes::Car);
  EXPECT_EQ(a.plan, (std::vector<Shapes>{Shapes::Human, Shapes::Car, Shapes::Human, Shapes::Car}));
  // Switch, car 5 s, switch, stairs 2 + 2/7 + 2, the wall 1.5 + 0.35, switch, car 5 s.
  const double expected = 3 * kSwitchSeconds + 5.0 + 2.0 + 2.0 / 7.0 + 2.0 + 1.5 + 0.35 + 5.0;
  EXPECT_NEAR(a.expectedSeconds, expected, 1e-3);
  double parts = 0.0;
  for (const auto& s : a.stretches) {
    for (const auto& p : s.planned) parts += p.seconds;
  }
  EXPECT_NEAR(parts, a.expectedSeconds, 1e-6) << "the parts add up to the run";
  EXPECT_TRUE(a.unusedShapes.empty());
  EXPECT_FALSE(a.lastsWell()) << "under 25 s";
}

TEST(LevelAnalysisTest, AnOfferedShapeWithoutAStretchOfItsOwnIsNamed) {
  const LevelData level = Level(R"("Human", "Car", "Boat")", R"({"terrain": "Untagged", "length": 200})");
  const LevelAnalysis a = AnalyseLevel(level, ShippedTuning());
  EXPECT_EQ(a.unusedShapes, (std::vector<Shapes>{Shapes::Human, Shapes::Boat}));
  EXPECT_EQ(a.plan, (std::vector<Shapes>{Shapes::Human, Shapes::Car}));
}

TEST(LevelAnalysisTest, ARacerStartsAsTheRunnerEvenWhenItIsNotOffered) {
  const LevelData level = Level(
      R"("Car", "Boat")", R"({"terrain": "Untagged", "length": 14}, {"terrain": "Water", "length": 30})");
  const LevelAnalysis a = AnalyseLevel(level, ShippedTuning());
  EXPECT_EQ(a.plan, (std::vector<Shapes>{Shapes::Human, Shapes::Car, Shapes::Boat}));
  EXPECT_NEAR(a.expectedSeconds, kSwitchSeconds + 1.0 + kSwitchSeconds + 2.0, 1e-3);
}

// Every shipped level, played well, lasts as long as a level should, and every shape it offers
// has a stretch of its own.
TEST(LevelAnalysisTest, EveryShippedLevelLastsWellAndUsesItsShapes) {
  Loaded<std::vector<LevelData>> levels = LoadLevelFolder(std::string(VORNING_SOURCE_ASSETS) + "/levels");
  ASSERT_TRUE(levels) << levels.error;
  const Tuning tuning = ShippedTuning();
  for (const LevelData& level : *levels.value) {
    const LevelAnalysis a = AnalyseLevel(level, tuning);
    EXPECT_TRUE(a.lastsWell()) << level.source << ": " << FormatSeconds(a.expectedSeconds);
    for (Shapes s : a.unusedShapes)
      ADD_FAILURE() << level.source << ": " << ShapeName(s) << " is never taken";
  }
}

}  // namespace
