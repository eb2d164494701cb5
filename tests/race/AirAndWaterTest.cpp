#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RaceFixtures.h"
#include "race/BoatController.h"
#include "race/GliderController.h"
#include "race/HotBallonController.h"

using namespace engine;
using namespace race_test;

namespace {

constexpr float kGliderSpeed = 6.0f;
constexpr float kBalloonSpeed = 4.5f;
constexpr float kBoatSpeed = 0.1f;

class AirAndWaterTest : public RaceTest {
 protected:
  // Builds the player's racer and makes `shape` the active shape, standing at `at`.
  GameObject& Activate(Shapes shape, const Vector3& at) {
    racer = BuildRacer(world,
                       {.gliderSpeed = kGliderSpeed, .balloonSpeed = kBalloonSpeed, .boatSpeed = kBoatSpeed});
    racer.Shape(Shapes::Human).SetActive(false);
    GameObject& go = racer.Shape(shape);
    go.transform().SetPosition(at);
    go.SetActive(true);
    Physics::SyncTransforms();
    return go;
  }
  // One frame with the game clock stopped: the controllers' frame ticks run, physics does not, so
  // the velocity read afterwards is the one the controller left.
  void FrozenFrame() {
    Time::SetTimeScale(0.0f);
    world.Frame();
  }

  Racer racer;
};

// Height bands of the glider and the balloon, one frame tick from a known velocity.
struct BandCase {
  const char* what;
  Shapes shape;
  float floorDepth;  // the floor's top lies this far below the shape; <= 0 for no floor at all
  float cliffAt;     // z of a cliff's face ahead; <= 0 for none
  Vector3 expected;  // in units of the shape's speed; all zero means "left as it was"
  friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.what; }
};

class BandTest : public AirAndWaterTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, SetsTheVelocityOfItsHeight) {
  const BandCase& c = GetParam();
  const float y = 20.0f;
  if (c.floorDepth > 0.0f) track.Strip("Untagged", -20.0f, 40.0f, y - c.floorDepth);
  if (c.cliffAt > 0.0f) track.Block("Cliff", c.cliffAt, c.cliffAt + 3.0f, y - 10.0f, 30.0f);
  GameObject& go = Activate(c.shape, {0.0f, y, 0.0f});
  const Vector3 before{0.0f, 0.25f, 1.5f};
  go.GetComponent<Rigidbody>()->SetVelocity(before);
  FrozenFrame();
  const float speed = c.shape == Shapes::Parachute ? kGliderSpeed : kBalloonSpeed;
  const Vector3 expected = c.expected == Vec3::zero ? before : c.expected * speed;
  const Vector3 v = go.GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, expected.x, 1e-4f);
  EXPECT_NEAR(v.y, expected.y, 1e-4f);
  EXPECT_NEAR(v.z, expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, BandTest,
    ::testing::Values(
        // The glider sinks at a quarter of its forward speed above 2.5, keeps its velocity from 0.5
        // to 2.5, skims at speed / 2.4 below 0.5, and keeps its velocity in front of a cliff.
        BandCase{"GliderHigh", Shapes::Parachute, 10.0f, 0.0f, {0.0f, -0.25f, 1.0f}},
        BandCase{"GliderOverNothing", Shapes::Parachute, 0.0f, 0.0f, {0.0f, -0.25f, 1.0f}},
        BandCase{"GliderBeyondItsProbe", Shapes::Parachute, 60.0f, 0.0f, {0.0f, -0.25f, 1.0f}},
        BandCase{"GliderInTheBand", Shapes::Parachute, 1.5f, 0.0f, {}},
        BandCase{"GliderSkimming", Shapes::Parachute, 0.3f, 0.0f, {0.0f, 0.0f, 1.0f / 2.4f}},
        BandCase{"GliderBeforeACliff", Shapes::Parachute, 10.0f, 0.3f, {}},
        // The balloon climbs below 12, keeps its velocity from 12 to 13, flies level above 13 or
        // over a gap deeper than its probe, and rises straight up along a cliff.
        BandCase{"BalloonLow", Shapes::AirPlane, 2.0f, 0.0f, {0.0f, 1.0f / 1.5f, 1.0f / 1.5f}},
        BandCase{"BalloonInTheBand", Shapes::AirPlane, 12.5f, 0.0f, {}},
        BandCase{"BalloonHigh", Shapes::AirPlane, 20.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        BandCase{"BalloonOverADeepGap", Shapes::AirPlane, 160.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        BandCase{"BalloonOverNothing", Shapes::AirPlane, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        BandCase{"BalloonBeforeACliff", Shapes::AirPlane, 5.0f, 2.0f, {0.0f, 1.0f / 1.5f, 0.0f}}),
    [](const auto& row) { return std::string(row.param.what); });

TEST_F(AirAndWaterTest, GliderLaunchedHighSinksThenSkimsAlongTheGround) {
  track.Strip("Untagged", -10.0f, 200.0f);
  GameObject& go = Activate(Shapes::Parachute, {0.0f, 8.0f, 0.0f});
  auto& glider = *go.GetComponent<GliderController>();
  auto& log = *go.GetComponent<VelocityLog>();
  Run(0.2f);
  EXPECT_NEAR(log.afterUpdate.z, kGliderSpeed, 1e-4f);
  EXPECT_NEAR(log.afterUpdate.y, -kGliderSpeed / 4.0f, 1e-4f);
  ASSERT_TRUE(RunUntil(
      [&] { return glider.hitDown.hit() && HeightAbove(go.transform(), glider.hitDown) < 0.5f; }, 20.0f));
  Run(0.5f);
  EXPECT_NEAR(log.afterUpdate.z, kGliderSpeed / 2.4f, 1e-4f);
  EXPECT_LT(go.transform().position().y, 0.5f);
}

TEST_F(AirAndWaterTest, BalloonClimbsToItsBandAndCruises) {
  track.Strip("Untagged", -10.0f, 400.0f);
  GameObject& go = Activate(Shapes::AirPlane, {0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return go.transform().position().y > 12.0f; }, 20.0f));
  Run(6.0f);
  const float y = go.transform().position().y;
  EXPECT_GT(y, 11.5f);
  EXPECT_LT(y, 13.6f);
  EXPECT_GT(go.GetComponent<Rigidbody>()->velocity().z, 0.5f);
}

// The boat rides 0.3 above the water object's origin and is pushed `speed` every frame.
TEST_F(AirAndWaterTest, BoatFloatsAboveTheWaterObjectAndAdvancesEveryFrame) {
  const float level = -0.4f;
  track.Water(-10.0f, 100.0f, level);
  GameObject& go = Activate(Shapes::Boat, {0.0f, level + 0.5f, 0.0f});
  auto& boat = *go.GetComponent<BoatController>();
  Run(0.1f);
  const float z0 = go.transform().position().z;
  world.RunFrames(10);
  EXPECT_NEAR(go.transform().position().z - z0, 10 * kBoatSpeed, 1e-3f);
  EXPECT_NEAR(go.transform().position().y, level + 0.3f, 1e-3f);
  auto& body = *go.GetComponent<Rigidbody>();
  EXPECT_FALSE(body.useGravity());
  EXPECT_FLOAT_EQ(body.mass(), 1.0f);
  EXPECT_TRUE(go.GetComponent<CapsuleCollider>()->isTrigger());
  EXPECT_TRUE(boat.emitWaterParticles);
  EXPECT_TRUE(go.transform().Find("Bubbles")->gameObject().activeSelf());
  EXPECT_FALSE(boat.stopMoving);
}

TEST_F(AirAndWaterTest, BoatSwitchedInOnLandStopsAndWaitsForWater) {
  track.Strip("Untagged", -10.0f, 100.0f);
  GameObject& go = Activate(Shapes::Boat, {0.0f, 0.0f, 0.0f});
  auto& body = *go.GetComponent<Rigidbody>();
  EXPECT_TRUE(body.useGravity());  // from the moment it is enabled
  EXPECT_FLOAT_EQ(body.mass(), 1000.0f);
  Run(1.0f);
  auto& boat = *go.GetComponent<BoatController>();
  EXPECT_TRUE(boat.stopMoving);
  EXPECT_NEAR(go.transform().position().z, 0.0f, 0.05f);
  EXPECT_FALSE(go.GetComponent<CapsuleCollider>()->isTrigger());
  EXPECT_FALSE(go.transform().Find("Bubbles")->gameObject().activeSelf());
}

TEST_F(AirAndWaterTest, BoatLeavingTheWaterStopsOnLand) {
  track.Water(-10.0f, 3.0f, -0.4f);
  track.Strip("Untagged", 3.0f, 40.0f, -0.3f);
  GameObject& go = Activate(Shapes::Boat, {0.0f, 0.0f, 0.0f});
  auto& boat = *go.GetComponent<BoatController>();
  ASSERT_TRUE(RunUntil([&] { return boat.stopMoving; }, 5.0f));
  Run(1.0f);
  auto& body = *go.GetComponent<Rigidbody>();
  EXPECT_TRUE(body.useGravity());
  EXPECT_FLOAT_EQ(body.mass(), 1000.0f);
  const float z = go.transform().position().z;
  Run(1.0f);
  EXPECT_NEAR(go.transform().position().z, z, 0.05f);
  EXPECT_LT(z, 6.0f);
}

// A boat stopper ahead holds the boat where it is (gravity stays off); it sails on in the first
// frame without the stopper.
TEST_F(AirAndWaterTest, BoatStopperHoldsTheBoatUntilItIsGone) {
  track.Water(-10.0f, 100.0f, -0.4f);
  GameObject& stopper = track.Block("BoatStopper", 2.6f, 3.0f, 2.0f, 3.0f);
  GameObject& go = Activate(Shapes::Boat, {0.0f, 0.0f, 0.0f});
  auto& boat = *go.GetComponent<BoatController>();
  auto& body = *go.GetComponent<Rigidbody>();
  ASSERT_TRUE(RunUntil([&] { return boat.stopMoving; }, 5.0f));
  Run(0.5f);
  const Vector3 held = go.transform().position();
  EXPECT_FALSE(body.useGravity());
  EXPECT_EQ(body.velocity(), Vec3::zero);
  Run(0.5f);
  EXPECT_NEAR(glm::distance(go.transform().position(), held), 0.0f, 1e-3f);

  world.Destroy(stopper);
  world.Frame();  // removed at the end of this frame
  world.Frame();
  EXPECT_FALSE(boat.stopMoving);
  EXPECT_NEAR(go.transform().position().z, held.z + kBoatSpeed, 1e-3f);
}

}  // namespace
