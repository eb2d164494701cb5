#pragma once
// Keeps a wheel's visible mesh on its wheel collider: every frame tick the mesh takes the world
// position of the wheel's pose (the pose's rotation is read but left unapplied).

#include "core/BehaviourComponent.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "physics/WheelCollider.h"

class AlignWheelMesh : public Vorning::BehaviourComponent<engine::WheelCollider> {
 public:
  // Designer data: the wheel's visible mesh.
  engine::Ref<engine::Transform> m_Mesh;

  // The wheel's last world pose.
  engine::Vector3 pos{0.0f};
  engine::Quaternion rot{1.0f, 0.0f, 0.0f, 0.0f};

  void Update() override;
};
