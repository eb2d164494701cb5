#include "scenes/ShapeOutline.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "graphics/Camera.h"
#include "graphics/MeshRenderer.h"

namespace scenes {

std::optional<engine::Bounds> ModelBounds(const engine::GameObject& shape, float tallest) {
  if (!shape.activeInHierarchy()) return std::nullopt;
  const float origin = shape.transform().position().y;
  std::optional<engine::Bounds> out;
  for (const engine::MeshRenderer* r : shape.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->enabled() || !r->mesh()) continue;
    const engine::Bounds b = r->mesh()->bounds().Transformed(r->transform().localToWorldMatrix());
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
  for (int k = 0; k < 8; ++k) {
    const engine::Vector3 p = projector.WorldToScreenPoint(
        {k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y, k & 4 ? box.max.z : box.min.z});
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
