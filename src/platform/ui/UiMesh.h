#pragma once
// Triangles a canvas draws: positions (canvas units in a graphic's local space while it is being
// built; screen pixels, or world units for a world-space canvas, in the draw list), texture
// coordinates and a colour per vertex.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "ui/Rect.h"

namespace engine {

struct UiVertex {
  Vector3 position{0.0f};
  Vector2 uv{0.0f};
  Color color = Colors::white;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  // A rectangle with its own texture rectangle.
  void AddQuad(const Rect& r, const Rect& uv, const Color& c);
  // A convex polygon as a fan around its first vertex.
  void AddFan(const std::vector<UiVertex>& polygon);
  // Sum of the triangles' areas (tests and fill checks).
  float Area() const;
};

}  // namespace engine
