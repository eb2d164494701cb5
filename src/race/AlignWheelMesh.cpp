/*
 * Each LateUpdate copies the wheel's world position to the mesh, unless either reference is empty.
 */
#include "race/AlignWheelMesh.h"

void AlignWheelMesh::LateUpdate() {
  engine::WheelCollider* wheel = m_Component.Get();
  engine::Transform* mesh = m_Mesh.Get();
  if (!wheel || !mesh) return;
  pos = wheel->WorldPosition();
  mesh->SetPosition(pos);
}
