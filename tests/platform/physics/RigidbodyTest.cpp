// Rigid bodies: motion from set velocities, gravity, rest, forces, locks, teleports, re-entry.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "support/LogCapture.h"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsFixture;
using Log_ = std::vector<std::string>;

// A case gets a world of its own, so its body starts from the same spot with nothing else around
// to touch it. VelocityDriver sets the velocity again in FixedUpdate on every tick, so drag or any
// other slowing cannot build up from one tick to the next.
TEST_F(RigidbodyTest, VelocitySetEveryTickMovesByVelocityTimesTime) {
  struct Case {
    const char* what;
    Vector3 velocity;
  };
  const Case cases[] = {
      {"forward along the track", {0, 0, 8}},
      {"sideways", {-3, 0, 0}},
      {"diagonal, with a vertical part", {2, 1.5f, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w{std::make_unique<ManualClock>(0.02)};
    GameObject& go = w.CreateObject("mover");
    go.transform().SetPosition({1, 3, 2});
    go.AddComponent<Rigidbody>(Weightless());
    go.AddComponent<SphereCollider>(0.5f);
    go.AddComponent<VelocityDriver>(c.velocity);
    w.RunFor(1.0);  // 50 ticks
    Vector3 p = go.transform().position();
    // For the diagonal case this is {1, 3, 2} + {2, 1.5, -4} = {3, 4.5, -2}.
    Vector3 expected = Vector3{1, 3, 2} + c.velocity * 1.0f;
    EXPECT_NEAR(p.x, expected.x, 1e-3f);
    EXPECT_NEAR(p.y, expected.y, 1e-3f);
    EXPECT_NEAR(p.z, expected.z, 1e-3f);
  }
}

// There is no floor here, so nothing stops the fall, and the two balls stand 5 apart so that they
// never touch.
TEST_F(RigidbodyTest, GravityOffKeepsABodyLevelAndOnPullsItDown) {
  GameObject& floating = Ball("floating", {0, 5, 0}, 0.5f, Weightless());
  GameObject& falling = Ball("falling", {5, 5, 0});
  Simulate(1.0);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5.0f);
  EXPECT_FLOAT_EQ(floating.GetComponent<Rigidbody>()->velocity().y, 0.0f);
  // Fifty steps of 0.02 s under 9.81: v = -9.81, y fell by g dt^2 n(n+1)/2 = 5.003.
  EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
  // The sum n(n+1)/2 holds because a step changes the velocity first and then moves the body by
  // the new velocity. Moving first would give n(n-1)/2, a fall of 4.807 instead of 5.003, far
  // outside the tolerance.
  EXPECT_NEAR(falling.transform().position().y, 5.0f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
}

TEST_F(RigidbodyTest, DroppedBodiesComeToRestOnTheFloor) {
  Floor();
  GameObject& ball = Ball("ball", {0, 3, 0});
  GameObject& crate = world.CreateObject("crate");
  crate.transform().SetPosition({4, 2, 0});
  crate.AddComponent<Rigidbody>();
  crate.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  // Without the rotation lock the capsule could topple over, and its origin at the feet would no
  // longer end at y = 0.
  GameObject& runner = Runner("runner", {-4, 1, 0}, RigidbodySettings{.constraints = kFreezeRotation});
  // The ball has the longest drop, 2.5 from its centre to its resting height, which takes about
  // 0.7 s. The rest of the 4 s is for settling, since the speeds below must be nearly zero.
  Simulate(4.0);
  // The expected heights differ because the origins do: ball and crate have theirs at the centre,
  // half a unit above the floor, while the runner's is at its feet.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(runner.transform().position().y, 0.0f, 0.02f);
  for (GameObject* go : {&ball, &crate, &runner}) {
    EXPECT_LT(glm::length(go->GetComponent<Rigidbody>()->velocity()), 0.05f) << go->name();
  }
}

// The body weighs 4 and has no gravity, so whatever velocity it has after a tick comes from the
// one AddForce call. The mass of 4 tells the modes that divide by it from those that do not.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    const char* what;
    ForceMode mode;
    Vector3 amount;
    float mass;
    Vector3 velocityAfterOneTick;
  };
  const Case cases[] = {
      {"impulse: divided by the mass", ForceMode::Impulse, {0, 0, 10}, 4, {0, 0, 2.5f}},
      {"velocity change: mass ignored", ForceMode::VelocityChange, {3, 0, 0}, 4, {3, 0, 0}},
      {"force: over the tick, divided by the mass",
       ForceMode::Force,
       {0, 0, 100},
       4,
       {0, 0, 100 / 4.0f * 0.02f}},
      {"acceleration: over the tick, mass ignored", ForceMode::Acceleration, {0, 50, 0}, 4, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w{std::make_unique<ManualClock>(0.02)};
    GameObject& go = w.CreateObject("body");
    auto& rb = go.AddComponent<Rigidbody>(RigidbodySettings{.mass = c.mass, .useGravity = false});
    go.AddComponent<SphereCollider>(0.5f);
    // Added before the first tick, so the continuous modes have exactly one step to act in: the
    // force case gives 100 / 4 * 0.02 = 0.5, the acceleration case 50 * 0.02 = 1.
    rb.AddForce(c.amount, c.mode);
    w.RunFrames(1);
    Vector3 v = rb.velocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneTick.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocityAfterOneTick.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocityAfterOneTick.z, 1e-4f);
    w.RunFrames(1);  // a continuous force acts for one step only
    // The length of the difference covers all three axes at once, and for the two instant modes it
    // also shows that the push is not applied a second time.
    EXPECT_NEAR(glm::length(rb.velocity() - v), 0.0f, 1e-4f);
  }
}

TEST_F(RigidbodyTest, DragSlowsByItsFactorEveryStep) {
  GameObject& go = Ball("sliding", {0, 5, 0}, 0.5f, RigidbodySettings{.drag = 2.0f, .useGravity = false});
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetVelocity({0, 0, 10});
  Ticks(10);
  // A step divides the velocity by 1 + drag * dt = 1 + 2 * 0.02 = 1.04, so ten steps leave about
  // 6.756 of the 10. Exponential decay, e^-0.4, would leave 6.703 and fail.
  EXPECT_NEAR(rb.velocity().z, 10.0f * std::pow(1.0f / 1.04f, 10.0f), 1e-3f);
  rb.SetDrag(0);
  float before = rb.velocity().z;
  Ticks(5);
  // With zero drag the factor is 1, so the speed must stay the same to float precision, not just
  // come close.
  EXPECT_FLOAT_EQ(rb.velocity().z, before);
}

// Velocity, torque and impulse all push against the locks, while z is left free to show that the
// body can still move.
TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
  Floor();
  RigidbodySettings s;
  s.constraints = kFreezePositionX | kFreezeRotation;
  GameObject& go = Ball("locked", {0, 0.5f, 0}, 0.5f, s);
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetVelocity({5, 0, 5});
  rb.AddTorque({0, 100, 0}, ForceMode::Impulse);
  rb.AddForce({10, 0, 0}, ForceMode::Impulse);
  Ticks(10);
  EXPECT_FLOAT_EQ(go.transform().position().x, 0.0f);
  // Ten ticks at speed 5 would carry it 1.0 along z. The bound is half of that, which leaves room
  // for what the floor's friction takes.
  EXPECT_GT(go.transform().position().z, 0.5f);
  // Compared exactly: with rotation frozen, neither the torque nor friction on the moving ball may
  // turn it even slightly.
  EXPECT_EQ(go.transform().rotation(), kIdentity);
  EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f);
}

TEST_F(RigidbodyTest, AngularVelocityIsInDegreesPerSecond) {
  // Angular drag is off so that the spin does not decay. At 90 degrees a second for one second the
  // body then makes exactly the quarter turn checked below.
  GameObject& go = Ball("spinner", {0, 5, 0}, 0.5f, RigidbodySettings{.angularDrag = 0, .useGravity = false});
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetAngularVelocity({0, 90, 0});
  Simulate(1.0);
  EXPECT_NEAR(rb.angularVelocity().y, 90.0f, 1e-3f);
  Vector3 forward = go.transform().forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);  // a quarter turn about y takes +z to +x
  EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, TeleportByCodeMovesTheBodyWithItsRotation) {
  Floor();
  // Gravity is off so that the height after the teleport can be checked exactly, without a tick's
  // fall in it.
  GameObject& go = Runner("runner", {0, 0, 0}, RigidbodySettings{.useGravity = false});
  // These ticks put the body into the simulation at its first pose, so what follows is a move of a
  // live body and not its starting position.
  Ticks(2);
  go.transform().SetPosition({3, 4, 20});
  go.transform().SetEulerAngles({0, 90, 0});
  Ticks(1);
  EXPECT_NEAR(go.transform().position().z, 20.0f, 1e-4f);
  EXPECT_NEAR(go.GetComponent<Rigidbody>()->position().y, 4.0f, 1e-4f);
  // The body's collider went with it: a ray down the old spot misses, one at the new spot hits.
  RaycastHit hit;
  // The ray ends at y = 0.5, short of the floor, so a hit could come only from a capsule left
  // behind, whose top would be at y = 2.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down, hit, 9.5f));
  ASSERT_TRUE(Physics::Raycast({3, 10, 20}, Vec3::down, hit, 20));
  EXPECT_EQ(hit.collider->name(), "runner");
  // The ray starts at 10, the origin is at 4 and the capsule reaches 2 above it, which leaves a
  // distance of 4.
  EXPECT_NEAR(hit.distance, 10 - 4 - 2, 1e-4f);
  // The capsule turned with the body: its centre sits 1 above the origin in every yaw.
  EXPECT_NEAR(go.transform().forward().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, BodyOnAChildFollowsItsMovedParent) {
  GameObject& racer = world.CreateObject("racer");
  GameObject& shape = world.CreateObject("shape", &racer.transform());
  shape.AddComponent<Rigidbody>(Weightless());
  shape.AddComponent<SphereCollider>(0.5f);
  shape.AddComponent<VelocityDriver>(Vector3{0, 0, 1});
  Simulate(1.0);
  EXPECT_NEAR(shape.transform().position().z, 1.0f, 1e-3f);
  // Moving the parent changes the child's world position to x = 10 without touching the child's
  // own transform. The body has to notice that at the next tick and must not write its old world
  // position back.
  racer.transform().SetPosition({10, 0, 0});
  Ticks(1);
  EXPECT_NEAR(shape.transform().position().x, 10.0f, 1e-4f);
  // The distance covered so far is kept and the tick adds 1 * 0.02 to it.
  EXPECT_NEAR(shape.transform().position().z, 1.02f, 1e-3f);
}

TEST_F(RigidbodyTest, ReenteringBodyStartsAtRestWhereItsTransformIs) {
  struct Kick : Component {
    void OnEnable() override { GetComponent<Rigidbody>()->SetVelocity({0, 0, 2}); }
  };
  GameObject& go = Ball("ball", {0, 5, 0}, 0.5f, Weightless());
  auto& rb = *go.GetComponent<Rigidbody>();
  // This velocity must not survive the time out of the world. If it did, the single tick after
  // re-entry would add 7 * 0.02 = 0.14 to x.
  rb.SetVelocity({7, 0, 0});
  Ticks(5);
  go.SetActive(false);
  EXPECT_FALSE(rb.isInWorld());
  EXPECT_EQ(physics().bodyCount(), 0);
  // Moved while the body is out of the simulation, so on re-entry the pose has to be read from the
  // transform and not from what the body last had.
  go.transform().SetPosition({-3, 1, 0});
  // Added while the object is inactive, so its OnEnable runs as part of SetActive(true). Re-entry
  // must clear the old velocity before that callback, or the callback's own value would be wiped.
  go.AddComponent<Kick>();
  go.SetActive(true);
  EXPECT_EQ(physics().bodyCount(), 1);
  EXPECT_EQ(rb.velocity(), (Vector3{0, 0, 2}));  // at rest, then the enabled callback's velocity
  Ticks(1);
  EXPECT_NEAR(go.transform().position().x, -3.0f, 1e-5f);
  EXPECT_NEAR(go.transform().position().z, 0.04f, 1e-5f);
}

// The box's front face starts at z = 0.5 and the ball's near side at 1.1, so the box crosses a gap
// of 0.6 before it starts to push.
TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Floor();
  GameObject& pusher = world.CreateObject("pusher");
  pusher.transform().SetPosition({0, 0.5f, 0});
  pusher.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
  pusher.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  GameObject& ball = Ball("ball", {0, 0.5f, 1.6f});
  Simulate(0.5);
  EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-6f);  // no gravity on a kinematic body
  for (int i = 0; i < 40; ++i) {
    pusher.transform().Translate({0, 0, 0.05f});
    // One tick for each small move lets the box sweep forward at 0.05 / 0.02 = 2.5 units a second.
    // A single move of 2 would drop it onto the ball instead.
    Ticks(1);
  }
  EXPECT_NEAR(pusher.transform().position().z, 2.0f, 1e-4f);
  // The box's front face ends at 2.5, so a ball of radius 0.5 touching it is centred at 3.0. The
  // 0.1 below that allows for slight overlap in the contact.
  EXPECT_GT(ball.transform().position().z, 2.9f);  // pushed ahead of the kinematic box
}

TEST_F(RigidbodyTest, ChangingTheTickIntervalTakesEffectAtTheNextTick) {
  struct Driver : VelocityDriver {
    int ticks = 0;
    Driver() : VelocityDriver({0, 0, 10}) {}
    void FixedUpdate() override {
      VelocityDriver::FixedUpdate();
      // Set in the middle of the tenth tick, which must still move the body by the old 0.02 s. If
      // the change took hold at once, z would be 1.9 and not 2.0 at the first check.
      if (++ticks == 10) Time::SetFixedDeltaTime(0.01f);
    }
  };
  GameObject& go = Ball("runner", {0, 5, 0}, 0.5f, Weightless());
  go.AddComponent<Driver>();
  Simulate(0.2);  // ten ticks of 0.02
  EXPECT_NEAR(go.transform().position().z, 2.0f, 1e-4f);
  Simulate(0.2);  // twenty ticks of 0.01
  EXPECT_NEAR(go.transform().position().z, 4.0f, 1e-4f);
  // Ten long ticks and twenty short ones: the shorter interval has to give more ticks for the same
  // simulated time, not the same number of shorter moves.
  EXPECT_EQ(go.GetComponent<Driver>()->ticks, 30);
}

TEST_F(RigidbodyTest, BadSettingsAreRefusedWithAWarning) {
  test::LogCapture logs;
  GameObject& go = Ball("ball", {0, 5, 0});
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetMass(0);
  rb.SetMass(-2);
  rb.SetVelocity({NAN, 0, 0});
  logs.Stop();
  // A refused call leaves the earlier value in place, here the default mass of 1, and the velocity
  // check below would also fail if the NaN had got in.
  EXPECT_EQ(rb.mass(), 1.0f);
  EXPECT_EQ(rb.velocity(), Vec3::zero);
  // Three refused calls, one warning for each. It is an ASSERT because the next line indexes the
  // list.
  ASSERT_EQ(logs.warnings.size(), 3u);
  EXPECT_NE(logs.warnings[0].find("mass"), std::string::npos);
}

// No tick is run: an impulse changes the velocity at once, by 500 / 1000 = 0.5 and then by 2 / 1 =
// 2. A mass change leaves the speed already gained as it is, hence 2.5 at the end.
TEST_F(RigidbodyTest, MassChangeAppliesToTheNextImpulse) {
  GameObject& go = Ball("boat", {0, 5, 0}, 0.5f, Weightless());
  auto& rb = *go.GetComponent<Rigidbody>();
  rb.SetMass(1000);
  rb.AddForce({0, 0, 500}, ForceMode::Impulse);
  EXPECT_FLOAT_EQ(rb.velocity().z, 0.5f);
  rb.SetMass(1);
  rb.AddForce({0, 0, 2}, ForceMode::Impulse);
  EXPECT_FLOAT_EQ(rb.velocity().z, 2.5f);
}

TEST_F(RigidbodyTest, SleepingBodyWakesWhenItsFloorGoes) {
  GameObject& floor = Floor();
  GameObject& ball = Ball("ball", {0, 0.5f, 0});
  Simulate(4.0);
  auto& rb = *ball.GetComponent<Rigidbody>();
  EXPECT_TRUE(rb.IsSleeping());
  // A sleeping body is not moved by gravity, so unless the loss of its support wakes it, the ball
  // would hang in the air.
  floor.SetActive(false);
  Simulate(0.5);
  // A free fall of 25 ticks is about 1.28, which takes the ball from 0.5 to about -0.78.
  EXPECT_LT(ball.transform().position().y, -0.5f);
  rb.SetVelocity(Vec3::zero);
  EXPECT_FALSE(rb.IsSleeping());
}

// Three phases: a free fall, a hold during which gravity must not move the ball at all, and a
// release from a new place.
TEST_F(RigidbodyTest, KinematicSwitchedAtRunTimeHoldsAndReleasesTheBody) {
  GameObject& go = Ball("ball", {0, 10, 0});
  auto& rb = *go.GetComponent<Rigidbody>();
  Simulate(0.5);
  float heldAt = go.transform().position().y;
  rb.SetKinematic(true);
  Simulate(0.5);
  EXPECT_FLOAT_EQ(go.transform().position().y, heldAt);
  go.transform().SetPosition({0, 20, 0});  // moved by code while kinematic
  // This tick lets the body take over the new position while still kinematic, so the fall after
  // the release starts at 20.
  Ticks(1);
  rb.SetKinematic(false);
  rb.SetVelocity(Vec3::zero);
  Simulate(0.5);
  // Half a second of falling from rest covers about 1.28 and reaches a speed of about 4.9, so both
  // bounds have some slack.
  EXPECT_LT(go.transform().position().y, 19.0f);
  EXPECT_LT(rb.velocity().y, -4.0f);
}

TEST_F(RigidbodyTest, GravityCanBeChangedForTheWorld) {
  GameObject& go = Ball("ball", {0, 10, 0});
  EXPECT_EQ(Physics::gravity(), (Vector3{0, -9.81f, 0}));
  Physics::SetGravity({0, 0, 2});
  Simulate(1.0);
  auto& rb = *go.GetComponent<Rigidbody>();
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-3f);
  // No speed along y shows that the new gravity replaces the default one and is not added to it.
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
  rb.SetUseGravity(false);
  Simulate(0.5);
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-3f);
}

// A body whose object is turned or moved by code keeps its shape in the physics world and its
// contacts; only a real change of its colliders (shape, size, place on the body) rebuilds it.
// A body whose object is turned or moved by code keeps its shape in the physics world and its
// contacts; only a real change of its colliders (shape, size, place on the body) rebuilds it.
class BodyLayoutTest : public PhysicsFixture {
 protected:
  // A body at `at` with a unit box 2 ahead of its origin on its own object and a unit box on a
  // child 3 to its right.
  static GameObject& Cart(World& w, Vector3 at, RigidbodySettings s = {}) {
    // The world is a parameter because one test uses the fixture's world and another builds a
    // fresh one per case.
    GameObject& go = w.CreateObject("cart");
    go.transform().SetPosition(at);
    go.AddComponent<Rigidbody>(s);
    go.AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{0, 0, 2});
    GameObject& part = w.CreateObject("part", &go.transform());
    part.transform().SetLocalPosition({3, 0, 0});
    part.AddComponent<BoxCollider>(Vector3{1, 1, 1});
    return go;
  }
  // How far down from (x, 10, z) a ray meets something, or -1.
  static float DropTo(PhysicsWorld& physics, float x, float z) {
    RaycastHit hit;
    // The ray goes from y = 10 down to y = -10. With the cart at y = 5 a unit box has its top at
    // 5.5, so the usual answer is 4.5.
    if (!physics.Raycast({x, 10, z}, Vec3::down, hit, 20)) return -1.0f;
    return hit.distance;
  }
};

// The writes happen in FixedUpdate, so the object's pose is touched before the physics of every
// tick, even when the value written is the one it already had.
TEST_F(BodyLayoutTest, PoseWrittenEveryStepMovesTheBodyWithoutRebuildingIt) {
  struct PoseWriter : Component {
    void (*write)(Transform&);
    explicit PoseWriter(void (*w)(Transform&)) : write(w) {}
    void FixedUpdate() override { write(transform()); }
  };
  struct Case {
    const char* what;
    void (*write)(Transform&);
  };
  const Case cases[] = {
      {"a roll-over guard writing back its Euler angles",
       [](Transform& t) { t.SetLocalEulerAngles(t.localEulerAngles()); }},
      {"its own rotation written back", [](Transform& t) { t.SetRotation(t.rotation()); }},
      {"position and rotation written back",
       [](Transform& t) { t.SetPositionAndRotation(t.position(), t.rotation()); }},
      {"a turn of a degree a step",
       [](Transform& t) {
         t.Rotate({0, 1, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log belongs to the fixture and is shared by the cases. Clearing it also drops what the
    // previous case's world reported while it was torn down.
    log.clear();
    World w{std::make_unique<ManualClock>(0.02)};
    GameObject& floor = w.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(Vector3{40, 1, 40});
    Record(floor);
    // A long box off the origin (the origin still over it, so the cart stands) and a cab on a
    // child, on top.
    GameObject& cart = w.CreateObject("cart");
    // The cart starts 0.01 above its resting height, so the touchdown falls within the run and is
    // logged.
    cart.transform().SetPosition({0, 0.51f, 0});
    cart.AddComponent<Rigidbody>();
    cart.AddComponent<BoxCollider>(Vector3{1, 1, 3}, Vector3{0, 0, 0.3f});
    GameObject& cab = w.CreateObject("cab", &cart.transform());
    cab.transform().SetLocalPosition({0, 0.75f, -0.2f});
    cab.AddComponent<BoxCollider>(Vector3{0.8f, 0.5f, 0.8f});
    cart.AddComponent<PoseWriter>(c.write);
    PhysicsWorld& physics = w.System<PhysicsWorld>();
    // The first frame builds the body. The count is taken after it, so that any later increase
    // means a rebuild caused by the pose writes.
    w.RunFrames(1);
    const std::uint64_t rebuilds = physics.stats().bodyRebuilds;
    w.RunFor(3.0);
    EXPECT_EQ(physics.stats().bodyRebuilds, rebuilds);
    // It touched down once and stayed down.
    EXPECT_EQ(log, (Log_{"Floor: collision-enter cart"}));
    EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(cart.GetComponent<Rigidbody>()->velocity()), 0.05f);
  }
}

TEST_F(BodyLayoutTest, TurnedByCodeTheCollidersGoRoundWithTheBody) {
  GameObject& cart = Cart(world, {0, 5, 0}, Weightless());
  Ticks(1);
  const std::uint64_t rebuilds = physics().stats().bodyRebuilds;
  // The quarter turn takes the box at (0, 0, 2) to (2, 0, 0) and the child at (3, 0, 0) to (0, 0,
  // -3), which is where the rays look for them.
  cart.transform().SetEulerAngles({0, 90, 0});  // ahead is now +x, right is -z
  Ticks(1);
  EXPECT_EQ(physics().stats().bodyRebuilds, rebuilds);
  EXPECT_NEAR(DropTo(physics(), 2, 0), 4.5f, 1e-4f);
  EXPECT_NEAR(DropTo(physics(), 0, -3), 4.5f, 1e-4f);
  // The place the front box has left must be empty.
  EXPECT_EQ(DropTo(physics(), 0, 2), -1.0f);
}

// A probe with a distance checks where a collider is now, and one with -1 checks that its old
// place is empty.
TEST_F(BodyLayoutTest, RealLayoutChangesRebuildTheBodyOnce) {
  struct Probe {
    float x, z, distance;  // a ray down from (x, 10, z) and where it meets the cart (-1: misses)
  };
  struct Case {
    const char* what;
    void (*change)(GameObject& cart);
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"centre moved",
       [](GameObject& g) {
         g.GetComponent<BoxCollider>()->SetCenter({0, 0, -2});
       },
       {{0, -2, 4.5f}, {0, 2, -1}}},
      {"box resized",
       [](GameObject& g) {
         // A box 3 high around y = 5 has its top at 6.5, so the ray meets it after 3.5.
         g.GetComponent<BoxCollider>()->SetSize({1, 3, 1});
       },
       {{0, 2, 3.5f}}},
      {"child moved on the body",
       [](GameObject& g) {
         g.transform().GetChild(0)->SetLocalPosition({3, 0, 4});
       },
       {{3, 4, 4.5f}, {3, 0, -1}}},
      {"body's object scaled, its child with it",
       [](GameObject& g) {
         // Offsets and sizes both double: the boxes go to z = 4 and x = 6, and their tops to y =
         // 6. Two colliders change, but one rebuild must cover both.
         g.transform().SetLocalScale({2, 2, 2});
       },
       {{0, 4, 4.0f}, {6, 0, 4.0f}}},
      {"trigger flag switched",
       [](GameObject& g) { g.GetComponent<BoxCollider>()->SetTrigger(true); },
       {{3, 0, 4.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w{std::make_unique<ManualClock>(0.02)};
    GameObject& cart = Cart(w, {0, 5, 0}, Weightless());
    PhysicsWorld& physics = w.System<PhysicsWorld>();
    w.RunFrames(2);
    const std::uint64_t rebuilds = physics.stats().bodyRebuilds;
    c.change(cart);
    w.RunFrames(1);
    EXPECT_EQ(physics.stats().bodyRebuilds, rebuilds + 1);
    for (const Probe& p : c.probes) {
      EXPECT_NEAR(DropTo(physics, p.x, p.z), p.distance, 1e-4f) << "ray at " << p.x << ", " << p.z;
    }
    w.RunFrames(3);  // and once only
    EXPECT_EQ(physics.stats().bodyRebuilds, rebuilds + 1);
  }
}

TEST(RigidbodyRepeatability, TheSameSceneRunsTheSameToTheBit) {
  // Bodies tumbling onto each other and the floor, twice in fresh worlds.
  auto run = [] {
    World w{std::make_unique<ManualClock>(0.02)};
    GameObject& floor = w.CreateObject("floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(Vector3{20, 1, 20});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 6; ++i) {
      GameObject& go = w.CreateObject("crate");
      // Rising in steps of 1.1 with alternating x and different tilts, the crates strike one
      // another off centre, which gives the solver many contacts whose order could affect the
      // result.
      go.transform().SetPosition(
          {0.3f * static_cast<float>(i % 2), 1.0f + 1.1f * static_cast<float>(i), 0.2f * i});
      go.transform().SetEulerAngles({10.0f * i, 20.0f * i, 5.0f});
      go.AddComponent<Rigidbody>();
      go.AddComponent<BoxCollider>(Vector3{1, 1, 1});
      bodies.push_back(&go);
    }
    w.RunFor(3.0);
    std::vector<float> out;
    for (GameObject* go : bodies) {
      Vector3 p = go->transform().position();
      Quaternion q = go->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  // Compared without a tolerance, since the smallest difference between runs would grow from
  // contact to contact. A NaN would fail here too, as it is not equal to itself.
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace physics_test
