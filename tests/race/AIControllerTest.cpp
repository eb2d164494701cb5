#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "RaceFixtures.h"
#include "core/Handler.h"
#include "engine/Operations.h"
#include "race/AIController.h"
#include "race/TerrainTags.h"

using namespace engine;
using namespace race_test;

namespace {

// Watches an AI after each of its physics ticks (added after it, so it ticks right after it) and
// notes the game time of every decision and every start-line shuffle: the moments its timers
// went back to 0.
struct TimerWatch : Component {
  AIController* ai = nullptr;
  std::vector<double> decisions;
  std::vector<double> shuffles;
  float lastDecision = 0.0f;
  float lastShuffle = 0.0f;
  void FixedUpdate() override {
    if (ai->delayTimeToSwitchShape < lastShuffle)
      shuffles.push_back(Time::time());
    else if (ai->TimeToSwitchShape < lastDecision)
      decisions.push_back(Time::time());
    lastDecision = ai->TimeToSwitchShape;
    lastShuffle = ai->delayTimeToSwitchShape;
  }
};

// The shapes an AI announced, with the game time.
struct Announcement {
  Transform* shape;
  double time;
  Vector3 at;  // where the announced shape stood at the announcement
};

// A player's racer (paused, at the start) and one AI racer beside it on a plain floor.
class AiTest : public RaceTest {
 protected:
  AiTest() {
    playerChannel = &Assets::Get<Vorning::TransformEventChannelSO>("PlayerShapeChange");
    aiChannel = &Assets::Get<Vorning::TransformEventChannelSO>("AiShapeChange");
    listener = Vorning::Handler<Transform*>([this](Transform* const& t) {
      announced.push_back({t, Time::time(), t ? t->position() : Vec3::zero});
    });
    aiChannel->Subscribe(listener);
  }
  ~AiTest() override { aiChannel->Unsubscribe(listener); }

  // Builds both racers and runs their first frame. The AI decides every 0.5 to 1.5 s.
  void Build(std::vector<int> offered, Vector3 aiStart = {2.0f, 0.0f, 0.0f}) {
    player = BuildRacer(world, {.channel = playerChannel});
    racer = BuildRacer(world, {.ai = true, .start = aiStart});
    ai().m_OnAiShapeChangeEventSO = aiChannel;
    ai().player = player.player;
    ai().IgnoreMe = kIgnoreRacers;
    ai().actualTimeToSwitchShape = {0.5f, 1.5f};
    ai().indexesToSwitch = std::move(offered);
    watch = &racer.root->AddComponent<TimerWatch>();
    watch->ai = &ai();
    world.Frame();
  }
  AIController& ai() { return *static_cast<AIController*>(racer.shapes); }
  // The player leaves the start: its tracked shape moves off the start point and the race runs.
  void StartRace() {
    player.player->isGamePaused = false;
    Place(player.Shape(Shapes::Human), {-2.0f, 0.0f, 0.5f});
  }
  std::vector<Shapes> ActiveShapes() const {
    std::vector<Shapes> active;
    for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
      if (e.field && racer.Shape(e.shape).activeSelf()) active.push_back(e.shape);
    }
    return active;
  }
  // Runs frames until the AI's switch under way has completed.
  void CompleteSwitch() {
    ASSERT_TRUE(RunUntil([this] { return !ai().IsSwitchPending(); }, 1.0f));
  }

  Vorning::TransformEventChannelSO* playerChannel = nullptr;
  Vorning::TransformEventChannelSO* aiChannel = nullptr;
  Vorning::Handler<Transform*> listener;
  std::vector<Announcement> announced;
  Racer player;
  Racer racer;
  TimerWatch* watch = nullptr;
};

TEST_F(AiTest, FirstActiveAnnouncesTheHumanAndFindsThePlayer) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].shape, &racer.Shape(Shapes::Human).transform());
  EXPECT_EQ(ai().newShapeObject.Get(), &racer.Shape(Shapes::Human));
  EXPECT_EQ(ai().rb.Get(), &racer.Body(Shapes::Human));
  EXPECT_EQ(ai().controller.Get(), player.player);
  EXPECT_EQ(ai().currentShape, Shapes::Human);
}

TEST_F(AiTest, DecisionsFallWithinTheReactionRange) {
  track.Strip("Untagged", -5.0f, 400.0f);
  Build({0});  // only the runner: every decision keeps it, so the AI just keeps deciding
  StartRace();
  Run(40.0f);
  ASSERT_GE(watch->decisions.size(), 20u);
  float shortest = 10.0f, longest = 0.0f;
  for (std::size_t i = 1; i < watch->decisions.size(); ++i) {
    const auto gap = static_cast<float>(watch->decisions[i] - watch->decisions[i - 1]);
    EXPECT_GT(gap, 0.5f - 1e-4f) << "decision " << i;
    EXPECT_LE(gap, 1.5f + Time::fixedDeltaTime() + 1e-4f) << "decision " << i;
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
  }
  // A fresh threshold every tick: the gaps spread over the range rather than sitting at one value.
  EXPECT_LT(shortest, 0.6f);
  EXPECT_GT(longest - shortest, 0.2f);
  EXPECT_TRUE(watch->shuffles.empty());
}

TEST_F(AiTest, AtTheStartLineItShufflesOfferedShapesEveryOneToThreeSecondsEvenPaused) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({11, 3, 13});
  ASSERT_TRUE(player.player->isGamePaused);
  Run(60.0f);
  ASSERT_GE(watch->shuffles.size(), 15u);
  for (std::size_t i = 1; i < watch->shuffles.size(); ++i) {
    const auto gap = static_cast<float>(watch->shuffles[i] - watch->shuffles[i - 1]);
    EXPECT_GT(gap, 1.0f - 1e-4f) << "shuffle " << i;
    EXPECT_LE(gap, 3.0f + Time::fixedDeltaTime() + 1e-4f) << "shuffle " << i;
  }
  // Paused: no terrain decision ever ran.
  EXPECT_TRUE(watch->decisions.empty());
  // Every offered shape came up, and only offered shapes.
  std::set<Transform*> shapes;
  for (std::size_t i = 1; i < announced.size(); ++i) shapes.insert(announced[i].shape);
  EXPECT_EQ(shapes, (std::set<Transform*>{&racer.Shape(Shapes::Car).transform(),
                                          &racer.Shape(Shapes::Boat).transform(),
                                          &racer.Shape(Shapes::Tank).transform()}));
  EXPECT_EQ(ActiveShapes().size(), 1u);
}

// The start-line shuffle runs during the reveal, but the vehicles it brings up do not drive off:
// every racer stays on the line until the race starts.
TEST_F(AiTest, ShapesShuffledInOnTheLineStayThereUntilTheRaceStarts) {
  track.Strip("Untagged", -5.0f, 80.0f);
  const Vector3 start{2.0f, 0.0f, 0.0f};
  Build({11, 4, 13});  // the car, the truck and the tank drive on plain ground
  ASSERT_TRUE(player.player->isGamePaused);
  std::set<Shapes> seen;
  float farthest = 0.0f;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    world.Frame();
    const GameObject* active = ai().newShapeObject.Get();
    ASSERT_TRUE(active);
    const Vector3 at = active->transform().position();
    farthest = std::max(farthest, glm::length(Vector3(at.x - start.x, 0.0f, at.z - start.z)));
    seen.insert(ai().currentShape);
  }
  EXPECT_GE(seen.size(), 3u) << "the shuffle ran";
  EXPECT_LT(farthest, 0.05f) << "no racer leaves the line";
  EXPECT_TRUE(ai().IsHeld());

  StartRace();
  Run(5.0f);
  const GameObject* active = ai().newShapeObject.Get();
  ASSERT_TRUE(active);
  EXPECT_GT(active->transform().position().z, 5.0f) << "and off it goes once the race runs";
  EXPECT_FALSE(ai().IsHeld());
  for (const ShapeCatalogueEntry& e : ShapeCatalogue()) {
    if (!e.field) continue;
    EXPECT_EQ(racer.Body(e.shape).constraints() & kFreezePosition, 0u) << ShapeName(e.shape);
  }
}

TEST_F(AiTest, NothingHappensBeforeTheButtonsOfferShapes) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  Run(5.0f);
  StartRace();
  Run(5.0f);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_TRUE(watch->shuffles.empty());
  EXPECT_TRUE(watch->decisions.empty());
}

TEST_F(AiTest, PausedRaceMakesNoTerrainDecisionOnceThePlayerHasMoved) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({4});
  Place(player.Shape(Shapes::Human), {-2.0f, 0.0f, 0.5f});  // moved, but the race is paused
  Run(5.0f);
  EXPECT_EQ(ai().currentShape, Shapes::Human);
  EXPECT_TRUE(watch->decisions.empty());
  EXPECT_TRUE(watch->shuffles.empty());
}

TEST_F(AiTest, RuleNamingTheCurrentShapeGivesNoSwitchButStillResetsTheTimer) {
  track.Strip("Untagged", -5.0f, 400.0f);
  Build({4});
  StartRace();
  ASSERT_TRUE(RunUntil([this] { return ai().currentShape == Shapes::ZombieTruck; }, 3.0f));
  CompleteSwitch();
  const std::size_t raises = announced.size();
  const std::size_t decisions = watch->decisions.size();
  Run(6.0f);
  // The truck rolls on plain ground: rule 15 names it again and again, with no announcement.
  EXPECT_GE(watch->decisions.size(), decisions + 4);
  EXPECT_EQ(announced.size(), raises);
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::ZombieTruck});
}

TEST_F(AiTest, SwitchAnnouncesAtOnceAndCompletesAtTheNextTweenUpdate) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  Place(racer.Shape(Shapes::Human), {2.0f, 0.0f, 7.0f});
  const Vector3 from = racer.Shape(Shapes::Human).transform().position();
  ai().SwitchShape(static_cast<int>(Shapes::Car));
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].shape, &racer.Shape(Shapes::Car).transform());
  EXPECT_FALSE(racer.Shape(Shapes::Car).activeSelf());  // announced while still inactive,
  EXPECT_NEAR(glm::distance(announced[1].at, from), 0.0f, 0.05f) << "but where the racer is";
  // The outgoing shape's reverse transition is fired at once.
  EXPECT_TRUE(racer.Anim(Shapes::Human).IsTriggerSet("ReverseTransition"));
  EXPECT_EQ(ai().currentShape, Shapes::Car);
  EXPECT_TRUE(ai().IsSwitchPending());
  world.Frame();
  EXPECT_FALSE(ai().IsSwitchPending());
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Car});
  EXPECT_EQ(racer.Shape(Shapes::Car).transform().position(),
            racer.Shape(Shapes::Human).transform().position());
  EXPECT_NEAR(glm::distance(racer.Shape(Shapes::Car).transform().position(), from), 0.0f, 0.05f);
  EXPECT_EQ(ai().rb.Get(), &racer.Body(Shapes::Car));
  EXPECT_EQ(ai().currentShapeObject.Get(), &racer.Shape(Shapes::Human));
}

TEST_F(AiTest, SameShapeOrAValueOutsideTheEnumerationDoesNothing) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  ai().SwitchShape(0);
  ai().SwitchShape(17);
  ai().SwitchShape(-1);
  world.Frame();
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_FALSE(ai().IsSwitchPending());
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Human});
}

// Where a completing switch puts the incoming shape, from the outgoing shape's position.
struct PlacementCase {
  const char* what;
  const char* ground;  // tag of the ground under the outgoing shape
  Shapes to;
  Vector3 offset;
  Vector3 euler;
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }
};

class AiPlacementTest : public AiTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(AiPlacementTest, IncomingShapeTakesTheOutgoingPlace) {
  const PlacementCase& c = GetParam();
  track.Strip(c.ground, -5.0f, 50.0f);
  Build({});
  world.RunFrames(10);  // the runner settles on the ground
  GameObject& outgoing = racer.Shape(Shapes::Human);
  ai().SwitchShape(static_cast<int>(c.to));
  world.Frame();
  ASSERT_FALSE(outgoing.activeSelf());
  const Vector3 from = outgoing.transform().position();
  const Transform& in = racer.Shape(c.to).transform();
  EXPECT_NEAR(glm::distance(in.position(), from + c.offset), 0.0f, 1e-4f)
      << in.position().x << " " << in.position().y << " " << in.position().z;
  const Quaternion expected = QuatFromEuler(c.euler);
  EXPECT_NEAR(std::abs(glm::dot(in.rotation(), expected)), 1.0f, 1e-5f);
  EXPECT_TRUE(in.gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Completion, AiPlacementTest,
    ::testing::Values(
        PlacementCase{"CarOnPlainGround", "Untagged", Shapes::Car, {0, 0, 0}, {0, 0, 0}},
        PlacementCase{"CarOnStairsNoseUp", "StairSlope", Shapes::Car, {0, 0.2f, 0}, {-45, 0, 0}},
        PlacementCase{"TruckOnStairsNoseUp", "StairSlope", Shapes::ZombieTruck, {0, 0.2f, 0}, {-45, 0, 0}},
        // Only the car and the truck are pitched; the tank is set down flat.
        PlacementCase{"TankOnStairsFlat", "StairSlope", Shapes::Tank, {0, 0, 0}, {0, 0, 0}},
        PlacementCase{"BalloonUpAndBack", "Untagged", Shapes::AirPlane, {0, 0.2f, -1}, {0, 0, 0}},
        PlacementCase{"BalloonOnStairsUpAndBack", "StairSlope", Shapes::AirPlane, {0, 0.2f, -1}, {0, 0, 0}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(AiTest, SecondSwitchBeforeTheFirstCompletedLeavesExactlyOneShapeActive) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  world.RunFrames(10);
  const Vector3 start = racer.Shape(Shapes::Human).transform().position();
  // Two requests in one tick, as the start-line shuffle and a decision can make them.
  ai().SwitchShape(static_cast<int>(Shapes::Car));
  ai().SwitchShape(static_cast<int>(Shapes::Boat));
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced[1].shape, &racer.Shape(Shapes::Car).transform());
  EXPECT_EQ(announced[2].shape, &racer.Shape(Shapes::Boat).transform());
  // The first switch completed at once: the car took the runner's place and is the outgoing shape.
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Car});
  EXPECT_EQ(ai().currentShapeObject.Get(), &racer.Shape(Shapes::Car));
  EXPECT_NEAR(glm::distance(racer.Shape(Shapes::Car).transform().position(), start), 0.0f, 1e-5f);
  world.Frame();
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Boat});
  // The boat took the car's place, wherever the car had got to meanwhile.
  EXPECT_EQ(racer.Shape(Shapes::Boat).transform().position(),
            racer.Shape(Shapes::Car).transform().position());
  EXPECT_EQ(ai().rb.Get(), &racer.Body(Shapes::Boat));
  EXPECT_EQ(ai().currentShape, Shapes::Boat);

  // A third request in the same tick as a second one, back to the runner.
  ai().SwitchShape(static_cast<int>(Shapes::Tank));
  ai().SwitchShape(static_cast<int>(Shapes::Human));
  world.Frame();
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Human});
}

TEST_F(AiTest, ValueWithoutShapeObjectKeepsTheActiveObject) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  ai().SwitchShape(static_cast<int>(Shapes::Jeep));
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].shape, &racer.Shape(Shapes::Human).transform());
  world.Frame();
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Human});
  EXPECT_EQ(ai().currentShape, Shapes::Jeep);
  // The next switch treats the unchanged active object as the outgoing one.
  ai().SwitchShape(static_cast<int>(Shapes::Car));
  world.Frame();
  EXPECT_EQ(ActiveShapes(), std::vector<Shapes>{Shapes::Car});
}

TEST_F(AiTest, LevelSelectionDeactivatesTheRacerAfterOneSecondOfGameTime) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  Time::SetTimeScale(0.5f);
  ASSERT_TRUE(Operations::Call(ai(), "OnLevelSelection"));
  Run(1.9f);  // 0.95 s of game time
  EXPECT_TRUE(racer.root->activeSelf());
  Run(0.2f);
  EXPECT_FALSE(racer.root->activeSelf());
  Time::SetTimeScale(1.0f);
}

TEST_F(AiTest, DeactivateObjectIsAnOperationByName) {
  track.Strip("Untagged", -5.0f, 50.0f);
  Build({});
  ASSERT_TRUE(Operations::Call(ai(), "DeactivateObject"));
  EXPECT_FALSE(racer.root->activeSelf());
}

// The decision on live terrain: the probes read the tags of the track under and ahead of the AI.
struct TerrainCase {
  const char* what;
  const char* below;  // the strip the AI stands on
  const char* ahead;  // a wall 1 ahead of it, or nullptr
  std::vector<int> offered;
  Shapes expected;
  friend void PrintTo(const TerrainCase& c, std::ostream* os) { *os << c.what; }
};

class AiTerrainTest : public AiTest, public ::testing::WithParamInterface<TerrainCase> {};

TEST_P(AiTerrainTest, ProbesFeedTheTable) {
  const TerrainCase& c = GetParam();
  track.Strip(c.below, -5.0f, 50.0f);
  if (c.ahead) track.Block(c.ahead, 1.0f, 1.5f, 0.0f, 3.0f);
  Build(c.offered);
  world.RunFrames(10);
  ai().Decide();
  EXPECT_EQ(ai().currentShape, c.expected) << ShapeName(ai().currentShape);
}

INSTANTIATE_TEST_SUITE_P(
    Track, AiTerrainTest,
    ::testing::Values(TerrainCase{"SandTakesTheQuadBike", "Sand", nullptr, {8, 11}, Shapes::QuadBike},
                      TerrainCase{"IceTakesTheSnowBus", "Ice", nullptr, {7, 11}, Shapes::SnowBus},
                      TerrainCase{"BridgeWithoutScooterRuns", "Bridge", nullptr, {11, 3}, Shapes::Human},
                      TerrainCase{"ObstacleAheadTakesTheTank", "Untagged", "Obstacle", {11}, Shapes::Tank},
                      TerrainCase{
                          "CliffAheadTakesTheBalloon", "Untagged", "Cliff", {14, 11}, Shapes::AirPlane},
                      TerrainCase{"PlainGroundTakesTheCar", "Untagged", nullptr, {0, 11}, Shapes::Car}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
