/*
 * Generates the primitive shapes and checks the data of every mesh built. A Builder gathers
 * vertices and triangles, fixes the winding from the normals, and gives its arrays to the Mesh
 * constructor, which validates them, computes the bounds and takes a new id. Round shapes go
 * through Chain, which builds them at each level of detail and links every cut to the next coarser
 * one. The public accessors build their shape on first use and share that one mesh afterwards.
 */
#include "graphics/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {

// Atomic, so meshes created on different threads still get different ids. Counting starts at 1, so
// no mesh gets id 0 in practice.
std::atomic<std::uint64_t> s_NextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; primitives are written with outward normals and the winding is
// then made to agree with them.
struct Builder {
  std::vector<Mesh::Vertex> v;
  std::vector<std::uint32_t> i;

  // Returns the index of the new vertex, which callers keep to form triangles. Vertices are never
  // merged, so points at one position can carry different normals or uvs.
  std::uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    v.push_back({p, n, uv, Colors::white});
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The cross product points to the side the triangle faces, and its length is twice the area,
    // so a nearly zero length means that corners coincide.
    Vector3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole of a sphere)
    Vector3 n = v[a].normal + v[b].normal + v[c].normal;
    // Swapping two corners reverses the facing. For the quad, corners (-0.5, -0.5), (0.5, -0.5),
    // (0.5, 0.5) give a cross product of (0, 0, 1) against a normal of (0, 0, -1), so b and c
    // change places. Callers may therefore pass corners in either direction, but their normals
    // must point outward.
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    i.insert(i.end(), {a, b, c});
  }
  // The corners must follow the rim in order, since the quad is split along the diagonal from a to
  // c. If one edge has shrunk to a point, one triangle is dropped and the other remains.
  void QuadTris(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A flat rectangle centred at `c` with half-axes `u` and `v`, facing `n`.
  void Face(const Vector3& c, const Vector3& n, const Vector3& u, const Vector3& up) {
    std::uint32_t a = Add(c - u - up, n, {0, 0});
    std::uint32_t b = Add(c + u - up, n, {1, 0});
    std::uint32_t d = Add(c + u + up, n, {1, 1});
    std::uint32_t e = Add(c - u + up, n, {0, 1});
    QuadTris(a, b, d, e);
  }
  // Moves both arrays into the mesh, so a Builder makes one mesh and is empty afterwards.
  std::shared_ptr<const Mesh> Make(const char* name, std::shared_ptr<const Mesh> coarser = nullptr) {
    return std::make_shared<const Mesh>(name, std::move(v), std::move(i), std::move(coarser));
  }
};

// How finely round primitives are cut: segments around the y axis, rings from pole to pole.
// Low-poly by design; each primitive also carries two coarser cuts for when it is small on screen.
struct Detail {
  int segments;
  int rings;
};
// Finest first. LatLong takes rings / 2 as the equator, so the ring counts have to stay even.
constexpr Detail kDetails[] = {{16, 10}, {10, 6}, {6, 4}, {4, 2}};
constexpr int kCuts = static_cast<int>(std::size(kDetails));

// Builds the coarsest cut first so that each finer one can point at the next coarser.
template <class MakeOne>
std::shared_ptr<const Mesh> Chain(MakeOne make) {
  std::shared_ptr<const Mesh> coarser;
  // Runs from {4, 2} up to {16, 10}. The first mesh gets a null coarser pointer, and the returned
  // one heads the chain of 16, 10, 6 and 4 segments.
  for (int level = kCuts - 1; level >= 0; --level) coarser = make(kDetails[level], std::move(coarser));
  return coarser;
}

std::shared_ptr<const Mesh> MakeBox() {
  Builder b;
  const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : axes) {
    // "Up" on the face as seen from outside: world up, or forward for the top and bottom faces.
    Vector3 up = std::abs(n.y) > 0.5f ? Vector3{0, 0, n.y > 0 ? 1.0f : -1.0f} : Vector3{0, 1, 0};
    // This order of the product gives the right-hand side for a viewer outside the box in the
    // left-handed view: for n = (0, 0, -1) and up = (0, 1, 0) it is (1, 0, 0).
    Vector3 right = glm::cross(n, up);
    b.Face(n * 0.5f, n, right * 0.5f, up * 0.5f);
  }
  return b.Make("Box");
}

// A latitude-longitude sphere of `radius`; rows above the equator are raised by `stretch` and rows
// below lowered by it (with the equator doubled), which makes a capsule.
void LatLong(Builder& b, float radius, float stretch, Detail d) {
  const int rings = d.rings, segments = d.segments;
  const int half = rings / 2;
  std::vector<std::vector<std::uint32_t>> rows;
  for (int r = 0; r <= rings; ++r) {
    // The doubled equator gives a capsule one row at +stretch and one at -stretch. The quads
    // between those two rows form its straight wall, and both rows keep horizontal normals so the
    // shading runs on smoothly.
    int copies = (stretch > 0.0f && r == half) ? 2 : 1;
    for (int k = 0; k < copies; ++k) {
      float theta = kPi * static_cast<float>(r) / rings;
      float y = std::cos(theta);
      float ring = std::sin(theta);
      float shift = (r < half || (r == half && k == 0)) ? stretch : -stretch;
      std::vector<std::uint32_t> row;
      // One column more than there are segments: the last repeats the position of the first but
      // has u = 1 instead of 0, so the texture does not run backwards across the seam.
      for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * kPi * static_cast<float>(s) / segments;
        Vector3 n{ring * std::sin(phi), y, ring * std::cos(phi)};
        // The sine of the float pi is not exactly zero, so the poles are set outright. All
        // vertices of a pole row then coincide, and Tri can drop the collapsed triangles.
        if (r == 0 || r == rings) n = {0, y, 0};
        Vector3 p = n * radius + Vector3{0, shift, 0};
        // Maps the full height to 0..1. For the capsule, with radius and stretch both 0.5, y runs
        // from -1 to 1 and the two equator rows land at 0.25 and 0.75.
        float vCoord = (p.y + radius + stretch) / (2.0f * (radius + stretch));
        row.push_back(b.Add(p, n, {static_cast<float>(s) / segments, vCoord}));
      }
      rows.push_back(std::move(row));
    }
  }
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // Neighbouring rows share their vertices, which keeps the lighting smooth across the faces.
      b.QuadTris(rows[r][s], rows[r][s + 1], rows[r + 1][s + 1], rows[r + 1][s]);
    }
  }
}

// A flat disc of `radius` at height y facing `ny` (+1 up, -1 down).
void Disc(Builder& b, float radius, float y, float ny, int segments) {
  Vector3 n{0, ny, 0};
  std::uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  std::vector<std::uint32_t> rim;
  for (int s = 0; s <= segments; ++s) {
    float phi = 2.0f * kPi * static_cast<float>(s) / segments;
    float x = std::sin(phi), z = std::cos(phi);
    // The uv is the rim point seen from above, scaled into the unit square around (0.5, 0.5), so a
    // texture appears as a round cut-out.
    rim.push_back(b.Add({x * radius, y, z * radius}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f}));
  }
  // A fan around the centre. The same order serves both facings, because Tri turns the triangles
  // to match ny.
  for (int s = 0; s < segments; ++s) b.Tri(centre, rim[s], rim[s + 1]);
}

std::shared_ptr<const Mesh> MakeSphere() {
  return Chain([](Detail d, std::shared_ptr<const Mesh> coarser) {
    Builder b;
    LatLong(b, 0.5f, 0.0f, d);
    return b.Make("Sphere", std::move(coarser));
  });
}

std::shared_ptr<const Mesh> MakeCapsule() {
  return Chain([](Detail d, std::shared_ptr<const Mesh> coarser) {
    Builder b;
    // Radius 0.5 plus a stretch of 0.5 puts the poles at y = 1 and y = -1.
    LatLong(b, 0.5f, 0.5f, d);
    return b.Make("Capsule", std::move(coarser));
  });
}

std::shared_ptr<const Mesh> CylinderAt(Detail d, std::shared_ptr<const Mesh> coarser) {
  const int segments = d.segments;
  Builder b;
  std::vector<std::uint32_t> bottom, top;
  for (int s = 0; s <= segments; ++s) {
    float phi = 2.0f * kPi * static_cast<float>(s) / segments;
    Vector3 n{std::sin(phi), 0, std::cos(phi)};
    float u = static_cast<float>(s) / segments;
    // The wall has horizontal normals and the caps bring their own vertices with vertical ones,
    // which keeps the edge between them sharp.
    bottom.push_back(b.Add(n * 0.5f + Vector3{0, -1, 0}, n, {u, 0}));
    top.push_back(b.Add(n * 0.5f + Vector3{0, 1, 0}, n, {u, 1}));
  }
  for (int s = 0; s < segments; ++s) b.QuadTris(bottom[s], bottom[s + 1], top[s + 1], top[s]);
  Disc(b, 0.5f, 1.0f, 1.0f, segments);
  Disc(b, 0.5f, -1.0f, -1.0f, segments);
  return b.Make("Cylinder", std::move(coarser));
}

std::shared_ptr<const Mesh> MakeCylinder() { return Chain(CylinderAt); }

std::shared_ptr<const Mesh> ConeAt(Detail d, std::shared_ptr<const Mesh> coarser) {
  const int segments = d.segments;
  Builder b;
  const float radius = 0.5f, height = 1.0f;
  for (int s = 0; s < segments; ++s) {
    float phi0 = 2.0f * kPi * static_cast<float>(s) / segments;
    float phi1 = 2.0f * kPi * static_cast<float>(s + 1) / segments;
    float mid = (phi0 + phi1) * 0.5f;
    auto normal = [&](float phi) {
      // Perpendicular to the slope: going down the side moves outward by radius while falling by
      // height, and its product with (height, radius) cancels to zero. With 0.5 and 1 the normal
      // leans up by about 27 degrees.
      return glm::normalize(Vector3{std::sin(phi) * height, radius, std::cos(phi) * height});
    };
    std::uint32_t a = b.Add({std::sin(phi0) * radius, -0.5f, std::cos(phi0) * radius}, normal(phi0),
                            {static_cast<float>(s) / segments, 0});
    std::uint32_t c = b.Add({std::sin(phi1) * radius, -0.5f, std::cos(phi1) * radius}, normal(phi1),
                            {static_cast<float>(s + 1) / segments, 0});
    // Each side has its own tip vertex, because no single normal fits all sides there; it takes
    // the direction halfway between its two base corners.
    std::uint32_t tip = b.Add({0, 0.5f, 0}, normal(mid), {(static_cast<float>(s) + 0.5f) / segments, 1});
    b.Tri(a, c, tip);
  }
  Disc(b, radius, -0.5f, -1.0f, segments);
  return b.Make("Cone", std::move(coarser));
}

std::shared_ptr<const Mesh> MakeCone() { return Chain(ConeAt); }

std::shared_ptr<const Mesh> MakePlane() {
  Builder b;
  const int cells = 2;  // lit and fogged per pixel: more cells would add nothing
  std::vector<std::uint32_t> grid;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
      // Maps 0..1 to -5..5. With 2 cells this gives 9 vertices at -5, 0 and 5, and 8 triangles.
      grid.push_back(b.Add({u * 10.0f - 5.0f, 0, v * 10.0f - 5.0f}, {0, 1, 0}, {u, v}));
    }
  }
  auto at = [&](int x, int z) { return grid[static_cast<std::size_t>(z * (cells + 1) + x)]; };
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) b.QuadTris(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
  }
  return b.Make("Plane");
}

std::shared_ptr<const Mesh> MakeQuad() {
  Builder b;
  b.Face({0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
  return b.Make("Quad");
}

// --- data -----------------------------------------------------------------------------------


}  // namespace

// --- Bounds ---------------------------------------------------------------------------------

void Bounds::Encapsulate(const Vector3& p) {
  // Only ever grows the box, so the starting box must already lie on a point that belongs to it.
  min = glm::min(min, p);
  max = glm::max(max, p);
}

// Moves the centre and sums the absolute matrix columns weighted by the half sizes, which gives
// the same box as transforming all eight corners. A unit box turned 45 degrees about y gets half
// sizes of about 0.707 in x and z. The w component is ignored, so m must be affine.
Bounds Bounds::Transformed(const Matrix4& m) const {
  Vector3 c = Vector3(m * Vector4(center(), 1.0f));
  Vector3 e = extents();
  Vector3 out{0.0f};
  for (int axis = 0; axis < 3; ++axis) {
    out += glm::abs(Vector3(m[axis])) * e[axis];
  }
  return {c - out, c + out};
}

// Points exactly on a face count as inside.
bool Bounds::Contains(const Vector3& p) const {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// --- Mesh -----------------------------------------------------------------------------------

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
           std::shared_ptr<const Mesh> coarser)
    : m_Name(std::move(name)),
      m_Vertices(std::move(vertices)),
      m_Indices(std::move(indices)),
      m_Coarser(std::move(coarser)),
      m_Id(s_NextMeshId.fetch_add(1)) {
  // Messages use m_Name because the name parameter has already been moved from.
  if (m_Indices.empty()) throw std::invalid_argument("mesh '" + m_Name + "' has no triangles");
  if (m_Indices.size() % 3 != 0) {
    throw std::invalid_argument("mesh '" + m_Name + "': " + std::to_string(m_Indices.size()) +
                                " indices is not a whole number of triangles");
  }
  for (std::size_t k = 0; k < m_Indices.size(); ++k) {
    if (m_Indices[k] >= m_Vertices.size()) {
      throw std::invalid_argument("mesh '" + m_Name + "': index " + std::to_string(k) + " is " +
                                  std::to_string(m_Indices[k]) + ", beyond its " +
                                  std::to_string(m_Vertices.size()) + " vertices");
    }
  }
  // The index checks have shown that there is at least one vertex. Starting from it, not from a
  // default Bounds, keeps the origin out of the box when the mesh lies elsewhere.
  m_Bounds = {m_Vertices.front().position, m_Vertices.front().position};
  for (const Vertex& v : m_Vertices) {
    // Checked before the box grows, since comparisons with NaN are false and could leave it out of
    // the bounds unnoticed.
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) {
      throw std::invalid_argument("mesh '" + m_Name + "' has a vertex that is not a finite number");
    }
    m_Bounds.Encapsulate(v.position);
  }
}

std::shared_ptr<const Mesh> Mesh::Create(std::string name, std::vector<Vertex> vertices,
                                         std::vector<std::uint32_t> indices,
                                         std::shared_ptr<const Mesh> coarser) {
  return std::make_shared<const Mesh>(std::move(name), std::move(vertices), std::move(indices),
                                      std::move(coarser));
}

std::shared_ptr<const Mesh> Mesh::Box() {
  // A local static is initialised once, even when threads race for the first call, and holds its
  // reference until the process ends.
  static const auto m = MakeBox();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Sphere() {
  static const auto m = MakeSphere();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Cylinder() {
  static const auto m = MakeCylinder();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Capsule() {
  static const auto m = MakeCapsule();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Cone() {
  static const auto m = MakeCone();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Plane() {
  static const auto m = MakePlane();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Quad() {
  static const auto m = MakeQuad();
  return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cone: return Cone();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return Box();
}


}  // namespace engine
