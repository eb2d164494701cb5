// Wheel colliders: the pose of the wheel on its suspension, rolling with the body.

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class WheelColliderTest : public PhysicsFixture {
 protected:
  // A jeep whose box rests on the floor, one wheel at its front right, its top 0.5 above the floor.
  GameObject& Jeep(Vector3 at) {
    GameObject& jeep = world.CreateObject("jeep");
    jeep.transform().SetPosition(at);
    jeep.AddComponent<Rigidbody>(RigidbodySettings{.constraints = kFreezeRotation});
    jeep.AddComponent<BoxCollider>(Vector3{2, 1, 4}, Vector3{0, 0.5f, 0});
    GameObject& wheel = world.CreateObject("wheel", &jeep.transform());
    wheel.transform().SetLocalPosition({1.2f, 0.5f, 1.5f});
    wheel.AddComponent<WheelCollider>(0.35f, 0.3f);
    return jeep;
  }
};

TEST_F(WheelColliderTest, WheelRestsOnTheGroundWithinItsTravel) {
  Floor();
  GameObject& jeep = Jeep({0, 0, 0});
  auto& wheel = *jeep.transform().Find("wheel")->gameObject().GetComponent<WheelCollider>();
  Ticks(5);
  Vector3 p;
  Quaternion q;
  wheel.GetWorldPose(p, q);
  EXPECT_TRUE(wheel.isGrounded());
  EXPECT_NEAR(p.y, 0.35f, 0.01f);  // centre one radius above the floor
  EXPECT_NEAR(p.x, 1.2f, 1e-4f);
  RaycastHit ground;
  ASSERT_TRUE(wheel.GetGroundHit(ground));
  EXPECT_EQ(ground.collider->name(), "Floor");  // never its own body's box
}

TEST_F(WheelColliderTest, WheelHangsAtFullTravelInTheAir) {
  GameObject& jeep = Jeep({0, 10, 0});
  jeep.GetComponent<Rigidbody>()->SetUseGravity(false);
  auto& wheel = *jeep.transform().Find("wheel")->gameObject().GetComponent<WheelCollider>();
  Vector3 p;
  Quaternion q;
  wheel.GetWorldPose(p, q);  // before any step: probed at once
  EXPECT_FALSE(wheel.isGrounded());
  EXPECT_NEAR(p.y, 10.5f - 0.3f, 1e-4f);
  RaycastHit ground;
  EXPECT_FALSE(wheel.GetGroundHit(ground));
}

TEST_F(WheelColliderTest, WheelRollsWithTheBodysSpeed) {
  Floor();
  GameObject& jeep = Jeep({0, 0, 0});
  jeep.GetComponent<Rigidbody>()->SetDrag(0);
  jeep.AddComponent<VelocityDriver>(Vector3{0, 0, 2.2f});
  auto& wheel = *jeep.transform().Find("wheel")->gameObject().GetComponent<WheelCollider>();
  Simulate(0.5);
  // About 2.2 m/s (less what the floor's friction takes in the step) on a wheel of radius 0.35.
  float speed = jeep.GetComponent<Rigidbody>()->velocity().z;
  EXPECT_GT(speed, 2.0f);
  EXPECT_NEAR(wheel.rpm(), speed / (2 * 3.14159265f * 0.35f) * 60, 1e-3f);
  Vector3 p;
  Quaternion q;
  wheel.GetWorldPose(p, q);
  EXPECT_NEAR(p.z, jeep.transform().position().z + 1.5f, 1e-3f);
  // The wheel has turned about its axle (x): its up axis is no longer straight up.
  Vector3 up = q * Vec3::up;
  EXPECT_NEAR(up.x, 0.0f, 1e-4f);
  EXPECT_LT(up.y, 0.999f);
  EXPECT_EQ(wheel.WorldPosition(), p) << "the pose's position alone, the same";
  wheel.SetSteerAngle(30);
  wheel.GetWorldPose(p, q);
  EXPECT_EQ(wheel.WorldPosition(), p);
  Vector3 axle = q * Vec3::right;
  EXPECT_NEAR(axle.y, 0.0f, 1e-4f);
  EXPECT_NEAR(std::atan2(-axle.z, axle.x) * Mathf::Rad2Deg, 30.0f, 1e-2f);
}

}  // namespace
// The wheel never stands on its own body, and its own body is whatever body is nearest above it
// now: a body that leaves, or a move to another parent, changes what the wheel may stand on.
TEST_F(WheelColliderTest, WheelStandsOffTheBodyItHasNow) {
  struct Case {
    const char* name;
    bool startOnCrate;  // the wheel starts as a child of the crate, else at the root
    bool groundedAfter;
    std::function<void(GameObject& crate, GameObject& wheel)> change;
  };
  const Case cases[] = {
      {"crate's body disabled", true, true,
       [](GameObject& crate, GameObject&) { crate.GetComponent<Rigidbody>()->SetEnabled(false); }},
      {"wheel moved off the crate", true, true,
       [](GameObject&, GameObject& wheel) { wheel.transform().SetParent(nullptr); }},
      {"wheel moved onto the crate", false, false,
       [](GameObject& crate, GameObject& wheel) { wheel.transform().SetParent(&crate.transform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World& w = world;
    // A weightless crate 1 high whose top is at y = 1; the wheel's centre 0.2 above the top, its
    // probe reaching 0.65 down: it reaches the crate but not the ground 1.2 below.
    GameObject& crate = w.CreateObject("crate");
    crate.transform().SetPosition({0, 0, 0});
    crate.AddComponent<Rigidbody>(Weightless());
    crate.AddComponent<BoxCollider>(Vector3{2, 1, 2}, Vector3{0, 0.5f, 0});
    GameObject& wheelObject = w.CreateObject("wheel", c.startOnCrate ? &crate.transform() : nullptr);
    wheelObject.transform().SetPosition({0, 1.2f, 0});
    auto& wheel = wheelObject.AddComponent<WheelCollider>(0.35f, 0.3f);
    Ticks(2);
    EXPECT_EQ(wheel.isGrounded(), !c.startOnCrate);
    c.change(crate, wheelObject);
    Ticks(2);
    EXPECT_EQ(wheel.isGrounded(), c.groundedAfter);
    RaycastHit ground;
    if (c.groundedAfter) {
      ASSERT_TRUE(wheel.GetGroundHit(ground));
      EXPECT_EQ(ground.collider->name(), "crate");
    }
    w.Destroy(crate);
    w.Destroy(wheelObject);
    Ticks(1);
  }
}

}  // namespace physics_test
