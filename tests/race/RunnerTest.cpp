#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RaceFixtures.h"
#include "levels/Demo_LevelManager.h"
#include "race/BallonBlast.h"
#include "race/ShapeController.h"

using namespace engine;
using namespace race_test;

namespace {

constexpr float kSpeed = 6.0f;

class RunnerTest : public RaceTest {
 protected:
  // Builds the player's racer at `start` (the human shape active), unpaused unless asked.
  void Build(Vector3 start = {0.0f, 0.0f, 0.0f}, bool paused = false) {
    racer = BuildRacer(world, {.start = start, .runnerSpeed = kSpeed});
    racer.player->isGamePaused = paused;
  }
  GameObject& human() { return racer.Shape(Shapes::Human); }
  ShapeController& runner() { return racer.Controller<ShapeController>(Shapes::Human); }
  Rigidbody& body() { return racer.Body(Shapes::Human); }
  VelocityLog& log() { return racer.Log(Shapes::Human); }
  bool climbing() { return racer.Anim(Shapes::Human).GetBool("IsClimb"); }
  bool soundOn() { return human().GetComponent<AudioSource>()->isPlaying(); }

  Racer racer;
};

// The velocity the runner sets on each kind of ground, from rest, on its first ticks.
struct GroundCase {
  const char* tag;
  Vector3 velocity;  // in units of kSpeed
  bool sound;
  friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.tag; }
};

class RunnerGroundTest : public RunnerTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(RunnerGroundTest, SetsTheVelocityOfTheTerrain) {
  const GroundCase& c = GetParam();
  if (std::string(c.tag) == "Water") {
    track.Water(-5.0f, 30.0f, -0.1f);  // top surface at 0
  } else {
    track.Strip(c.tag, -5.0f, 30.0f);
  }
  Build();
  Run(0.1f);
  ASSERT_GT(log().fixedTicks, 0);
  EXPECT_TRUE(runner().hitDown.IsTagged(c.tag));
  const Vector3 expected = c.velocity * kSpeed;
  EXPECT_NEAR(log().afterFixed.x, expected.x, 1e-4f);
  EXPECT_NEAR(log().afterFixed.y, expected.y, 1e-4f);
  EXPECT_NEAR(log().afterFixed.z, expected.z, 1e-4f);
  EXPECT_EQ(soundOn(), c.sound);
  EXPECT_FALSE(climbing());
}

INSTANTIATE_TEST_SUITE_P(Tags, RunnerGroundTest,
                         ::testing::Values(GroundCase{"Untagged", {0.0f, 0.0f, 1.0f}, true},
                                           GroundCase{"Sand", {0.0f, 0.0f, 1.0f}, true},
                                           GroundCase{"Bridge", {0.0f, 0.0f, 1.0f}, true},
                                           GroundCase{"StairSlope", {0.0f, 0.5f, 0.5f}, true},
                                           GroundCase{"Water", {0.0f, 0.0f, 1.0f / 1.5f}, false}),
                         [](const auto& row) { return std::string(row.param.tag); });

TEST_F(RunnerTest, WithoutGroundBelowItFallsUnderPhysics) {
  track.Strip("Untagged", -5.0f, 30.0f);
  Build({0.0f, 6.0f, 0.0f});  // 6 above the floor: the ground probe reaches 1.25 below the feet
  Run(0.3f);
  EXPECT_FALSE(runner().hitDown.hit());
  EXPECT_LT(body().velocity().y, -1.0f);
  EXPECT_NEAR(body().velocity().z, 0.0f, 1e-4f);
}

// A wall tagged "Cliff" ahead wins over every ground tag: the runner climbs straight up.
class RunnerCliffTest : public RunnerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunnerCliffTest, ClimbsACliffAheadWhateverTheGround) {
  track.Strip(GetParam(), -5.0f, 4.0f);
  track.Block("Cliff", 4.0f, 8.0f, 0.0f, 6.0f);
  Build();
  human().GetComponent<AudioSource>()->Play();
  ASSERT_TRUE(RunUntil([&] { return climbing(); }, 3.0f));
  Run(0.1f);
  EXPECT_TRUE(runner().hitForward.IsTagged("Cliff"));
  EXPECT_NEAR(log().afterFixed.x, 0.0f, 1e-4f);
  EXPECT_NEAR(log().afterFixed.y, kSpeed / 1.5f, 1e-4f);
  EXPECT_NEAR(log().afterFixed.z, 0.0f, 1e-4f);
  EXPECT_FALSE(soundOn());
}

INSTANTIATE_TEST_SUITE_P(Grounds, RunnerCliffTest, ::testing::Values("Untagged", "StairSlope", "Sand"));

// Leaving a climb onto "StairSlope": a step of 0.4 up and a push of (up + forward) x speed / 3 in
// the same tick.
TEST_F(RunnerTest, LeavingAClimbOntoStairsStepsUp) {
  track.Strip("StairSlope", -5.0f, 30.0f);
  Build();
  world.Frame();
  racer.Anim(Shapes::Human).SetBool("IsClimb", true);
  Time::SetTimeScale(0.0f);  // no physics step between the tick and the checks
  Place(human(), {0.0f, 0.0f, 0.0f});
  runner().FixedUpdate();
  EXPECT_FALSE(climbing());
  EXPECT_NEAR(human().transform().position().y, 0.4f, 1e-4f);
  EXPECT_NEAR(body().velocity().y, kSpeed / 3.0f, 1e-4f);
  EXPECT_NEAR(body().velocity().z, kSpeed / 3.0f, 1e-4f);
  EXPECT_FALSE(runner().IsclimbEnding);
}

// Leaving a climb onto other ground: a hop of 0.7 over 0.35 s, the velocity untouched meanwhile.
TEST_F(RunnerTest, LeavingAClimbOntoGroundHopsOverTheTop) {
  track.Strip("Untagged", -5.0f, 30.0f);
  Build();
  world.Frame();
  racer.Anim(Shapes::Human).SetBool("IsClimb", true);
  Place(human(), {0.0f, 0.0f, 0.0f});
  body().SetVelocity({0.0f, 2.0f, 0.0f});
  runner().FixedUpdate();
  EXPECT_FALSE(climbing());
  EXPECT_TRUE(runner().IsclimbEnding);
  EXPECT_EQ(body().velocity(), (Vector3{0.0f, 2.0f, 0.0f}));

  const double start = Time::time();
  const int ticksBefore = log().fixedTicks;
  Vector3 lastSet = log().afterFixed;
  ASSERT_TRUE(RunUntil(
      [&] {
        // While the hop runs, no tick sets a forward velocity.
        if (runner().IsclimbEnding && log().fixedTicks > ticksBefore) lastSet = log().afterFixed;
        return !runner().IsclimbEnding;
      },
      1.0f));
  EXPECT_NEAR(Time::time() - start, 0.35, 1.0 / 60.0 + 1e-4);
  EXPECT_NEAR(human().transform().position().y, 0.7f, 1e-4f);  // the tween's end, just written
  EXPECT_LT(lastSet.z, 0.5f);
  Run(0.5f);
  EXPECT_NEAR(log().afterFixed.z, kSpeed, 1e-4f);  // running again on the ground
}

TEST_F(RunnerTest, ClimbsAWallAndRunsOnItsTop) {
  track.Strip("Untagged", -5.0f, 4.0f);
  track.Block("Cliff", 4.0f, 20.0f, 0.0f, 2.0f);
  Build();
  ASSERT_TRUE(RunUntil([&] { return human().transform().position().z > 7.0f; }, 6.0f));
  EXPECT_NEAR(human().transform().position().y, 2.0f, 0.3f);
  EXPECT_FALSE(climbing());
  EXPECT_FALSE(runner().IsclimbEnding);
  EXPECT_NEAR(log().afterFixed.z, kSpeed, 1e-4f);
}

// A balloon knocks the runner back once and keeps it still for 1.5 s of real time, whatever the
// time scale.
class RunnerBallTest : public RunnerTest, public ::testing::WithParamInterface<float> {};

TEST_P(RunnerBallTest, BallKnocksBackAndStopsForOneAndAHalfRealSeconds) {
  track.Strip("Untagged", -30.0f, 30.0f);
  GameObject& balloon = track.Balloon(2.0f);
  Build();
  ASSERT_TRUE(RunUntil([&] { return runner().shouldStop; }, 3.0f));
  const double hitAt = Time::unscaledTime();
  EXPECT_LT(body().velocity().z, -10.0f);  // 20 back against about 6 forward, mass 1
  world.Frame();
  EXPECT_EQ(racer.Anim(Shapes::Human).currentState(), "Fall");
  EXPECT_FALSE(balloon.transform().Find("BalloonMesh")->gameObject().activeSelf());
  EXPECT_NE(world.Find("BlastEffect"), nullptr);

  Time::SetTimeScale(GetParam());
  const int ticks = log().fixedTicks;
  ASSERT_TRUE(RunUntil([&] { return !runner().shouldStop; }, 3.0f));
  EXPECT_NEAR(Time::unscaledTime() - hitAt, 1.5, 1.0 / 60.0 + 1e-4);
  if (GetParam() > 0.0f) {
    EXPECT_GT(log().fixedTicks, ticks);
    EXPECT_LT(log().afterFixed.z, kSpeed - 0.5f);  // the runner set nothing meanwhile
  }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RunnerBallTest, ::testing::Values(1.0f, 0.5f, 0.0f));

TEST_F(RunnerTest, WhilePausedItIsLeftToGravity) {
  track.Strip("Untagged", -5.0f, 30.0f);
  Build({0.0f, 3.0f, 0.0f}, /*paused=*/true);
  Run(0.5f);
  EXPECT_FALSE(runner().hitDown.hit());  // no probe at all
  EXPECT_LT(body().velocity().y, -1.0f);
  EXPECT_NEAR(body().velocity().z, 0.0f, 1e-4f);
  EXPECT_FALSE(soundOn());
  racer.player->isGamePaused = false;
  Run(1.0f);
  EXPECT_NEAR(log().afterFixed.z, kSpeed, 1e-4f);
  EXPECT_TRUE(soundOn());
}

TEST_F(RunnerTest, SwitchingAwayAndBackRestoresTheVelocity) {
  track.Strip("Untagged", -5.0f, 60.0f);
  Build();
  Run(0.5f);
  const Vector3 running = body().velocity();
  ASSERT_GT(running.z, kSpeed - 0.5f);
  ASSERT_TRUE(racer.player->SwitchShape(static_cast<int>(Shapes::Jeep)));  // the runner stays active
  ASSERT_TRUE(RunUntil([&] { return !racer.player->isSwitching; }, 2.0f));
  EXPECT_NEAR(glm::distance(runner().storedVelocity, running), 0.0f, 1.0f);
  EXPECT_EQ(body().velocity(), runner().storedVelocity);
}

// Only the player's shape completes the level at the finish; an AI runner pauses with the player
// and runs through the finish without completing anything.
TEST_F(RunnerTest, OnlyThePlayersRunnerCompletesTheLevelAtTheFinish) {
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject& finish = track.Finish(10.0f);
  auto& manager = world.CreateObject("LevelManager").AddComponent<Demo_LevelManager>();
  auto& camera = world.CreateObject("Camera").AddComponent<CameraController>();
  Racer ai = BuildRacer(world, {.ai = true, .start = {2.0f, 0.0f, 0.0f}, .runnerSpeed = kSpeed});
  racer = BuildRacer(world, {.start = {-2.0f, 0.0f, -6.0f}, .camera = &camera, .runnerSpeed = kSpeed});
  camera.m_Target = &human().transform();
  racer.player->onReachedFinish.Add(&manager, "NextLevel");

  Run(0.5f);  // the player's pause flag holds the AI runner too
  EXPECT_NEAR(ai.Shape(Shapes::Human).transform().position().z, 0.0f, 0.05f);

  racer.player->isGamePaused = false;
  auto& gate = *finish.GetComponent<EntryCounter>();
  ASSERT_TRUE(RunUntil([&] { return gate.Count("Human") == 1; }, 4.0f));  // the AI's runner first
  EXPECT_TRUE(manager.canGoNextLevel);
  EXPECT_FALSE(camera.m_Target.IsNone());

  ASSERT_TRUE(RunUntil([&] { return gate.Count("Human") == 2; }, 4.0f));  // then the player's
  EXPECT_FALSE(manager.canGoNextLevel);
  EXPECT_TRUE(camera.m_Target.IsNone());
}

}  // namespace
