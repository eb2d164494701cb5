#pragma once
// Triangle meshes: the primitives every object of the game is built from (box, sphere, cylinder,
// capsule, cone, plane, quad; low-poly, round ones cut in 16 segments) and meshes read from data. A mesh
// never changes once made; renderers share it through std::shared_ptr<const Mesh>.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface, so a front
// face reads clockwise on screen in our left-handed view (x right, y up, z into the screen).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "graphics/Color.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
  Vector3 min{0.0f};
  Vector3 max{0.0f};
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vector3& p);
  // The box around this one carried through `m` (a transform's local-to-world matrix).
  Bounds Transformed(const Matrix4& m) const;
  bool Contains(const Vector3& p) const;
};

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

class Mesh {
 public:
  struct Vertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    Color color = Colors::white;  // multiplies the material colour
  };

  // Checks the data: at least one triangle, an index count that is a multiple of 3, every index
  // below the vertex count, finite positions. Throws std::invalid_argument saying what is wrong.
  // `coarser`, when given, is a cheaper cut of the same shape drawn when this one is small on
  // screen.
  Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
       std::shared_ptr<const Mesh> coarser = nullptr);
  static std::shared_ptr<const Mesh> Create(std::string name, std::vector<Vertex> vertices,
                                            std::vector<std::uint32_t> indices,
                                            std::shared_ptr<const Mesh> coarser = nullptr);

  // The primitives, made once and shared. Sizes (object units, centred on the origin):
  // Box 1 x 1 x 1; Sphere diameter 1; Cylinder diameter 1, height 2 along y; Capsule diameter 1,
  // height 2 end to end along y; Cone base diameter 1 at y = -0.5, tip at y = 0.5; Plane 10 x 10 in
  // x and z facing +y; Quad 1 x 1 in x and y facing -z (towards a camera looking along +z).
  static std::shared_ptr<const Mesh> Box();
  static std::shared_ptr<const Mesh> Sphere();
  static std::shared_ptr<const Mesh> Cylinder();
  static std::shared_ptr<const Mesh> Capsule();
  static std::shared_ptr<const Mesh> Cone();
  static std::shared_ptr<const Mesh> Plane();
  static std::shared_ptr<const Mesh> Quad();
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);


  const std::string& name() const { return m_Name; }
  const std::vector<Vertex>& vertices() const { return m_Vertices; }
  const std::vector<std::uint32_t>& indices() const { return m_Indices; }
  int triangleCount() const { return static_cast<int>(m_Indices.size() / 3); }
  const Bounds& bounds() const { return m_Bounds; }
  // The next cheaper cut of this shape, or nullptr. The round primitives have three, down to four
  // segments around.
  const std::shared_ptr<const Mesh>& coarser() const { return m_Coarser; }
  // Unique for the life of the process; renderers key their GPU copies on it.
  std::uint64_t id() const { return m_Id; }

 private:
  std::string m_Name;
  std::vector<Vertex> m_Vertices;
  std::vector<std::uint32_t> m_Indices;
  Bounds m_Bounds;
  std::shared_ptr<const Mesh> m_Coarser;
  std::uint64_t m_Id;
};

}  // namespace engine
