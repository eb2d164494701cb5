// What a player sees of a racer's switch on a shipped level: the wheels of a vehicle that comes in
// again stand on their wheel colliders from its first frame.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "RaceHarness.h"
#include "physics/WheelCollider.h"
#include "race/AlignWheelMesh.h"
#include "race/PlayerController.h"

namespace scenes_test {
namespace {

using namespace engine;

// Runs frames until the player's switch under way completes (at most 3 s).
void Complete(Race& race) {
  for (int frame = 0; frame < 180 && race.player().isSwitching; ++frame) race.world().Frame();
}

// The car shrinks away during its reverse transition (the shape animator scales its model to
// nothing and spins it) and comes in again later: on the frame it comes in, and every frame after,
// each wheel's mesh stands where its collider puts the wheel.
TEST(SwitchLook, AVehicleComingInAgainShowsItsWheelsOnTheirCollidersFromItsFirstFrame) {
  Race race(ShippedData(), 0, 1u, Race::Pilot::None);  // the first level offers the runner and the car
  PlayerController& player = race.player();
  for (int frame = 0; frame < 60; ++frame) race.world().Frame();
  for (Shapes s : {Shapes::Car, Shapes::Human}) {
    ASSERT_TRUE(player.SwitchShape(static_cast<int>(s)));
    Complete(race);
    for (int frame = 0; frame < 30; ++frame) race.world().Frame();
  }
  GameObject* car = player.ShapeObject(Shapes::Car);
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(player.SwitchShape(static_cast<int>(Shapes::Car)));
  int checked = 0;
  for (int frame = 0; frame < 60 * 2; ++frame) {
    race.world().Frame();
    if (!car->activeInHierarchy()) continue;
    for (AlignWheelMesh* wheel : car->GetComponentsInChildren<AlignWheelMesh>()) {
      WheelCollider* collider = wheel->GetComponent<WheelCollider>();
      ASSERT_TRUE(collider && wheel->m_Mesh);
      Vector3 pos;
      Quaternion rot;
      collider->GetWorldPose(pos, rot);
      EXPECT_LT(glm::distance(wheel->m_Mesh->position(), pos), 0.05f)
          << wheel->gameObject().name() << ", frame " << checked << " of the car in";
    }
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

}  // namespace
}  // namespace scenes_test
