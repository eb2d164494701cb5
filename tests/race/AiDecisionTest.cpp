#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "race/AiDecision.h"
#include "race/Shapes.h"

namespace {

using Kind = AiDecision::Kind;
using S = Shapes;

ProbeSight None() { return ProbeSight::Nothing(); }
ProbeSight Tag(const char* t) { return ProbeSight::Tagged(t); }

constexpr int H = 0, Boat = 3, Truck = 4, Scooter = 5, SnowBus = 7, Quad = 8, Car = 11, Glider = 12,
              Balloon = 14;

struct Row {
  const char* name;
  ProbeSight ahead;
  ProbeSight below;
  Shapes current;
  std::vector<int> offered;
  float speed;
  Kind kind;
  Shapes shape;  // for Kind::Switch
  int rule;
  friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

// One row per rule, and the rows that show a rule passing to the next. Speed 5 means moving.
const Row kRows[] = {
    // 1: the balloon over nothing lands as the car when offered.
    {"BalloonOverNothingTakesTheCar", None(), None(), S::AirPlane, {Car, Glider}, 5, Kind::Switch, S::Car, 1},
    // 1 needs the balloon: any other shape over nothing glides.
    {"RunnerOverNothingGlides", None(), None(), S::Human, {Car, Glider}, 5, Kind::Switch, S::Parachute, 2},
    // 2 when the car is not offered.
    {"BalloonWithoutCarGlides", None(), None(), S::AirPlane, {Glider, H}, 5, Kind::Switch, S::Parachute, 2},
    // 3: stairs ahead or below bring the runner when offered.
    {"StairsAheadRun", Tag("StairSlope"), Tag("Untagged"), S::Car, {H, Car}, 5, Kind::Switch, S::Human, 3},
    {"StairsBelowRun", Tag("Untagged"), Tag("StairSlope"), S::Car, {H, Car}, 5, Kind::Switch, S::Human, 3},
    // 4: a cliff brings the balloon when offered...
    {"CliffTakesTheBalloon",
     Tag("Cliff"),
     Tag("Untagged"),
     S::Car,
     {Balloon, Car},
     5,
     Kind::Switch,
     S::AirPlane,
     4},
    // ...else the runner, offered or not.
    {"CliffFallsBackToTheRunner",
     Tag("Cliff"),
     Tag("Untagged"),
     S::Car,
     {Car, Boat},
     5,
     Kind::Switch,
     S::Human,
     4},
    // 5: a train blocker or an untagged wall ahead takes the balloon when offered.
    {"TrainBlockerTakesTheBalloon",
     Tag("TrainBlocker"),
     Tag("Untagged"),
     S::Human,
     {Balloon, H},
     5,
     Kind::Switch,
     S::AirPlane,
     5},
    {"UntaggedWallTakesTheBalloon",
     Tag("Untagged"),
     Tag("Untagged"),
     S::Human,
     {Balloon, H},
     5,
     Kind::Switch,
     S::AirPlane,
     5},
    // 6: obstacles and buckets always bring the tank.
    {"ObstacleAlwaysTank", Tag("Obstacle"), Tag("Untagged"), S::Human, {H, Car}, 5, Kind::Switch, S::Tank, 6},
    {"BucketAlwaysTank", Tag("Bucket"), None(), S::Human, {Boat}, 5, Kind::Switch, S::Tank, 6},
    // 7: a ball always brings the zombie truck.
    {"BallAlwaysTruck", Tag("Ball"), Tag("Untagged"), S::Human, {H, Car}, 5, Kind::Switch, S::ZombieTruck, 7},
    // 8: a boat stopper asks for a random offered shape.
    {"BoatStopperRandom",
     Tag("BoatStopper"),
     Tag("Water"),
     S::Boat,
     {Boat, H},
     5,
     Kind::RandomOffered,
     S::None,
     8},
    // 9: water or a boat pusher below takes the boat when offered.
    {"WaterBoat", None(), Tag("Water"), S::Human, {Boat, H}, 5, Kind::Switch, S::Boat, 9},
    {"BoatPusherBoat", None(), Tag("BoatPusher"), S::Human, {Boat, H}, 5, Kind::Switch, S::Boat, 9},
    // 10: a bridge takes the scooter when offered, else the runner.
    {"BridgeScooter", None(), Tag("Bridge"), S::Human, {Scooter, Car}, 5, Kind::Switch, S::Scooter, 10},
    {"BridgeFallsBackToTheRunner", None(), Tag("Bridge"), S::Car, {Car, Boat}, 5, Kind::Switch, S::Human, 10},
    // 11: ice takes the snow bus when offered.
    {"IceSnowBus", None(), Tag("Ice"), S::Human, {SnowBus, H}, 5, Kind::Switch, S::SnowBus, 11},
    // 12: sand takes the quad bike when offered.
    {"SandQuad", None(), Tag("Sand"), S::Human, {Quad, H}, 5, Kind::Switch, S::QuadBike, 12},
    // 13: without the car on ground, the truck or the runner, nothing changes (even stopped).
    {"NothingToPickKeeps", None(), Tag("Untagged"), S::Boat, {Boat, Glider}, 0, Kind::Keep, S::None, 13},
    {"CarOfferedButNothingBelowKeeps",
     Tag("Untagged"),
     None(),
     S::Car,
     {Car, Glider},
     0,
     Kind::Keep,
     S::None,
     13},
    // 14: a stopped car, truck, scooter or boat becomes the runner, offered or not.
    {"StoppedCarRuns", None(), Tag("Untagged"), S::Car, {Car, Boat}, 0.4f, Kind::Switch, S::Human, 14},
    {"StoppedTruckRuns", None(), Tag("Untagged"), S::ZombieTruck, {Truck}, 0, Kind::Switch, S::Human, 14},
    {"StoppedScooterRuns", None(), Tag("Untagged"), S::Scooter, {Scooter, H}, 0, Kind::Switch, S::Human, 14},
    {"StoppedBoatRuns", None(), Tag("Untagged"), S::Boat, {Boat, H}, 0, Kind::Switch, S::Human, 14},
    // 14 does not apply to a stopped tank: it goes on to 15.
    {"StoppedTankTakesTheTruck",
     None(),
     Tag("Untagged"),
     S::Tank,
     {Truck, H},
     0,
     Kind::Switch,
     S::ZombieTruck,
     15},
    // 15: the truck when offered.
    {"MovingRunnerTakesTheTruck",
     None(),
     Tag("Untagged"),
     S::Human,
     {Truck, Car},
     5,
     Kind::Switch,
     S::ZombieTruck,
     15},
    // 16: the car when offered (and no truck).
    {"MovingRunnerTakesTheCar", None(), Tag("Untagged"), S::Human, {H, Car}, 5, Kind::Switch, S::Car, 16},
    // At 0.5 a car is not stopped.
    {"CarAtHalfSpeedStays", None(), Tag("Untagged"), S::Car, {Car, Boat}, 0.5f, Kind::Switch, S::Car, 16},
    // 17: only the runner offered on plain ground: nothing.
    {"RunnerOnlyKeeps", None(), Tag("Untagged"), S::Human, {H}, 5, Kind::Keep, S::None, 17},
    // A terrain rule whose shape is not offered passes on: sand without the quad bike.
    {"SandWithoutQuadPassesOn", None(), Tag("Sand"), S::Human, {H, Car}, 5, Kind::Switch, S::Car, 16},
    // Offered arrays still holding zeros (before the buttons settle) offer the runner.
    {"ZerosOfferTheRunner", Tag("StairSlope"), None(), S::Car, {0, 0, 0}, 5, Kind::Switch, S::Human, 3},
};

class DecisionTable : public ::testing::TestWithParam<Row> {};

TEST_P(DecisionTable, FirstMatchingRuleDecides) {
  const Row& r = GetParam();
  const AiDecision d = DecideShape({r.ahead, r.below, r.speed}, r.current, r.offered);
  EXPECT_EQ(d.rule, r.rule);
  EXPECT_EQ(d.kind, r.kind);
  if (r.kind == Kind::Switch) {
    EXPECT_EQ(d.shape, r.shape) << ShapeName(d.shape);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, DecisionTable, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DecisionTableOrder, EarlierRulesWinOverLaterOnes) {
  // Stairs below and a ball ahead: rule 3 comes before rule 7.
  EXPECT_EQ(DecideShape({Tag("Ball"), Tag("StairSlope"), 5}, S::Car, std::vector<int>{H, Car}).rule, 3);
  // A cliff ahead over water: rule 4 before rule 9.
  EXPECT_EQ(DecideShape({Tag("Cliff"), Tag("Water"), 5}, S::Boat, std::vector<int>{Boat}).shape, S::Human);
  // An obstacle ahead on a bridge: rule 6 before rule 10.
  EXPECT_EQ(DecideShape({Tag("Obstacle"), Tag("Bridge"), 5}, S::Scooter, std::vector<int>{Scooter}).shape,
            S::Tank);
}

TEST(DecisionTableOrder, TagsCompareExactly) {
  // "water" is no "Water": the boat is not taken, the truck is.
  const AiDecision d = DecideShape({None(), Tag("water"), 5}, S::Human, std::vector<int>{Boat, Truck});
  EXPECT_EQ(d.shape, S::ZombieTruck);
  EXPECT_EQ(d.rule, 15);
}

}  // namespace
