#include "race/AlignWheelMesh.h"

void AlignWheelMesh::LateUpdate() {
  engine::WheelCollider* wheel = m_Component.Get();
  engine::Transform* mesh = m_Mesh.Get();
  if (!wheel || !mesh) return;
  wheel->GetWorldPose(pos, rot);
  mesh->SetPosition(pos);
}
