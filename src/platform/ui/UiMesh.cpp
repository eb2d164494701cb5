/*
 * Appends shapes to one vertex list as indexed triangles. Indices are offset by the number of
 * vertices already there, so shapes can follow one another in one mesh.
 */
#include "ui/UiMesh.h"

#include <cmath>

namespace engine {

void UiMesh::AddQuad(const Rect& r, const Rect& uv, const Color& c) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({{r.xMin(), r.yMin(), 0.0f}, {uv.xMin(), uv.yMin()}, c});
  vertices.push_back({{r.xMin(), r.yMax(), 0.0f}, {uv.xMin(), uv.yMax()}, c});
  vertices.push_back({{r.xMax(), r.yMax(), 0.0f}, {uv.xMax(), uv.yMax()}, c});
  vertices.push_back({{r.xMax(), r.yMin(), 0.0f}, {uv.xMax(), uv.yMin()}, c});
  // Two triangles that share the diagonal from bottom-left to top-right.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::AddFan(const std::vector<UiVertex>& polygon) {
  if (polygon.size() < 3) return;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  // Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
  for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i)
    indices.insert(indices.end(), {base, base + i, base + i + 1});
}

float UiMesh::Area() const {
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vector3 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
            c = vertices[indices[i + 2]].position;
    // Half the cross product of two edges, in x and y only. The absolute value makes winding
    // irrelevant; overlapping triangles count twice.
    area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return area;
}

}  // namespace engine
