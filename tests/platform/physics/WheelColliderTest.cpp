// Wheel colliders: the pose of the wheel on its suspension, rolling with the body.

#include <cmath>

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
  wheel.SetSteerAngle(30);
  wheel.GetWorldPose(p, q);
  Vector3 axle = q * Vec3::right;
  EXPECT_NEAR(axle.y, 0.0f, 1e-4f);
  EXPECT_NEAR(std::atan2(-axle.z, axle.x) * Mathf::Rad2Deg, 30.0f, 1e-2f);
}

}  // namespace
}  // namespace physics_test
