/*
 * Measures a shape's models as a world box and projects such a box onto the screen. ModelBounds
 * asks the world's ShapeBoxes, which keeps one ShapeModels per shape, so callers in the same world
 * share the cached boxes.
 */
#include "scenes/ShapeOutline.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "graphics/Camera.h"
#include "graphics/MeshRenderer.h"

namespace scenes {

std::optional<engine::Bounds> ModelBounds(const engine::GameObject& shape, float tallest) {
  return shape.world().System<ShapeBoxes>().Bounds(shape, tallest);
}

std::optional<engine::Bounds> ShapeModels::Bounds(const engine::GameObject& shape, float tallest) {
  if (!shape.activeInHierarchy()) return std::nullopt;
  const std::uint64_t structure = shape.world().structureVersion();
  // The list holds raw pointers, so it has to be rebuilt after a structure change before any of
  // them is read.
  if (m_Shape != &shape || m_Structure != structure) {
    m_Models.clear();
    for (const engine::MeshRenderer* r : shape.GetComponentsInChildren<engine::MeshRenderer>(true)) {
      m_Models.push_back({r});
    }
    m_Shape = &shape;
    m_Structure = structure;
  }
  const float origin = shape.transform().position().y;
  std::optional<engine::Bounds> out;
  for (Model& m : m_Models) {
    const engine::MeshRenderer& r = *m.renderer;
    // An object is active in the hierarchy exactly when the walk of active objects reaches it.
    if (!r.gameObject().activeInHierarchy() || !r.enabled() || !r.mesh()) continue;
    const engine::Mesh* mesh = r.mesh().get();
    const engine::Transform& t = r.transform();
    // The local box is compared too, since a mesh can change its bounds while its pointer stays
    // the same.
    if (m.mesh != mesh || m.worldVersion != t.worldVersion() || m.local.min != mesh->bounds().min ||
        m.local.max != mesh->bounds().max) {
      m.world = mesh->bounds().Transformed(t.localToWorldMatrix());
      m.worldVersion = t.worldVersion();  // read after the world values
      m.mesh = mesh;
      m.local = mesh->bounds();
    }
    const engine::Bounds& b = m.world;
    // With the origin at y 2 and `tallest` 10, a model whose top is at 12 counts and one at 12.5
    // does not.
    if (b.max.y - origin > tallest) continue;
    if (!out) {
      out = b;
    } else {
      out->Encapsulate(b.min);
      out->Encapsulate(b.max);
    }
  }
  return out;
}

ScreenBox OnScreen(const engine::Camera& camera, const engine::Bounds& box) {
  ScreenBox out;
  const engine::Camera::Projector projector = camera.projector();  // the camera's matrices once
  // The bits of k choose the corner: k = 5 takes max x, min y, max z.
  for (int k = 0; k < 8; ++k) {
    const engine::Vector3 p = projector.WorldToScreenPoint(
        {k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y, k & 4 ? box.max.z : box.min.z});
    // A corner at or behind the near plane has no usable screen position. If all eight are
    // skipped, `seen` stays false and the extremes keep their inverted start values.
    if (p.z <= camera.nearClipPlane()) continue;
    out.seen = true;
    out.x0 = std::min(out.x0, p.x);
    out.y0 = std::min(out.y0, p.y);
    out.x1 = std::max(out.x1, p.x);
    out.y1 = std::max(out.y1, p.y);
  }
  return out;
}

}  // namespace scenes
