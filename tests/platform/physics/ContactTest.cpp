// Trigger and collision contacts: once per begin and end, both sides, exits when a side goes away.

#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Log_ = std::vector<std::string>;

// Contact callbacks are checked by building a small scene, attaching recorders with Record to the
// objects that matter, running the world and comparing the log with an expected list. Where the
// whole list is compared, a repeated, missing or reordered event fails the test, and an object
// without a recorder leaves no line. The Runner declared here hides any Runner of the fixture, so
// calls in these tests take a start z and a speed, not a position.
class ContactTest : public PhysicsFixture {
 protected:
  // A ball without gravity driven along +z from z = `z`.
  GameObject& Runner(const std::string& name, float z, float speed, float radius = 0.5f) {
    // Height 1 is the middle of the boxes the runners meet, and without gravity the ball keeps it,
    // so contact times follow from z alone.
    GameObject& go = Ball(name, {0, 1, z}, radius, Weightless());
    go.AddComponent<VelocityDriver>(Vector3{0, 0, speed});
    return go;
  }
};

TEST_F(ContactTest, BodyPassingThroughATriggerEntersOnceAndExitsOnce) {
  Record(Box("Gate", "FinishA", {0, 1, 0}, {2, 2, 1}, true));
  Record(Runner("ball", -3, 5));
  // The gate spans z = -0.5 to 0.5 and the ball's radius is 0.5, so they touch from centre z = -1
  // (after 0.4 s) to z = 1 (after 0.8 s). The run goes well past that, so a repeated event would
  // show up.
  Simulate(2.0);  // from z = -3 to z = 7
  EXPECT_EQ(log, (Log_{"Gate: trigger-enter ball", "ball: trigger-enter Gate", "Gate: trigger-exit ball",
                       "ball: trigger-exit Gate"}));
}

// The body sits on the parent and the collider on the child. The gate hears once, about the
// collider's object, while both the child and the body's object hear about the gate, the child
// first.
TEST_F(ContactTest, ColliderOnAChildAlsoTellsTheBodysObject) {
  Record(Box("Gate", "FinishA", {0, 1, 0}, {2, 2, 1}, true));
  GameObject& racer = world.CreateObject("racer");
  racer.transform().SetPosition({0, 1, -3});
  racer.AddComponent<Rigidbody>(Weightless());
  racer.AddComponent<VelocityDriver>(Vector3{0, 0, 5});
  Record(racer);
  GameObject& hitbox = world.CreateObject("hitbox", &racer.transform());
  hitbox.AddComponent<SphereCollider>(0.5f);
  Record(hitbox);
  Simulate(2.0);
  EXPECT_EQ(log,
            (Log_{"Gate: trigger-enter hitbox", "hitbox: trigger-enter Gate", "racer: trigger-enter Gate",
                  "Gate: trigger-exit hitbox", "hitbox: trigger-exit Gate", "racer: trigger-exit Gate"}));
}

TEST_F(ContactTest, TriggerOnABodyReportsStaticColliders) {
  Record(Box("Finish", "FinishA", {0, 1, 0}, {2, 2, 1}));  // solid, static
  GameObject& glider = Runner("glider", -3, 5);
  // As a trigger the ball is not blocked by the solid box, so it reaches the far side and the exit
  // can happen.
  glider.GetComponent<SphereCollider>()->SetTrigger(true);
  Record(glider);
  Simulate(2.0);
  EXPECT_EQ(log, (Log_{"Finish: trigger-enter glider", "glider: trigger-enter Finish",
                       "Finish: trigger-exit glider", "glider: trigger-exit Finish"}));
}

// The ball moves 25 * 0.02 = 0.5 per step, through z = 0.25, 0.75, 1.25, 1.75 and 2.25. Between
// 0.75 and 1.25 it jumps from inside A to inside B, so one step has to report both the exit and
// the enter. Its radius of 0.02 is smaller than the 0.1 gap, so it cannot touch both triggers at
// once.
TEST_F(ContactTest, AnExitComesBeforeTheNextEnterOfTheSameStep) {
  struct Stamped : Component {
    // Points at a vector owned by the test, which reads the events after the run.
    std::vector<std::pair<std::int64_t, std::string>>* out;
    explicit Stamped(std::vector<std::pair<std::int64_t, std::string>>* o) : out(o) {}
    void OnTriggerEnter(Collider& other) override {
      out->push_back({Time::frameCount(), "enter " + other.name()});
    }
    void OnTriggerExit(Collider& other) override {
      out->push_back({Time::frameCount(), "exit " + other.name()});
    }
  };
  std::vector<std::pair<std::int64_t, std::string>> events;
  Box("A", "Cliff", {0, 1, 0.5f}, {2, 2, 1}, true);  // z from 0 to 1
  Box("B", "Cliff", {0, 1, 1.6f}, {2, 2, 1}, true);  // z from 1.1 to 2.1
  Runner("ball", -0.25f, 25, 0.02f).AddComponent<Stamped>(&events);
  Simulate(0.3);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].second, "enter A");
  EXPECT_EQ(events[1].second, "exit A");
  EXPECT_EQ(events[2].second, "enter B");
  EXPECT_EQ(events[3].second, "exit B");
  // The frame stamps prove that the order was decided within a step; without this check, an exit
  // and an enter in separate steps would pass too.
  EXPECT_EQ(events[1].first, events[2].first);  // the same step
}

// An object that is destroyed or deactivated hears nothing more, and only the other side gets the
// exit. When just a collider is disabled or destroyed, its object is still alive, so both sides
// hear.
TEST_F(ContactTest, ExitIsSentWhenASideGoesAway) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since none of the lambdas in the table captures
    // anything.
    void (*remove)(World& world, GameObject& gate, GameObject& ball);
    Log_ expected;
  };
  const Case cases[] = {
      {"trigger destroyed",
       [](World& w, GameObject& gate, GameObject&) { w.Destroy(gate); },
       {"ball: trigger-exit Gate"}},
      {"body destroyed",
       [](World& w, GameObject&, GameObject& ball) { w.Destroy(ball); },
       {"Gate: trigger-exit ball"}},
      {"trigger deactivated",
       [](World&, GameObject& gate, GameObject&) { gate.SetActive(false); },
       {"ball: trigger-exit Gate"}},
      {"trigger collider disabled: its object still hears",
       [](World&, GameObject& gate, GameObject&) { gate.GetComponent<BoxCollider>()->SetEnabled(false); },
       {"Gate: trigger-exit ball", "ball: trigger-exit Gate"}},
      {"ball's collider destroyed alone",
       [](World& w, GameObject&, GameObject& ball) { w.Destroy(ball.GetComponent<SphereCollider>()); },
       {"Gate: trigger-exit ball", "ball: trigger-exit Gate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the world so that it outlives it: the recorders inside the world hold a
    // pointer to this vector.
    Log_ events;
    // A fresh world for each case, because the removals would otherwise carry over to the next
    // one.
    World w{std::make_unique<ManualClock>(0.02)};
    GameObject& gate = w.CreateObject("Gate");
    gate.AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetTrigger(true);
    gate.AddComponent<ContactRecorder>(&events);
    GameObject& ball = w.CreateObject("ball");
    ball.AddComponent<Rigidbody>(Weightless());
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<ContactRecorder>(&events);
    w.RunFrames(3);
    ASSERT_EQ(events.size(), 2u);  // both entered
    // Drops the two enters, so the comparison below sees only what the removal caused.
    events.clear();
    c.remove(w, gate, ball);
    // More frames than an exit needs, to show that it is not sent again.
    w.RunFrames(5);
    EXPECT_EQ(events, c.expected);
  }
}

TEST_F(ContactTest, ReenabledTriggerEntersAgain) {
  GameObject& gate = Box("Gate", "Water", {0, 1, 0}, {2, 2, 2}, true);
  Record(Ball("ball", {0, 1, 0}, 0.5f, Weightless()));
  Ticks(2);
  // The ball never moves, so the exit and the second enter can come only from switching the gate
  // off and on.
  gate.SetActive(false);
  Ticks(2);
  gate.SetActive(true);
  Ticks(2);
  EXPECT_EQ(log, (Log_{"ball: trigger-enter Gate", "ball: trigger-exit Gate", "ball: trigger-enter Gate"}));
}

TEST_F(ContactTest, OnlyLiveComponentsHear) {
  Box("Gate", "Water", {0, 1, 0}, {2, 2, 2}, true);
  GameObject& ball = Ball("ball", {0, 1, 0}, 0.5f, Weightless());
  Record(ball).SetEnabled(false);
  Ticks(3);
  EXPECT_TRUE(log.empty());
}

// The three colliders overlap or touch, but none has a body, and a pair without a body makes no
// contact, not even with a trigger in it.
TEST_F(ContactTest, StaticCollidersAloneReportNothing) {
  Record(Box("Gate", "Water", {0, 1, 0}, {2, 2, 2}, true));
  Record(Box("Rock", "Obstacle", {0, 1, 0.5f}, {1, 1, 1}));
  Record(Floor());
  Ticks(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactTest, DroppedBodyCollidesOnceWithTheFloor) {
  ContactRecorder& floorSide = Record(Floor());
  ContactRecorder& ballSide = Record(Ball("ball", {0, 2, 0}));
  Simulate(3.0);  // falls, lands and rests: the resting contact stays one contact
  EXPECT_EQ(log, (Log_{"Floor: collision-enter ball", "ball: collision-enter Floor"}));
  ASSERT_EQ(ballSide.collisions.size(), 1u);
  const Collision& hit = ballSide.collisions[0];
  EXPECT_EQ(hit.collider->tag(), "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.gameObject()->name(), "Floor");
  ASSERT_FALSE(hit.contacts.empty());
  // Each side gets the contact from its own point of view. The normal points towards the receiver,
  // and the relative velocity is the receiver's own minus the other's: negative y for the falling
  // ball, positive for the floor.
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.02f);
  EXPECT_LT(hit.relativeVelocity.y, -5.0f);  // it was falling at about 6 m/s
  ASSERT_EQ(floorSide.collisions.size(), 1u);
  EXPECT_EQ(floorSide.collisions[0].rigidbody, world.Find("ball")->GetComponent<Rigidbody>());
  EXPECT_NEAR(floorSide.collisions[0].contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_GT(floorSide.collisions[0].relativeVelocity.y, 5.0f);

  log.clear();
  // Lifting the ball off the floor by code ends the contact just as moving away would, with one
  // exit for each side.
  world.Find("ball")->transform().SetPosition({0, 5, 0});
  Ticks(2);
  EXPECT_EQ(log, (Log_{"Floor: collision-exit ball", "ball: collision-exit Floor"}));
}

TEST_F(ContactTest, TwoBodiesCollideWithEachOthersTag) {
  GameObject& a = Runner("tank", -2, 3);
  GameObject& b = Ball("bucket", {0, 1, 2}, 0.5f, Weightless());
  b.SetTag("Bucket");
  ContactRecorder& ra = Record(a);
  Record(b);
  // The surfaces meet when the centres are 1 apart, with the tank at z = 1 after 1 s. Only the
  // first two log entries are checked, so contacts after the impact do not matter.
  Simulate(1.5);
  ASSERT_FALSE(ra.collisions.empty());
  EXPECT_EQ(ra.collisions[0].collider->tag(), "Bucket");
  EXPECT_EQ(ra.collisions[0].rigidbody, b.GetComponent<Rigidbody>());
  // Own velocity minus the other's: 3 - 0 for the tank hitting a bucket at rest.
  EXPECT_NEAR(ra.collisions[0].relativeVelocity.z, 3.0f, 1e-3f);
  EXPECT_EQ(log.front(), "tank: collision-enter bucket");
  EXPECT_EQ(log[1], "bucket: collision-enter tank");
}

TEST_F(ContactTest, TriggerFlagSwitchedAtRunTimeStopsTheBlocking) {
  GameObject& wall = Box("Wall", "Cliff", {0, 1, 3}, {4, 2, 1});  // front face at z = 2.5
  Record(Runner("boat", 0, 2));
  Simulate(3.0);
  EXPECT_NEAR(world.Find("boat")->transform().position().z, 2.0f, 0.02f);  // blocked
  EXPECT_EQ(log, (Log_{"boat: collision-enter Wall"}));
  log.clear();
  wall.GetComponent<BoxCollider>()->SetTrigger(true);
  // From z = 2 at speed 2 the boat gets to about z = 6, and leaves the wall behind at z = 4. The
  // pair changes kind, so the old collision ends before the trigger contact begins.
  Simulate(2.0);
  EXPECT_GT(world.Find("boat")->transform().position().z, 5.0f);
  EXPECT_EQ(log, (Log_{"boat: collision-exit Wall", "boat: trigger-enter Wall", "boat: trigger-exit Wall"}));
}

TEST_F(ContactTest, BodysOwnTriggerFlagSwitchedEveryFrame) {
  // The boat makes its capsule a trigger exactly while it floats without gravity.
  struct Boat : Component {
    void Update() override {
      auto* rb = GetComponent<Rigidbody>();
      // Runs every frame, mostly with the value already set; repeating it must not end and restart
      // the contact, or the log would hold extra events.
      GetComponent<CapsuleCollider>()->SetTrigger(!rb->useGravity());
    }
  };
  Floor();
  GameObject& boat = world.CreateObject("boat");
  boat.transform().SetPosition({0, -0.2f, 0});  // its hull dips into the floor
  auto& rb = boat.AddComponent<Rigidbody>(Weightless());
  // The capsule's lowest point is level with the object's origin (0.5 up, radius 0.5), so at y =
  // -0.2 it reaches 0.2 into the floor. It starts as a trigger so that it is not solid before
  // Update first runs.
  boat.AddComponent<CapsuleCollider>(0.5f, 2.0f, CapsuleCollider::Z, Vector3{0, 0.5f, 0}).SetTrigger(true);
  boat.AddComponent<Boat>();
  Record(boat);
  Simulate(0.5);  // a trigger inside the floor: no collision, no push
  EXPECT_NEAR(boat.transform().position().y, -0.2f, 1e-5f);
  EXPECT_EQ(log, (Log_{"boat: trigger-enter Floor"}));
  log.clear();
  // Only gravity is changed here; the Boat component turns the capsule solid in its next Update.
  rb.SetUseGravity(true);
  Simulate(1.0);  // solid again: pushed out of the floor, resting on it
  EXPECT_NEAR(boat.transform().position().y, 0.0f, 0.02f);
  EXPECT_EQ(log, (Log_{"boat: trigger-exit Floor", "boat: collision-enter Floor"}));
}

TEST_F(ContactTest, KinematicBodyOnStaticGroundHasNoCollision) {
  Record(Floor());
  GameObject& lift = world.CreateObject("lift");
  // The box reaches down to y = -0.1, so it does overlap the floor and the empty log is not due to
  // a gap.
  lift.transform().SetPosition({0, 0.4f, 0});
  lift.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
  lift.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  Record(lift);
  Ticks(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactTest, BodyComponentGoneLeavesItsColliderStatic) {
  Floor();
  GameObject& ball = Ball("ball", {0, 0.5f, 0});
  Record(ball);
  Ticks(5);
  ASSERT_EQ(log, (Log_{"ball: collision-enter Floor"}));
  auto& collider = *ball.GetComponent<SphereCollider>();
  // The collider lets go of the body at once, but the exit is logged only by the steps that
  // follow. After that the floor and the ball are both static, a pair that has no contacts.
  ball.GetComponent<Rigidbody>()->SetEnabled(false);
  EXPECT_EQ(collider.attachedRigidbody(), nullptr);
  Ticks(2);
  EXPECT_EQ(log, (Log_{"ball: collision-enter Floor", "ball: collision-exit Floor"}));
  ball.GetComponent<Rigidbody>()->SetEnabled(true);
  EXPECT_EQ(collider.attachedRigidbody(), ball.GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace physics_test
