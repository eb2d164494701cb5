/*
 * Puts one vehicle shape at a time on a small track and checks how its controller answers the
 * ground tag, cliffs, obstacles and the finish gate. A typical test lays the track, calls Activate
 * to place a freshly built racer on it, and then lets the world advance. Tick gives a single frame
 * at time scale 0, for reading the velocity the controller wrote. Run and RunUntil give real
 * motion with physics. The world and the track are shared through the fixture, and the
 * parameterized suites run one body over a table of cases.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RaceFixtures.h"
#include "levels/Demo_LevelManager.h"
#include "race/AlignWheelMesh.h"
#include "race/BallonBlast.h"
#include "race/BreakableItem.h"
#include "race/CarController.h"
#include "race/TankController.h"
#include "race/ZombieTruckController.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace race_test;

namespace {

// The speeds differ, so a controller running at another vehicle's speed shows up as a wrong
// velocity: on plain ground the car is expected at 10 and the tank at 6.
constexpr float kCarSpeed = 10.0f;
constexpr float kTankSpeed = 6.0f;
constexpr float kTruckSpeed = 8.0f;

// Holds the racer under test and the helpers for moving it by hand. The track must be laid before
// Activate, since the shape is switched on already standing on it.
class VehicleTest : public RaceTest {
 protected:
  // Builds the player's racer and makes `shape` the active shape, standing at `at`.
  GameObject& Activate(Shapes shape, const Vector3& at, bool ai = false) {
    // Each call builds another racer and overwrites the fixture's handle. A test that calls
    // Activate twice has to switch the earlier shape off itself.
    racer = BuildRacer(world,
                       {.ai = ai, .carSpeed = kCarSpeed, .tankSpeed = kTankSpeed, .truckSpeed = kTruckSpeed});
    // The runner is put away before the wanted shape comes on, so the two are not active together.
    racer.Shape(Shapes::Human).SetActive(false);
    GameObject& go = racer.Shape(shape);
    // Position comes before SetActive, so whatever the controller does on being enabled happens at
    // the start position and not where the shape was built.
    go.transform().SetPosition(at);
    go.SetActive(true);
    // Hands the moved transform to physics now. Otherwise a ground or front probe made before the
    // next physics step could still meet the old position.
    Physics::SyncTransforms();
    return go;
  }
  // One frame without physics: frame ticks run and the velocity read afterwards is the one the
  // controller left. The car moves in physics ticks; call its tick by hand then.
  void Tick(GameObject& go) {
    // The scale stays at 0 after the call. A test that wants motion afterwards must set it back to
    // 1, as the stop test does before its Run.
    Time::SetTimeScale(0.0f);
    world.Frame();
    // Shapes without a CarController skip this; their velocity is already written by the frame
    // above.
    if (auto* car = go.GetComponent<CarController>()) car->FixedUpdate();
  }
  // Tries the three controllers in turn. The last lookup is used without a null check, so pass
  // only a shape that carries one of them, not the boat or the glider.
  static bool Stopped(GameObject& go) {
    if (auto* c = go.GetComponent<CarController>()) return c->stopMoving;
    if (auto* c = go.GetComponent<TankController>()) return c->stopMoving;
    return go.GetComponent<ZombieTruckController>()->stopMoving;
  }

  // Empty until Activate fills it. Tests go through it to reach a shape's controller or its log.
  Racer racer;
};

// At stairs below or a cliff ahead the vehicles stop: the car and the truck keep a quarter of their
// velocity at that moment, the tank keeps all of it and coasts.
struct StopCase {
  // Also becomes the test's name through the lambda of the suite below, so it must be unique in
  // the table and hold only letters, digits and underscores.
  const char* what;
  Shapes shape;
  bool cliff;  // a cliff ahead; otherwise stairs below
  // Share of the arriving velocity left after the stop: 0.25 turns 8 into 2, and 1 leaves 8.
  float kept;
  // gtest finds this by argument lookup and prints the case's name in a failure instead of the raw
  // bytes of the struct.
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }
};

class VehicleStopTest : public VehicleTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(VehicleStopTest, StopsAndKeepsPartOfItsVelocity) {
  const StopCase& c = GetParam();
  // With stairs the whole strip carries the tag, so the vehicle stands on them from its first
  // frame and needs no approach.
  track.Strip(c.cliff ? "Untagged" : "StairSlope", -10.0f, 40.0f);
  if (c.cliff) track.Block("Cliff", 0.45f, 5.0f, 0.0f, 4.0f);  // within reach of the front probe
  GameObject& go = Activate(c.shape, {0.0f, 0.0f, 0.0f});
  auto& body = *go.GetComponent<Rigidbody>();
  // Set between Activate and Tick, so this is the velocity the controller finds when it decides to
  // stop.
  body.SetVelocity({0.0f, 0.0f, 8.0f});  // arriving
  Tick(go);
  EXPECT_TRUE(Stopped(go));
  // No physics step ran since the velocity was set, so drag and gravity have not touched it and
  // the factor can be checked closely.
  EXPECT_NEAR(body.velocity().z, 8.0f * c.kept, 1e-4f);

  // It stays stopped whatever happens next, until it is switched in again.
  Time::SetTimeScale(1.0f);
  // A full second on the same ground, with physics running again, must not release the stop.
  Run(1.0f);
  EXPECT_TRUE(Stopped(go));
  // Off and on again clears the flag. It is read before another frame runs, because the stairs or
  // the cliff are still there and could stop the vehicle anew.
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_FALSE(Stopped(go));
}

INSTANTIATE_TEST_SUITE_P(Vehicles, VehicleStopTest,
                         ::testing::Values(StopCase{"CarAtStairs", Shapes::Car, false, 0.25f},
                                           StopCase{"CarAtACliff", Shapes::Car, true, 0.25f},
                                           StopCase{"ScooterAtStairs", Shapes::Scooter, false, 0.25f},
                                           StopCase{"TruckAtStairs", Shapes::ZombieTruck, false, 0.25f},
                                           StopCase{"TruckAtACliff", Shapes::ZombieTruck, true, 0.25f},
                                           StopCase{"TankAtStairs", Shapes::Tank, false, 1.0f},
                                           StopCase{"TankAtACliff", Shapes::Tank, true, 1.0f}),
                         [](const auto& row) { return std::string(row.param.what); });

// The flat ground ends at z = 5 and the ramp climbs 3 over the next 7. At 10 units a second the
// car gets there in about half a second, well within the 3 allowed.
TEST_F(VehicleTest, ACarDrivingOntoStairsStaysAtTheirFoot) {
  track.Strip("Untagged", -10.0f, 5.0f);
  track.Ramp("StairSlope", 5.0f, 12.0f, 0.0f, 3.0f);
  GameObject& go = Activate(Shapes::Car, {0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return Stopped(go); }, 3.0f));
  // Two more seconds at full speed would be 20 units, so staying below z = 7 shows that the car
  // really was held.
  Run(2.0f);
  EXPECT_LT(go.transform().position().z, 7.0f);
  EXPECT_TRUE(Stopped(go));
}

// Ground speeds: a tenth for the car and a quarter for the truck on water and bridges; the tank
// ignores them.
struct SpeedCase {
  const char* what;
  Shapes shape;
  // Ground to drive on. "Water" selects a water surface in the test body; other values tag a solid
  // strip.
  const char* tag;
  // Multiplies the vehicle's own speed: the car on a bridge is expected at 10 * 0.1 = 1, while the
  // tank keeps 6.
  float factor;
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.what; }
};

class VehicleSpeedTest : public VehicleTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(VehicleSpeedTest, DrivesAtTheSpeedOfTheGround) {
  const SpeedCase& c = GetParam();
  // Wrapped in std::string to compare the characters; two const char* would be compared by
  // address.
  if (std::string(c.tag) == "Water") {
    track.Water(-10.0f, 40.0f, -0.1f);
  } else {
    track.Strip(c.tag, -10.0f, 40.0f);
  }
  GameObject& go = Activate(c.shape, {0.0f, 0.0f, 0.0f});
  Tick(go);
  float speed = kCarSpeed;
  if (c.shape == Shapes::Tank) speed = kTankSpeed;
  // The truck is measured against its current speed and not its full one, since it starts at half.
  // At a speed of 4 on water, for example, the velocity should be 1.
  if (auto* truck = go.GetComponent<ZombieTruckController>()) speed = truck->speed;  // eases in
  const Vector3 v = go.GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, speed * c.factor, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  // Slow ground must not be mistaken for a stop.
  EXPECT_FALSE(Stopped(go));
}

// The sand row has factor 1: a special tag alone does not slow the car.
INSTANTIATE_TEST_SUITE_P(Grounds, VehicleSpeedTest,
                         ::testing::Values(SpeedCase{"CarOnGround", Shapes::Car, "Untagged", 1.0f},
                                           SpeedCase{"CarOnSand", Shapes::QuadBike, "Sand", 1.0f},
                                           SpeedCase{"CarOnWater", Shapes::Car, "Water", 0.1f},
                                           SpeedCase{"CarOnABridge", Shapes::Car, "Bridge", 0.1f},
                                           SpeedCase{"TruckOnGround", Shapes::ZombieTruck, "Untagged", 1.0f},
                                           SpeedCase{"TruckOnWater", Shapes::ZombieTruck, "Water", 0.25f},
                                           SpeedCase{"TruckOnABridge", Shapes::ZombieTruck, "Bridge", 0.25f},
                                           SpeedCase{"TankOnGround", Shapes::Tank, "Untagged", 1.0f},
                                           SpeedCase{"TankOnWater", Shapes::Tank, "Water", 1.0f},
                                           SpeedCase{"TankOnABridge", Shapes::Tank, "Bridge", 1.0f}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(VehicleTest, TheTruckRestartsAtHalfSpeedAndEasesBackToFull) {
  track.Strip("Untagged", -10.0f, 200.0f);
  GameObject& go = Activate(Shapes::ZombieTruck, {0.0f, 0.0f, 0.0f});
  auto& truck = *go.GetComponent<ZombieTruckController>();
  // initialSpeed keeps the configured 8 as the target while speed starts from 4. Both are read
  // before a frame runs, since easing would already have moved speed.
  EXPECT_FLOAT_EQ(truck.initialSpeed, kTruckSpeed);
  EXPECT_FLOAT_EQ(truck.speed, kTruckSpeed / 2.0f);
  Run(0.25f);
  EXPECT_GT(truck.speed, kTruckSpeed / 2.0f);
  EXPECT_LT(truck.speed, kTruckSpeed);
  // At no more than 8 units a second the truck covers at most 26 units in the 3.25 s, so it stays
  // on the 200 unit strip.
  Run(3.0f);
  EXPECT_NEAR(truck.speed, kTruckSpeed, 0.05f);
}

// While stopped the car's drag grows by the frame time every frame; it drops back at once when
// the car moves again (here: it leaves the "Cliff" trigger volume that stopped it).
TEST_F(VehicleTest, AStoppedCarBrakesHarderTheLongerItStands) {
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject& wall = world.CreateObject("CliffVolume");
  wall.SetTag("Cliff");
  wall.transform().SetPosition({0.0f, 1.0f, 10.0f});  // long enough to hold the car as it coasts
  // 30 long and centred on z = 10, the box reaches from -5 to 25, so the car at 0 starts inside
  // it. As a trigger it reports contact without pushing the car.
  wall.AddComponent<BoxCollider>(Vector3{4.0f, 2.0f, 30.0f}).SetTrigger(true);
  GameObject& go = Activate(Shapes::Car, {0.0f, 0.0f, 0.0f});
  auto& car = *go.GetComponent<CarController>();
  auto& body = *go.GetComponent<Rigidbody>();
  ASSERT_TRUE(RunUntil([&] { return car.stopMoving; }, 1.0f));
  // Taken once the car has stopped, so the difference below holds only what was added while it
  // stood.
  const float drag = body.drag();
  Run(1.0f);
  // One second of frame times adds up to 1. The tolerance leaves room for a frame more or less.
  EXPECT_NEAR(body.drag() - drag, 1.0f, 0.02f);

  world.Destroy(wall);  // leaving the volume
  ASSERT_TRUE(RunUntil([&] { return !car.stopMoving; }, 1.0f));
  // Gives the controller a frame tick with the flag cleared before the drag is read.
  world.Frame();
  EXPECT_FLOAT_EQ(body.drag(), car.m_lastRbDrag);
  Run(0.2f);
  EXPECT_NEAR(racer.Log(Shapes::Car).afterFixed.z, kCarSpeed, 1e-4f);
}

// The roll-over prevention clamps the pitch at once: 80 degrees up the wrong way becomes 60.
struct PitchCase {
  const char* what;
  Shapes shape;
  // Euler degrees from 0 to 360: 290 stands for 70 degrees down past level on the negative side,
  // and its limit of -60 is written 300.
  float pitch;
  float expected;
  friend void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.what; }
};

class RollOverTest : public VehicleTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(RollOverTest, ClampsThePitch) {
  const PitchCase& c = GetParam();
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject& go = Activate(c.shape, {0.0f, 0.0f, 0.0f});
  Tick(go);
  // Forced between two ticks, so the second tick is the one that has to correct it.
  go.transform().SetLocalEulerAngles({c.pitch, 0.0f, 0.0f});
  Tick(go);
  // Compares the shortest way round, so an angle reported as -60 would still match 300.
  EXPECT_NEAR(Mathf::DeltaAngle(go.transform().localEulerAngles().x, c.expected), 0.0f, 0.01f);
}

// Both ends of the arc are pushed past the limit, and the rows within it (350 is -10, and 20) must
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(Pitches, RollOverTest,
                         ::testing::Values(PitchCase{"CarPitchedEighty", Shapes::Car, 80.0f, 60.0f},
                                           PitchCase{"CarPitchedMinusSeventy", Shapes::Car, 290.0f, 300.0f},
                                           PitchCase{"CarWithinTheArc", Shapes::Car, 350.0f, 350.0f},
                                           PitchCase{"TankPitchedEighty", Shapes::Tank, 80.0f, 60.0f},
                                           PitchCase{"TankWithinTheArc", Shapes::Tank, 20.0f, 20.0f}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(VehicleTest, TheCarLevelsItsNoseInTheAir) {
  GameObject& go = Activate(Shapes::Car, {0.0f, 50.0f, 0.0f});  // nothing below
  world.Frame();
  go.transform().SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
  float last = 30.0f;
  for (int i = 0; i < 4; ++i) {
    Run(0.5f);
    // Turns the angle into a signed one: a nose swung past level reads as -1 and not 359, so the
    // check against zero catches an overshoot.
    const float pitch = Mathf::DeltaAngle(0.0f, go.transform().localEulerAngles().x);
    // Each half second must bring the pitch strictly closer to level than the one before.
    EXPECT_LT(pitch, last);
    EXPECT_GE(pitch, -1e-3f);
    last = pitch;
  }
  EXPECT_LT(last, 1.0f);
}

// The tank breaks an obstacle at once (destroyed 3 s of game time later) and splashes a bucket
// (destroyed at once, the paint effect shown where it stood).
TEST_F(VehicleTest, TheTankBreaksObstacles) {
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject& obstacle = track.Obstacle(3.0f);
  int breaks = 0;
  obstacle.GetComponent<BreakableItem>()->OnBreak.AddListener([&] { ++breaks; });
  // Becomes none once the object is destroyed. The plain reference may not be used after that.
  Ref<GameObject> watched(obstacle);
  Activate(Shapes::Tank, {0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return breaks > 0; }, 3.0f));
  const double brokeAt = Time::time();
  // The animator needs a frame to enter the state. The obstacle still exists here, as it goes only
  // 3 s after breaking.
  world.Frame();
  EXPECT_EQ(obstacle.GetComponent<Animator>()->currentState(), "Break");
  ASSERT_TRUE(RunUntil([&] { return watched.IsNone(); }, 4.0f));
  // Destruction falls on a frame, so it may be off by one frame of 1/60 s, plus a little rounding.
  EXPECT_NEAR(Time::time() - brokeAt, 3.0, 1.0 / 60.0 + 1e-4);
}

TEST_F(VehicleTest, TheTankSplashesBuckets) {
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject& bucket = track.Bucket(3.0f);
  // Copied now, because the bucket is gone by the time the paint's position is compared.
  const Vector3 stood = bucket.transform().position();
  Ref<GameObject> watched(bucket);
  Activate(Shapes::Tank, {0.0f, 0.0f, 0.0f});
  GameObject& paint = *racer.Controller<TankController>(Shapes::Tank).PaintEffect;
  ASSERT_TRUE(RunUntil([&] { return watched.IsNone(); }, 3.0f));
  EXPECT_TRUE(paint.activeSelf());
  EXPECT_EQ(paint.transform().position(), stood);
}

TEST_F(VehicleTest, ABalloonHalvesTheTrucksSpeedAndBursts) {
  track.Strip("Untagged", -10.0f, 80.0f);
  GameObject& balloon = track.Balloon(30.0f);
  GameObject& go = Activate(Shapes::ZombieTruck, {0.0f, 0.0f, 0.0f});
  auto& truck = *go.GetComponent<ZombieTruckController>();
  GameObject& effect = *truck.particleEffect;
  // Switched on by hand, so that finding it off later proves the contact hid it.
  effect.SetActive(true);
  // Three seconds at no more than 8 units a second is at most 24 units, short of the balloon at
  // 30.
  Run(3.0f);  // up to full speed before the balloon
  ASSERT_NEAR(truck.speed, kTruckSpeed, 0.5f);
  float before = truck.speed;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Refreshed on every check until the blast appears, so `before` ends as the last speed
        // seen ahead of the contact.
        if (!world.Find("BlastEffect")) before = truck.speed;
        return world.Find("BlastEffect") != nullptr;
      },
      3.0f));
  EXPECT_NEAR(truck.speed, before / 2.0f, 0.3f);  // halved, then eased a frame
  EXPECT_FALSE(effect.activeSelf());              // every trigger contact hides the effect
  EXPECT_FALSE(balloon.transform().Find("BalloonMesh")->gameObject().activeSelf());
  Run(2.0f);
  EXPECT_NEAR(truck.speed, kTruckSpeed, 0.2f);
}

TEST_F(VehicleTest, TheTruckSmashesSolidBalls) {
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject& ball = world.CreateObject("SolidBall");
  ball.SetTag("Ball");
  ball.transform().SetPosition({0.0f, 0.5f, 4.0f});
  // A solid collider, not a trigger: radius 0.5 at height 0.5 rests on the ground in the truck's
  // way.
  ball.AddComponent<SphereCollider>(0.5f);
  Ref<GameObject> watched(ball);
  GameObject& go = Activate(Shapes::ZombieTruck, {0.0f, 0.0f, 0.0f});
  GameObject& effect = *go.GetComponent<ZombieTruckController>()->particleEffect;
  ASSERT_TRUE(RunUntil([&] { return watched.IsNone(); }, 4.0f));
  EXPECT_TRUE(effect.activeSelf());
  EXPECT_EQ(effect.transform().position(), (Vector3{0.0f, 0.5f, 4.0f}));
}

// Only the player's shapes complete the level at the finish gate; the boat has no finish handling.
struct FinishCase {
  const char* what;
  Shapes shape;
  bool ai;
  // Whether the level manager is expected to be told. False for the computer's shapes and for the
  // player's boat.
  bool completes;
  friend void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.what; }
};

class ShapeFinishTest : public VehicleTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(ShapeFinishTest, CompletesOnlyThePlayersLevel) {
  const FinishCase& c = GetParam();
  const bool water = c.shape == Shapes::Boat;
  if (water) {
    track.Water(-10.0f, 40.0f, -0.4f);
  } else {
    track.Strip("Untagged", -10.0f, 40.0f);
  }
  GameObject& gate = track.Finish(3.0f);
  auto& manager = world.CreateObject("LevelManager").AddComponent<Demo_LevelManager>();
  // The two flying shapes start one unit up; the others start at ground level.
  const float y = c.shape == Shapes::Parachute || c.shape == Shapes::AirPlane ? 1.0f : 0.0f;
  GameObject& go = Activate(c.shape, {0.0f, y, 0.0f}, c.ai);
  // Computer rows need a separate player to own the finish event; it waits 33 units before the
  // gate and cannot arrive first. In the player's rows it is the racer just activated.
  Racer player =
      c.ai ? BuildRacer(world, {.start = {0.0f, 0.0f, -30.0f}}) : racer;  // the player's, far behind
  player.player->isGamePaused = false;  // the race runs (before, computer racers wait on the line)
  // Bound by method name: reaching the finish calls NextLevel on the manager, which shows as
  // canGoNextLevel turning false.
  player.player->onReachedFinish.Add(&manager, "NextLevel");
  auto& counter = *gate.GetComponent<EntryCounter>();
  // Waits until the shape has entered the gate, so a row expecting no completion cannot pass
  // merely because the shape never arrived.
  ASSERT_TRUE(RunUntil([&] { return counter.Count(go.name()) > 0; }, 6.0f));
  world.Frame();
  EXPECT_EQ(!manager.canGoNextLevel, c.completes);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeFinishTest,
                         ::testing::Values(FinishCase{"PlayerCar", Shapes::Car, false, true},
                                           FinishCase{"AiCar", Shapes::Car, true, false},
                                           FinishCase{"PlayerTank", Shapes::Tank, false, true},
                                           FinishCase{"AiTank", Shapes::Tank, true, false},
                                           FinishCase{"PlayerTruck", Shapes::ZombieTruck, false, true},
                                           FinishCase{"AiTruck", Shapes::ZombieTruck, true, false},
                                           FinishCase{"PlayerGlider", Shapes::Parachute, false, true},
                                           FinishCase{"AiGlider", Shapes::Parachute, true, false},
                                           FinishCase{"PlayerBalloon", Shapes::AirPlane, false, true},
                                           FinishCase{"AiBalloon", Shapes::AirPlane, true, false},
                                           FinishCase{"PlayerBoat", Shapes::Boat, false, false}),
                         [](const auto& row) { return std::string(row.param.what); });

// The wheel's visible mesh follows the wheel collider's pose position; its rotation stays its own.
TEST_F(VehicleTest, WheelMeshFollowsItsWheel) {
  track.Strip("Untagged", -10.0f, 40.0f);
  GameObject* mesh;
  GameObject* wheel;
  {
    // Components are enabled when the scope ends, so m_Mesh is already set by the time
    // AlignWheelMesh starts.
    World::ConstructionScope scope(world);
    GameObject& cart = world.CreateObject("Cart");
    cart.transform().SetPosition({0.0f, 0.6f, 0.0f});
    // The cart has a single wheel at one corner; frozen rotation keeps it from tipping over.
    cart.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
    cart.AddComponent<BoxCollider>(Vector3{1.0f, 0.4f, 2.0f});
    wheel = &world.CreateObject("Wheel", &cart.transform());
    wheel->transform().SetLocalPosition({0.5f, 0.0f, 0.8f});
    wheel->AddComponent<WheelCollider>(0.3f, 0.3f);
    mesh = &world.CreateObject("WheelMesh");
    // A turn the wheel's pose would not produce, so it can be seen to survive.
    mesh->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    wheel->AddComponent<AlignWheelMesh>().m_Mesh = &mesh->transform();
  }
  Run(0.5f);
  Vector3 pos;
  Quaternion rot;
  wheel->GetComponent<WheelCollider>()->GetWorldPose(pos, rot);
  EXPECT_NEAR(glm::distance(mesh->transform().position(), pos), 0.0f, 0.02f);
  EXPECT_NEAR(mesh->transform().eulerAngles().z, 90.0f, 1e-3f);
  // The component keeps the position it wrote to the mesh, so these two must match exactly, unlike
  // the pose read afterwards.
  EXPECT_EQ(wheel->GetComponent<AlignWheelMesh>()->pos, mesh->transform().position());
}

}  // namespace

namespace {

// The glider and the tank name the ground below them every tick: at the debug level, which is off
// unless asked for, so a race prints nothing of it.
TEST_F(VehicleTest, TheGroundBelowTheGliderAndTheTankIsADebugLine) {
  const std::string ground = track.Strip("Untagged", -10.0f, 40.0f).name();
  for (const Shapes shape : {Shapes::Tank, Shapes::Parachute}) {
    SCOPED_TRACE(ShapeName(shape));
    test::LogCapture quiet;
    Log::SetConsoleLevel(LogLevel::Warning);
    GameObject& go = Activate(shape, {0.0f, 0.5f, 0.0f});
    Run(0.5f);
    // gtest evaluates the streamed part only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(quiet.infos.empty()) << quiet.infos.front();
    EXPECT_TRUE(quiet.debugs.empty());
    // Ends the first capture before the second one starts, so each sees only its own half second.
    quiet.Stop();

    test::LogCapture verbose;
    Log::SetConsoleLevel(LogLevel::Debug);
    Run(0.5f);
    Log::SetConsoleLevel(LogLevel::Warning);
    ASSERT_FALSE(verbose.debugs.empty());
    EXPECT_EQ(verbose.debugs.front(), ground);
    EXPECT_TRUE(verbose.infos.empty());
    // The next round builds a new racer in the same world; this shape would otherwise go on
    // logging beside it.
    go.SetActive(false);
  }
}

}  // namespace
