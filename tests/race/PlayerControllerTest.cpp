#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RaceFixtures.h"
#include "core/Handler.h"
#include "levels/Demo_LevelManager.h"
#include "race/ShapeController.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace race_test;

namespace {

// What a shape-change listener saw at the moment of a raise.
struct Raise {
  Transform* shape;
  bool activeAtRaise;
  Vector3 positionAtRaise;
};

class PlayerSwitchTest : public RaceTest {
 protected:
  PlayerSwitchTest() {
    channel = &Assets::Get<Vorning::TransformEventChannelSO>("PlayerShapeChange");
    listener = Vorning::Handler<Transform*>([this](Transform* const& t) {
      raises.push_back({t, t && t->gameObject().activeSelf(), t ? t->position() : Vec3::zero});
    });
    channel->Subscribe(listener);
    camera = &world.CreateObject("Camera").AddComponent<CameraController>();
    track.Strip("Untagged", -10.0f, 60.0f);
  }
  ~PlayerSwitchTest() override { channel->Unsubscribe(listener); }

  // Builds the player's racer and runs its first frame (it becomes active).
  void Build(RacerOptions options = {}) {
    options.channel = channel;
    options.camera = camera;
    racer = BuildRacer(world, options);
    world.Frame();
  }
  PlayerController& player() { return *racer.player; }
  bool Switch(Shapes s) { return player().SwitchShape(static_cast<int>(s)); }
  // Runs frames until the switch under way has completed (at most `seconds` of real time).
  bool Complete(float seconds = 5.0f) {
    return RunUntil([this] { return !player().isSwitching; }, seconds);
  }
  bool ReverseTransitionPlays(Shapes s) { return racer.Anim(s).currentState() == "ReverseTransition"; }

  Vorning::TransformEventChannelSO* channel = nullptr;
  Vorning::Handler<Transform*> listener;
  std::vector<Raise> raises;
  CameraController* camera = nullptr;
  Racer racer;
};

TEST_F(PlayerSwitchTest, FirstActiveAnnouncesTheHumanShape) {
  Build({.start = {1.0f, 0.0f, 2.0f}});
  ASSERT_EQ(raises.size(), 1u);
  EXPECT_EQ(raises[0].shape, &racer.Shape(Shapes::Human).transform());
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_EQ(player().startingPoint, (Vector3{1.0f, 0.0f, 2.0f}));
  EXPECT_EQ(player().newShapeObject.Get(), &racer.Shape(Shapes::Human));
  EXPECT_TRUE(player().currentShapeObject.IsNone());
  EXPECT_EQ(player().currentShape, Shapes::Human);
  EXPECT_TRUE(player().isGamePaused);
  EXPECT_FALSE(player().isSwitching);
}

// Refused requests return false and leave no trace: no event, no change of the tick interval, no
// reverse transition, no change of shape.
struct Refusal {
  const char* what;
  bool switchFirst;  // a switch from the human to the car is under way
  int request;
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.what; }
};

class RefusalTest : public PlayerSwitchTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ReturnsFalseAndChangesNothing) {
  Build();
  if (GetParam().switchFirst) {
    ASSERT_TRUE(Switch(Shapes::Car));
  }
  world.Frame();
  const Shapes shapeBefore = player().currentShape;
  const bool switchingBefore = player().isSwitching;
  const std::size_t raisesBefore = raises.size();
  Time::SetFixedDeltaTime(0.05f);
  const std::string stateBefore = racer.Anim(Shapes::Car).currentState();

  EXPECT_FALSE(player().SwitchShape(GetParam().request));
  world.Frame();

  EXPECT_EQ(player().currentShape, shapeBefore);
  EXPECT_EQ(player().isSwitching, switchingBefore);
  EXPECT_EQ(raises.size(), raisesBefore);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.05f);
  if (!GetParam().switchFirst) {
    EXPECT_FALSE(ReverseTransitionPlays(Shapes::Human));
  }
  EXPECT_EQ(racer.Anim(Shapes::Car).currentState(), stateBefore);
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusalTest,
                         ::testing::Values(Refusal{"TheCurrentShape", false, 0},
                                           Refusal{"AThirdShapeDuringASwitch", true, 3},
                                           Refusal{"TheIncomingShapeDuringASwitch", true, 11},
                                           Refusal{"TheHumanDuringASwitchAwayFromIt", true, 0},
                                           Refusal{"AValueOutsideTheEnumeration", false, 17},
                                           Refusal{"ANegativeValue", false, -1}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(PlayerSwitchTest, NextRequestIsAcceptedOnceTheSwitchCompleted) {
  Build();
  ASSERT_TRUE(Switch(Shapes::Car));
  EXPECT_FALSE(Switch(Shapes::Boat));
  ASSERT_TRUE(Complete());
  EXPECT_TRUE(Switch(Shapes::Boat));
  EXPECT_EQ(player().currentShape, Shapes::Boat);
}

// The switch delay is the outgoing shape's reverse transition over the outgoing shape's animator
// speed, counted in real time: the time scale is 0 throughout.
struct DelayCase {
  const char* what;
  float clipLength;
  float humanSpeed;  // animSpeeds of the shape being left
  float carSpeed;    // animSpeeds of the incoming shape, which must not matter
  float expected;
  friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.what; }
};

class SwitchDelayTest : public PlayerSwitchTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SwitchDelayTest, CompletesAfterTheClipAtTheOutgoingSpeedInRealTime) {
  const DelayCase& c = GetParam();
  RacerOptions options;
  options.reverseLength = c.clipLength;
  options.animSpeeds[static_cast<int>(Shapes::Human)] = c.humanSpeed;
  options.animSpeeds[static_cast<int>(Shapes::Car)] = c.carSpeed;
  Build(options);
  Time::SetTimeScale(0.0f);

  const double start = Time::unscaledTime();
  const double gameTime = Time::time();
  ASSERT_TRUE(Switch(Shapes::Car));
  world.Frame();
  EXPECT_TRUE(ReverseTransitionPlays(Shapes::Human));
  ASSERT_TRUE(Complete(c.expected + 1.0f));
  const double took = Time::unscaledTime() - start;
  EXPECT_GE(took, c.expected - 1e-4);
  EXPECT_LT(took, c.expected + 1.0 / 60.0 + 1e-4);
  EXPECT_TRUE(racer.Shape(Shapes::Car).activeSelf());
  EXPECT_EQ(Time::time(), gameTime);  // game time never moved
}

INSTANTIATE_TEST_SUITE_P(Clips, SwitchDelayTest,
                         ::testing::Values(DelayCase{"ClipOfOneTwoAtSpeedTwo", 1.2f, 2.0f, 1.0f, 0.6f},
                                           DelayCase{"IncomingSpeedDoesNotCount", 1.2f, 2.0f, 8.0f, 0.6f},
                                           DelayCase{"HalfSpeedDoubles", 0.5f, 0.5f, 1.0f, 1.0f},
                                           DelayCase{"SpeedOne", 0.75f, 1.0f, 1.0f, 0.75f}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(PlayerSwitchTest, WithoutAReverseTransitionClipTheSwitchCompletesAtTheNextUpdate) {
  Build();
  auto bare = std::make_shared<AnimatorController>();
  AnimationClip idle;
  idle.name = "Idle";
  idle.length = 2.0f;
  idle.loop = true;
  bare->clips = {idle};
  bare->parameters = {AnimatorParameter{"ReverseTransition"}};
  racer.Anim(Shapes::Human).SetController(bare);
  ASSERT_TRUE(Switch(Shapes::Boat));
  EXPECT_TRUE(player().isSwitching);  // never inside the call
  world.Frame();
  EXPECT_FALSE(player().isSwitching);
  EXPECT_TRUE(racer.Shape(Shapes::Boat).activeSelf());
}

// A racer played by the computer racers' rules switches as they do: the reverse transition still
// plays, but the switch completes at the next update instead of after it.
TEST_F(PlayerSwitchTest, NotWaitingForTheTransitionTheSwitchCompletesAtTheNextUpdate) {
  RacerOptions options;
  options.reverseLength = 1.2f;
  Build(options);
  player().waitForTransition = false;
  ASSERT_TRUE(Switch(Shapes::Car));
  EXPECT_TRUE(racer.Anim(Shapes::Human).IsTriggerSet("ReverseTransition"));
  EXPECT_TRUE(player().isSwitching);  // never inside the call
  EXPECT_FALSE(Switch(Shapes::Boat));
  world.Frame();
  EXPECT_FALSE(player().isSwitching);
  EXPECT_TRUE(racer.Shape(Shapes::Car).activeSelf());
  EXPECT_FALSE(racer.Shape(Shapes::Human).activeSelf());
  EXPECT_TRUE(Switch(Shapes::Boat));
}

TEST_F(PlayerSwitchTest, AMissingAnimatorSpeedFallsBackToOneWithAnError) {
  RacerOptions options;
  options.reverseLength = 0.5f;
  options.animSpeeds = {};  // no entry at all
  Build(options);
  test::LogCapture logs;
  const double start = Time::unscaledTime();
  ASSERT_TRUE(Switch(Shapes::Car));
  ASSERT_TRUE(Complete());
  logs.Stop();
  EXPECT_NEAR(Time::unscaledTime() - start, 0.5, 1.0 / 60.0 + 1e-4);
  ASSERT_EQ(logs.errors.size(), 1u);
  EXPECT_NE(logs.errors[0].find("animSpeeds"), std::string::npos);
}

// The physics tick interval follows the incoming value: 0.01 s for the human, 0.02 s otherwise.
TEST_F(PlayerSwitchTest, TickIntervalFollowsTheIncomingShape) {
  Build();
  Time::SetFixedDeltaTime(0.05f);  // the project's setting before the first switch
  struct Step {
    Shapes to;
    float interval;
  };
  const Step steps[] = {
      {Shapes::Boat, 0.02f},       // human to boat
      {Shapes::Human, 0.01f},      // back to the human
      {Shapes::Car, 0.02f},        // human to car
      {Shapes::Parachute, 0.02f},  // one vehicle to another
      {Shapes::Jeep, 0.02f},       // a value without a shape object
      {Shapes::Human, 0.01f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(ShapeName(s.to)));
    ASSERT_TRUE(Switch(s.to));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), s.interval);  // set at once, in the call
    ASSERT_TRUE(Complete());
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), s.interval);
  }
}

TEST_F(PlayerSwitchTest, CompletionMovesTheIncomingShapeOntoTheOutgoingOne) {
  Build();
  GameObject& human = racer.Shape(Shapes::Human);
  GameObject& car = racer.Shape(Shapes::Car);
  Place(human, {0.5f, 0.0f, 7.0f});
  human.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
  car.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});

  ASSERT_TRUE(Switch(Shapes::Car));
  EXPECT_EQ(player().currentShape, Shapes::Car);
  EXPECT_EQ(player().currentShapeObject.Get(), &human);
  EXPECT_EQ(player().newShapeObject.Get(), &car);
  ASSERT_TRUE(Complete());

  EXPECT_FALSE(human.activeSelf());
  EXPECT_TRUE(car.activeSelf());
  EXPECT_NEAR(glm::distance(car.transform().position(), Vector3(0.5f, 0.0f, 7.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(glm::dot(car.transform().forward(), Vec3::forward), 1.0f, 1e-4f);
  EXPECT_EQ(camera->m_Target.Get(), &car.transform());
  EXPECT_NEAR(player().currDistance, glm::distance(player().startingPoint, car.transform().position()),
              1e-5f);
}

// The event of a switch comes before the new shape is active: a listener reading the transform
// then sees the incoming object inactive, but already standing where the racer is.
TEST_F(PlayerSwitchTest, TheEventOfASwitchArrivesBeforeTheIncomingShapeIsActive) {
  Build();
  Place(racer.Shape(Shapes::Human), {0.0f, 0.0f, 9.0f});
  ASSERT_TRUE(Switch(Shapes::Car));
  ASSERT_EQ(raises.size(), 2u);
  EXPECT_EQ(raises[1].shape, &racer.Shape(Shapes::Car).transform());
  EXPECT_FALSE(raises[1].activeAtRaise);
  EXPECT_NEAR(glm::distance(raises[1].positionAtRaise, Vector3(0.0f, 0.0f, 9.0f)), 0.0f, 0.05f);
}

// A switch to a shape not used before: that shape object still stands on the start point until
// the switch completes. The racer's progress is the racer's, never that object's: it does not
// drop for the length of the reverse transition (the computer racers would take it for "at the
// start" and the level bar would jump back).
TEST_F(PlayerSwitchTest, ProgressNeverDropsDuringASwitchToAShapeNotUsedBefore) {
  Build();
  player().isGamePaused = false;  // the runner runs
  Run(2.0f);
  GameObject& human = racer.Shape(Shapes::Human);
  GameObject& car = racer.Shape(Shapes::Car);
  ASSERT_GT(player().currDistance, 2.0f);
  ASSERT_LT(car.transform().position().z, 0.5f) << "the car waits at the start";

  float last = player().currDistance;
  ASSERT_TRUE(Switch(Shapes::Car));
  EXPECT_NEAR(glm::distance(raises.back().positionAtRaise, human.transform().position()), 0.0f, 0.05f);
  int frames = 0;
  while (player().isSwitching && frames < 500) {
    world.Frame();
    ++frames;
    EXPECT_GE(player().currDistance, last - 1e-3f) << "frame " << frames;
    if (player().isSwitching) {
      EXPECT_NEAR(glm::distance(car.transform().position(), human.transform().position()), 0.0f, 0.05f)
          << "frame " << frames;
    }
    last = player().currDistance;
  }
  ASSERT_FALSE(player().isSwitching);
  EXPECT_GT(frames, 10) << "the reverse transition took a while";
  EXPECT_NEAR(player().currDistance, glm::distance(player().startingPoint, car.transform().position()), 1e-5f);
}

// A value without a shape object is accepted: the active shape plays its reverse transition, is
// announced again, and on completion is switched off and on where it stands, facing forward. The
// next switch treats it as the outgoing shape.
class ValueWithoutObjectTest : public PlayerSwitchTest, public ::testing::WithParamInterface<Shapes> {};

TEST_P(ValueWithoutObjectTest, KeepsTheActiveShape) {
  Build();
  GameObject& human = racer.Shape(Shapes::Human);
  auto& runner = *human.GetComponent<ShapeController>();
  Place(human, {0.0f, 0.0f, 4.0f});
  human.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
  const Vector3 at = human.transform().position();
  racer.Body(Shapes::Human).SetVelocity({0.0f, 0.0f, 3.0f});
  Time::SetTimeScale(0.0f);  // nothing moves while the switch runs (in real time)

  ASSERT_TRUE(player().SwitchShape(static_cast<int>(GetParam())));
  world.Frame();
  EXPECT_TRUE(ReverseTransitionPlays(Shapes::Human));
  ASSERT_EQ(raises.size(), 2u);
  EXPECT_EQ(raises[1].shape, &human.transform());
  ASSERT_TRUE(Complete());

  EXPECT_EQ(player().currentShape, GetParam());
  EXPECT_TRUE(human.activeSelf());
  EXPECT_NEAR(glm::distance(human.transform().position(), at), 0.0f, 0.2f);
  EXPECT_NEAR(glm::dot(human.transform().forward(), Vec3::forward), 1.0f, 1e-4f);
  EXPECT_NE(runner.storedVelocity, Vec3::zero);  // it was switched out and back in
  EXPECT_EQ(player().newShapeObject.Get(), &human);

  ASSERT_TRUE(Switch(Shapes::Car));
  EXPECT_EQ(player().currentShapeObject.Get(), &human);
  ASSERT_TRUE(Complete());
  EXPECT_FALSE(human.activeSelf());
  EXPECT_TRUE(racer.Shape(Shapes::Car).activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Values, ValueWithoutObjectTest,
                         ::testing::Values(Shapes::Jeep, Shapes::JumpSuite, Shapes::ArmyTank,
                                           Shapes::HotBalloon, Shapes::HoverBoard, Shapes::None),
                         [](const auto& row) { return std::string(ShapeName(row.param)); });

TEST_F(PlayerSwitchTest, DistanceIsZeroUntilTheFirstFrameTickThenStraightLine) {
  racer = BuildRacer(world, {.start = {0.0f, 0.0f, 1.0f}, .channel = channel, .camera = camera});
  EXPECT_EQ(player().currDistance, 0.0f);
  world.Frame();
  EXPECT_NEAR(player().currDistance, 0.0f, 0.05f);

  struct Move {
    Vector3 to;
    float distance;
  };
  const Move moves[] = {
      {{3.0f, 0.0f, 1.0f}, 3.0f},   // sideways
      {{0.0f, 0.0f, -3.0f}, 4.0f},  // backwards
      {{0.0f, 0.0f, 11.0f}, 10.0f},
  };
  for (const Move& m : moves) {
    Place(racer.Shape(Shapes::Human), m.to);  // paused: the runner stays where it is put
    world.Frame();
    EXPECT_NEAR(player().currDistance, m.distance, 0.05f);
  }
}

// OnLevelSelection releases the camera, and completes the level through the level manager when
// the scene has one (wired as the game scene wires it).
struct FinishCase {
  const char* what;
  bool withCamera;
  bool withManager;
  friend void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.what; }
};

class LevelSelectionTest : public PlayerSwitchTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(LevelSelectionTest, ReleasesTheCameraAndCompletesTheLevel) {
  Demo_LevelManager* manager = nullptr;
  if (GetParam().withManager) manager = &world.CreateObject("LevelManager").AddComponent<Demo_LevelManager>();
  RacerOptions options;
  Build(options);
  if (!GetParam().withCamera) player().camController = nullptr;
  if (manager) player().onReachedFinish.Add(manager, "NextLevel");
  camera->m_Target = &racer.Shape(Shapes::Human).transform();

  player().OnLevelSelection();

  EXPECT_EQ(camera->m_Target.IsNone(), GetParam().withCamera);
  if (manager) {
    EXPECT_FALSE(manager->canGoNextLevel);
  }
  EXPECT_EQ(Demo_LevelManager::Instance(), manager);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelSelectionTest,
                         ::testing::Values(FinishCase{"CameraAndManager", true, true},
                                           FinishCase{"NoManager", true, false},
                                           FinishCase{"NoCamera", false, true},
                                           FinishCase{"Neither", false, false}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(PlayerSwitchTest, PauseFlagIsSetByCodeOrByName) {
  Build();
  player().SetIsGamePaused(false);
  EXPECT_FALSE(player().isGamePaused);
  EXPECT_TRUE(Operations::Call(player(), "SetIsGamePaused", Arg{true}));
  EXPECT_TRUE(player().isGamePaused);
}

}  // namespace
