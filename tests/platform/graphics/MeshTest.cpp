/*
 * Checks the built-in primitive meshes, the validation in the mesh constructor and the
 * transforming of bounds. A table gives the expected box of each primitive and whether its surface
 * is closed; the parameterised test and the hole test both read it. Cuts follows coarser() from
 * the finest mesh down, so the geometric checks run on the coarser versions as well. Size and
 * winding are tested triangle by triangle, holes by pairing directed edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "graphics/Mesh.h"

using namespace engine;

namespace {

struct PrimitiveCase {
  PrimitiveType type;
  const char* name;
  // Opposite corners of the expected bounds, before any transform.
  Vector3 min, max;
  bool closed;  // every edge shared by two triangles, normals pointing away from the centre
};

// One row per primitive, with the sizes the header promises.
const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Cylinder, "Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Capsule, "Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Cone, "Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Plane, "Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {PrimitiveType::Quad, "Quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrimitiveCase. Without it a failing case prints as raw bytes instead of its name.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The primitive and its coarser cuts, finest first.
std::vector<std::shared_ptr<const Mesh>> Cuts(PrimitiveType type) {
  std::vector<std::shared_ptr<const Mesh>> out;
  // The walk ends when coarser() returns null. A primitive without coarser cuts yields a list of
  // one.
  for (auto m = Mesh::Primitive(type); m; m = m->coarser()) out.push_back(m);
  return out;
}

TEST_P(PrimitiveTest, SizeNormalsAndWindingAgree) {
  const PrimitiveCase& c = GetParam();
  ASSERT_TRUE(Mesh::Primitive(c.type));
  // This compares shared pointers, so it asks for the very same object and not merely an equal
  // mesh.
  EXPECT_EQ(Mesh::Primitive(c.type), Mesh::Primitive(c.type)) << "primitives are made once and shared";
  for (const auto& mesh : Cuts(c.type)) {
    EXPECT_EQ(mesh->name(), c.name);
    for (int axis = 0; axis < 3; ++axis) {
      // Coarser round cuts are inscribed polygons: at most a little inside the true size.
      EXPECT_NEAR(mesh->bounds().min[axis], c.min[axis], 0.07f) << c.name << " axis " << axis;
      EXPECT_NEAR(mesh->bounds().max[axis], c.max[axis], 0.07f) << c.name << " axis " << axis;
    }
    const auto& v = mesh->vertices();
    for (const auto& vert : v) EXPECT_NEAR(glm::length(vert.normal), 1.0f, 1e-4f);
    const auto& idx = mesh->indices();
    ASSERT_EQ(idx.size() % 3, 0u);
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      Vector3 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
      // The cross product is perpendicular to the triangle, its direction set by the winding and
      // its length twice the area. A length near 0 therefore means a degenerate triangle.
      Vector3 face = glm::cross(b - a, d - a);
      ASSERT_GT(glm::length(face), 1e-7f) << c.name << ": degenerate triangle " << t / 3;
      // The sum of the corner normals need not be normalised, because just the sign of the dot
      // product is used.
      Vector3 n = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
      EXPECT_GT(glm::dot(face, n), 0.0f) << c.name << ": triangle " << t / 3 << " winds against its normals";
      if (c.closed) {
        // The closed shapes are convex around the origin, so an outward face points the same way
        // as its centroid. On the top of the box the centroid has y = 0.5 and the face points to
        // +y, giving a positive product. Plane and Quad pass through the origin, where the product
        // would be 0, so they are left out.
        Vector3 centroid = (a + b + d) / 3.0f;
        EXPECT_GT(glm::dot(face, centroid), 0.0f) << c.name << ": triangle " << t / 3 << " faces inwards";
      }
    }
  }
  // The finest cut has the exact size.
  auto finest = Mesh::Primitive(c.type);
  // Here the tolerance shrinks from 0.07 to 1e-4, since the coarser cuts are no longer included.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(finest->bounds().min[axis], c.min[axis], 1e-4f) << c.name << " axis " << axis;
    EXPECT_NEAR(finest->bounds().max[axis], c.max[axis], 1e-4f) << c.name << " axis " << axis;
  }
}

TEST(Primitives, RoundOnesGetCheaperWithEachCut) {
  for (PrimitiveType t :
       {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder, PrimitiveType::Cone}) {
    auto cuts = Cuts(t);
    ASSERT_EQ(cuts.size(), 4u);
    for (std::size_t k = 1; k < cuts.size(); ++k)
      EXPECT_GT(cuts[k - 1]->triangleCount(), cuts[k]->triangleCount());
  }
  // A box has nothing to simplify, so its chain ends at once.
  EXPECT_EQ(Mesh::Box()->coarser(), nullptr);
}

TEST(Primitives, ClosedOnesHaveNoHoles) {
  for (const PrimitiveCase& c : kPrimitives) {
    if (!c.closed) continue;
    for (const auto& mesh : Cuts(c.type)) {
      // Edges by position (seams repeat vertices): each directed edge must meet its reverse once.
      auto key = [](const Vector3& p) {
        // Rounding to 1/10000 of a unit gives repeated seam vertices the same key despite tiny
        // float differences: 0.5 becomes 5000. The tuple also supplies the ordering that std::map
        // needs.
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
      };
      using Key = decltype(key(Vector3{}));
      std::map<std::pair<Key, Key>, int> edges;
      const auto& v = mesh->vertices();
      const auto& idx = mesh->indices();
      for (std::size_t t = 0; t < idx.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
          // The modulo closes the triangle: its edges run 0 to 1, 1 to 2 and 2 to 0.
          Key from = key(v[idx[t + e]].position), to = key(v[idx[t + (e + 1) % 3]].position);
          edges[{from, to}] += 1;
        }
      }
      for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << c.name << ": an edge is used twice in the same direction";
        // Neighbours with the same winding walk their shared edge in opposite directions. If one
        // has A to B, the other must have B to A; a missing reverse is the rim of a hole.
        auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << c.name << ": an open edge";
      }
    }
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Mesh, PrimitiveTest, ::testing::ValuesIn(kPrimitives),
                         [](const auto& row) { return std::string(row.param.name); });

// Three vertices allow the indices 0 to 2. The rejected lists are an incomplete triangle, an index
// one past the end and an empty list.
TEST(MeshData, ConstructorRejectsBadIndices) {
  std::vector<Mesh::Vertex> v(3);
  EXPECT_THROW(Mesh("m", v, {0, 1}), std::invalid_argument);
  EXPECT_THROW(Mesh("m", v, {0, 1, 3}), std::invalid_argument);
  EXPECT_THROW(Mesh("m", v, {}), std::invalid_argument);
  EXPECT_NO_THROW(Mesh("m", v, {0, 1, 2}));
}

TEST(MeshBounds, TransformedBoxCoversTheRotatedCorners) {
  Bounds b{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  // The matrices apply from right to left: scale, then turn, then move. Another order would give a
  // different box.
  Matrix4 m = glm::translate(Matrix4(1.0f), Vector3{10, 0, 0}) * glm::mat4_cast(AngleAxis(45, Vec3::up)) *
              glm::scale(Matrix4(1.0f), Vector3{2, 1, 1});
  Bounds t = b.Transformed(m);
  // Corner (0.5, 0.5, 0.5) scaled to (1, 0.5, 0.5) and turned 45 degrees reaches x = 10 + 1.06.
  EXPECT_NEAR(t.max.x, 10.0f + (1.0f + 0.5f) * std::sqrt(0.5f), 1e-4f);
  // A turn about the y axis leaves the height alone, and the y scale is 1.
  EXPECT_NEAR(t.min.y, -0.5f, 1e-5f);
  EXPECT_TRUE(t.Contains({10, 0, 0}));
  // The box covers x from about 8.94 to 11.06, so the origin, where it stood before the move, is
  // now outside.
  EXPECT_FALSE(t.Contains({0, 0, 0}));
}

}  // namespace
