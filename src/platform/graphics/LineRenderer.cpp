/*
 * Stores the points of a line, checks indexed access to them, and converts them to world space on
 * request. It registers with its world's Graphics the first time it becomes live.
 */
#include "graphics/LineRenderer.h"

#include <string>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "graphics/Graphics.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  // A negative count cast straight to size_t would become a huge size.
  m_Points.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + name() + "': SetPosition index " + std::to_string(index) +
               " is outside the " + std::to_string(positionCount()) + " points.");
    return;
  }
  m_Points[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + name() + "': GetPosition index " + std::to_string(index) +
               " is outside the " + std::to_string(positionCount()) + " points.");
    return Vector3{0.0f};
  }
  return m_Points[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  // Returns a copy, so later edits to the points do not reach the caller's list.
  if (m_WorldSpace) return m_Points;
  std::vector<Vector3> out;
  out.reserve(m_Points.size());
  Matrix4 m = transform().localToWorldMatrix();
  // The 1 in w makes the matrix apply the object's position as well as its rotation and scale.
  for (const Vector3& p : m_Points) out.push_back(Vector3(m * Vector4(p, 1.0f)));
  return out;
}

void LineRenderer::OnBecameLive() {
  // The flag is never cleared here, so enabling the line again does not register it twice.
  if (m_Registered) return;
  m_Registered = true;
  Graphics::Of(world()).Register(*this);
}

}  // namespace engine
