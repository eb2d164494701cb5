#pragma once
// Keeps a wheel's visible mesh on its wheel collider: after every frame tick the mesh takes the
// world position of the wheel's pose (its rotation is left unapplied).
//
// After the frame tick, not in it: the mesh stands in the shape's model, which the shape's
// animator moves at the animation step (the reverse transition scales it to nothing). Placed
// before that step, a mesh under a model shrunk almost to nothing keeps a local offset hundreds of
// times too large, and a vehicle coming in again (its model back at full size) showed its wheels
// that far away for its first frame.

#include "core/BehaviourComponent.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "physics/WheelCollider.h"

class AlignWheelMesh : public Vorning::BehaviourComponent<engine::WheelCollider> {
 public:
  // Designer data: the wheel's visible mesh.
  engine::Ref<engine::Transform> m_Mesh;

  // The wheel's last world position.
  engine::Vector3 pos{0.0f};

  void LateUpdate() override;
};
