// Mesh files: read by the strict reader into a mesh (faceted without normals), and a bad one is an
// error naming the file and the field.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "scenes/MeshData.h"

using engine::Color;
using engine::Mesh;
using engine::Vector2;
using scenes::Loaded;
using scenes::LoadMeshFile;
using scenes::MeshPtr;
using scenes::ParseMesh;

namespace {

TEST(MeshData, TetrahedronWithoutNormalsIsFacetedAndKeepsColours) {
  // Four corners are shared by four faces here, and there are no "normals", which is what makes
  // the parser split the corners. The first face has a = (0,0,0), b = (1,0,0) and c = (0,0,1), so
  // cross(b - a, c - a) is (0,-1,0).
  auto loaded = ParseMesh(R"({
    "name": "tetra",
    "positions": [0,0,0, 1,0,0, 0,0,1, 0,1,0],
    "colors": ["#FF0000", "#00FF00", "#0000FF", "#FFFFFF"],
    "indices": [0,1,2, 0,3,1, 0,2,3, 1,3,2]
  })",
                          "tetra.json");
  ASSERT_TRUE(loaded) << loaded.error;
  const MeshPtr& mesh = *loaded.value;
  EXPECT_EQ(mesh->name(), "tetra");
  EXPECT_EQ(mesh->triangleCount(), 4);
  // Four triangles of three corners make 12. A shared vertex could hold only one normal, so flat
  // faces cannot share the four positions given.
  ASSERT_EQ(mesh->vertices().size(), 12u) << "each face gets its own corners";
  // The bottom face (0, 1, 2) faces down: cross(b - a, c - a) points out.
  EXPECT_NEAR(mesh->vertices()[0].normal.y, -1.0f, 1e-5f);
  // Split corners follow the index list and take their colour along: corners 0 and 1 come from
  // indices 0 and 1, hence the first two colours.
  EXPECT_EQ(mesh->vertices()[0].color, Color::FromHex("#FF0000"));
  EXPECT_EQ(mesh->vertices()[1].color, Color::FromHex("#00FF00"));
  // The highest corner is (0,1,0), so the box ends at y = 1.
  EXPECT_NEAR(mesh->bounds().max.y, 1.0f, 1e-6f);
}

TEST(MeshData, GivenNormalsAndUvsAreKept) {
  // The normals have length 2, so a parser that only copied them would fail the check for 1 below.
  // The name is left out on purpose, for the fallback.
  auto loaded = ParseMesh(R"({
    "positions": [0,0,0, 1,0,0, 0,0,1],
    "normals": [0,2,0, 0,2,0, 0,2,0],
    "uvs": [0,0, 1,0, 0,1],
    "indices": [0,2,1]
  })",
                          "tri.json");
  ASSERT_TRUE(loaded) << loaded.error;
  const MeshPtr& mesh = *loaded.value;
  // With normals given, the vertices stay one per position instead of being split by face.
  ASSERT_EQ(mesh->vertices().size(), 3u);
  // Without a "name", the mesh takes the source name, extension included.
  EXPECT_EQ(mesh->name(), "tri.json");
  EXPECT_NEAR(mesh->vertices()[1].normal.y, 1.0f, 1e-6f) << "normals are normalised";
  // Vertices keep the order of "positions", not that of the indices 0,2,1, so vertex 2 has the
  // third pair of "uvs".
  EXPECT_EQ(mesh->vertices()[2].uv, Vector2(0, 1));
}

struct BadMesh {
  const char* why;
  const char* json;
  const char* mentions;  // the error names the field
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadMesh.
// Without it, a failing case would print the struct as raw bytes.
void PrintTo(const BadMesh& c, std::ostream* os) { *os << c.why; }

// Carries nothing but the parameter type. TEST_P needs a fixture class of its own for that.
class BadMeshTest : public ::testing::TestWithParam<BadMesh> {};

TEST_P(BadMeshTest, ClearErrorNamingSourceAndField) {
  const BadMesh& c = GetParam();
  Loaded<MeshPtr> loaded = ParseMesh(c.json, "rock.json");
  ASSERT_FALSE(loaded) << c.why << ": accepted";
  const std::string& msg = loaded.error;
  EXPECT_NE(msg.find("rock.json"), std::string::npos) << msg;
  EXPECT_NE(msg.find(c.mentions), std::string::npos) << c.why << ": " << msg;
}

// Each row breaks one rule and keeps the rest valid, so the error can only be about that field.
// Three vertices allow indices 0 to 2, which makes 3 the first one out of range; they also need
// nine numbers of normals and six of uvs.
INSTANTIATE_TEST_SUITE_P(
    MeshData, BadMeshTest,
    ::testing::Values(
        BadMesh{"no positions", R"({"indices":[0,1,2]})", "positions"},
        BadMesh{"positions not in threes", R"({"positions":[0,0,0,1],"indices":[0,0,0]})", "positions"},
        BadMesh{"a position that is text", R"({"positions":[0,"a",0],"indices":[0,0,0]})", "positions"},
        BadMesh{"index beyond the vertices", R"({"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,3]})",
                "indices"},
        BadMesh{"negative index", R"({"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,-1]})", "indices"},
        BadMesh{"indices not in threes", R"({"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1]})", "indices"},
        BadMesh{"normals of the wrong count",
                R"({"positions":[0,0,0,1,0,0,0,1,0],"normals":[0,1,0],"indices":[0,1,2]})", "normals"},
        BadMesh{"uvs of the wrong count",
                R"({"positions":[0,0,0,1,0,0,0,1,0],"uvs":[0,1],"indices":[0,1,2]})", "uvs"},
        BadMesh{"a colour that is not one",
                R"({"positions":[0,0,0,1,0,0,0,1,0],"colors":["#FF0000","red","#000000"],"indices":[0,1,2]})",
                "colors"}));

TEST(MeshData, MissingFileAndBrokenJsonNameTheFile) {
  Loaded<MeshPtr> missing = LoadMeshFile("/nonexistent/rock.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error.find("/nonexistent/rock.json"), std::string::npos) << missing.error;
  Loaded<MeshPtr> broken = ParseMesh("{\"positions\": [", "rock.json");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error.find("rock.json"), std::string::npos) << broken.error;
}

// "normal" is one letter short of "normals". If it were ignored, the mesh would load faceted and
// nobody would learn why.
TEST(MeshData, AnUnknownFieldIsAnErrorNamingIt) {
  Loaded<MeshPtr> loaded =
      ParseMesh(R"({"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,2],"normal":[0,1,0]})", "rock.json");
  ASSERT_FALSE(loaded);
  // The search text includes the file name and colon, so the field must follow them directly.
  EXPECT_NE(loaded.error.find("rock.json: normal"), std::string::npos) << loaded.error;
}

}  // namespace
