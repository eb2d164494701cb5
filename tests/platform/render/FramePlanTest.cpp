#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/LineRenderer.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "render/FramePlan.h"

using namespace engine;

namespace {

// A camera at the origin looking down +z; a portrait surface.
struct FramePlanTest : ::testing::Test {
  World world;
  Camera* camera = nullptr;
  FramePlan plan;
  void SetUp() override {
    GameObject& cam = world.CreateObject("cam");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
  }
  void Build() { plan.Build(Graphics::Of(world), ViewSetup::For(camera, 540, 960)); }
  GameObject& Box(const Vector3& at, std::shared_ptr<Material> mat) {
    GameObject& go = world.CreateObject("box");
    go.AddComponent<MeshRenderer>(Mesh::Box(), std::move(mat));
    go.transform().SetPosition(at);
    return go;
  }
};

TEST_F(FramePlanTest, SameMeshAndStateShareOneBatchNearestFirst) {
  auto red = Material::Create(Colors::red);
  auto blue = Material::Create(Colors::blue);
  Box({0, 0, 30}, red);
  Box({0, 0, 10}, blue);
  Box({0, 0, 20}, red);
  world.CreateObject("ball")
      .AddComponent<MeshRenderer>(Mesh::Sphere(), red)
      .transform()
      .SetPosition({0, 0, 5});
  Build();
  ASSERT_EQ(plan.instanced.size(), 2u) << "boxes in one batch whatever their colour, the sphere in another";
  const MeshBatch* boxes = plan.instanced[0].mesh == Mesh::Box() ? &plan.instanced[0] : &plan.instanced[1];
  EXPECT_EQ(boxes->instanceCount, 3);
  // Colours travel per instance; nearest first.
  const InstanceData& first = plan.instances[static_cast<std::size_t>(boxes->firstInstance)];
  EXPECT_EQ(first.color, Colors::blue.ToVector4());
  EXPECT_FLOAT_EQ(first.position().z, 10.0f);
  EXPECT_FLOAT_EQ(plan.instances[static_cast<std::size_t>(boxes->firstInstance) + 2].position().z, 30.0f);
}

TEST_F(FramePlanTest, FarThingsUseCoarserCutsAndBatchesGoNearFirst) {
  auto m = Material::Create();
  auto ball = [&](float z) {
    GameObject& go = world.CreateObject("ball");
    go.AddComponent<MeshRenderer>(Mesh::Sphere(), m);
    go.transform().SetPosition({0, 0, z});
  };
  // A unit sphere's box is 1.73 across: 831 * 1.73 / distance pixels on a 960 high screen.
  ball(3);    // about 480 pixels: the fine cut
  ball(25);   // about 58: the second
  ball(80);   // about 18: the third
  ball(300);  // about 5: the coarsest
  Box({0, 0, 60}, m);
  Build();
  ASSERT_EQ(plan.instanced.size(), 5u);
  auto fine = Mesh::Sphere();
  EXPECT_EQ(plan.instanced[0].mesh, fine);
  EXPECT_EQ(plan.instanced[1].mesh, fine->coarser());
  EXPECT_EQ(plan.instanced[2].mesh, Mesh::Box()) << "batches in order of their nearest thing";
  EXPECT_EQ(plan.instanced[3].mesh, fine->coarser()->coarser());
  EXPECT_EQ(plan.instanced[4].mesh, fine->coarser()->coarser()->coarser());
}

TEST_F(FramePlanTest, TexturesStencilAndShadingSplitBatches) {
  auto plain = Material::Create();
  auto textured = Material::Create();
  textured->SetMainTexture(Texture::Create(2, 2, Colors::white));
  auto masked = Material::Create();
  masked->SetInt("_StencilComp", static_cast<int>(CompareFunction::NotEqual));
  masked->SetInt("_Stencil", 1);
  auto unlit = Material::Create();
  unlit->SetShading(Shading::Unlit);
  for (auto& m : {plain, textured, masked, unlit}) Box({0, 0, 10}, m);
  Build();
  EXPECT_EQ(plan.instanced.size(), 4u);
  bool sawMask = false;
  for (const MeshBatch& b : plan.instanced) {
    if (b.state.stencilComp == 6) {
      sawMask = true;
      EXPECT_EQ(b.state.stencilRef, 1);
      EXPECT_EQ(b.state.stencilReadMask, 255);
    }
  }
  EXPECT_TRUE(sawMask);
}

TEST_F(FramePlanTest, OutOfViewAndZeroScaleAreSkipped) {
  auto m = Material::Create();
  Box({0, 0, 10}, m);
  Box({0, 0, -10}, m);                                      // behind
  Box({0, 0, 2000}, m);                                     // beyond the far plane
  Box({200, 0, 10}, m);                                     // far to the side
  Box({0, 0, 12}, m).transform().SetLocalScale({0, 0, 0});  // tweened away
  Box({0, 0, 0.1f}, m);                                     // the camera is inside it: still drawn
  Build();
  ASSERT_EQ(plan.instanced.size(), 1u);
  EXPECT_EQ(plan.instanced[0].instanceCount, 2);
  EXPECT_EQ(plan.culled, 3);
}

// A thing mirrored by its scale (a ramp laid downhill as a flipped uphill wedge) winds its
// triangles the other way on screen: drawn with the others, its outside faces were culled and its
// inside shown, a dark hollow with the face under it fighting the ground's depth.
TEST_F(FramePlanTest, MirroredThingsGetABatchOfTheirOwn) {
  auto m = Material::Create();
  Box({0, 0, 10}, m);
  Box({0, 0, 12}, m).transform().SetLocalScale({1, 1, -1});
  Box({0, 0, 14}, m).transform().SetLocalScale({-1, -1, -1});
  Box({0, 0, 16}, m).transform().SetLocalScale({-1, -1, 1});  // a half turn: not mirrored
  Build();
  ASSERT_EQ(plan.instanced.size(), 2u);
  for (const MeshBatch& b : plan.instanced) {
    EXPECT_EQ(b.instanceCount, 2) << (b.state.mirrored ? "mirrored" : "plain");
  }
  EXPECT_NE(plan.instanced[0].state.mirrored, plan.instanced[1].state.mirrored);
}

TEST_F(FramePlanTest, TransparentThingsComeFarToNearAfterQueues) {
  auto glass = Material::Create(Colors::white.WithAlpha(0.5f));
  glass->SetBlendMode(BlendMode::Transparent);
  auto overlay = glass->Clone();
  overlay->SetRenderQueue(4000);
  Box({0, 0, 8}, glass);
  Box({0, 0, 40}, glass);
  Box({0, 0, 3}, overlay);  // nearest, but a later queue
  GameObject& fx = world.CreateObject("fx");
  fx.transform().SetPosition({0, 0, 20});
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.settings().playOnAwake = false;
  ps.Emit(3);
  Build();
  EXPECT_TRUE(plan.instanced.empty());
  ASSERT_EQ(plan.transparent.size(), 4u);
  std::vector<float> distances;
  for (const TransparentDraw& t : plan.transparent) distances.push_back(t.distance);
  EXPECT_GT(distances[0], distances[1]);
  EXPECT_GT(distances[1], distances[2]);
  EXPECT_FALSE(plan.transparent[1].kind == TransparentDraw::Kind::Instanced)
      << "the particles at 20 sit between the boxes";
  EXPECT_NEAR(plan.transparent[3].distance, 3.0f, 0.01f) << "queue 4000 last";
  const SimpleBatch& particles = plan.simple[static_cast<std::size_t>(plan.transparent[1].index)];
  EXPECT_EQ(particles.vertexCount, 18) << "two triangles per particle";
  EXPECT_TRUE(particles.texture) << "the soft dot by default";
}

TEST_F(FramePlanTest, LineBandHasItsWidthAndFacesTheCamera) {
  GameObject& go = world.CreateObject("line");
  auto& line = go.AddComponent<LineRenderer>();
  line.SetPositions({{-2, 0, 10}, {2, 0, 10}});
  line.SetStartWidth(0.5f);
  line.SetEndWidth(0.1f);
  line.SetColors(Colors::red, Colors::blue);
  std::vector<SimpleVertex> v;
  FramePlan::AppendLine(line, Vector3{0, 0, 0}, v);
  ASSERT_EQ(v.size(), 6u);
  // The band spreads across y (perpendicular to the line and to the view direction).
  float startSpread = 0, endSpread = 0;
  for (const SimpleVertex& s : v) {
    EXPECT_NEAR(s.position.z, 10.0f, 1e-4f) << "flat towards the camera";
    if (s.position.x < 0) startSpread = std::max(startSpread, std::abs(s.position.y));
    if (s.position.x > 0) endSpread = std::max(endSpread, std::abs(s.position.y));
    if (s.position.x < 0) {
      EXPECT_EQ(s.color, Colors::red.ToVector4());
    }
  }
  EXPECT_NEAR(startSpread, 0.25f, 1e-4f);
  EXPECT_NEAR(endSpread, 0.05f, 1e-4f);

  v.clear();
  line.SetPositions({{0, 0, 10}});
  FramePlan::AppendLine(line, Vector3{0}, v);
  EXPECT_TRUE(v.empty()) << "one point draws nothing";
  line.SetPositions({{0, 0, 10}, {1, 0, 10}, {1, 1, 10}});
  line.SetLoop(true);
  FramePlan::AppendLine(line, Vector3{0}, v);
  EXPECT_EQ(v.size(), 18u) << "a loop closes with a third segment";
}

TEST_F(FramePlanTest, ParticleQuadsFaceTheCameraAndKeepTheirSize) {
  GameObject& go = world.CreateObject("fx");
  go.transform().SetPosition({1, 2, 3});
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.settings().playOnAwake = false;
  ps.settings().startSize = 2.0f;
  ps.settings().startSpeed = 0.0f;
  ps.settings().shape = ParticleSystem::Shape::Point;
  ps.Emit(1);
  std::vector<SimpleVertex> v;
  FramePlan::AppendParticles(ps, Vec3::right, Vec3::up, Colors::white.WithAlpha(0.5f), v);
  ASSERT_EQ(v.size(), 6u);
  Vector3 lo{1e9f}, hi{-1e9f};
  for (const SimpleVertex& s : v) {
    lo = glm::min(lo, s.position);
    hi = glm::max(hi, s.position);
    EXPECT_FLOAT_EQ(s.color.a, 0.5f) << "the material tints";
  }
  EXPECT_NEAR(hi.x - lo.x, 2.0f, 1e-4f);
  EXPECT_NEAR(hi.y - lo.y, 2.0f, 1e-4f);
  EXPECT_NEAR(hi.z - lo.z, 0.0f, 1e-4f);
  EXPECT_NEAR((hi.x + lo.x) / 2, 1.0f, 1e-4f) << "centred on the particle in world space";
}

TEST_F(FramePlanTest, FogGoesPerVertexOnlyWhereItIsLinearOverTheThing) {
  // Default fog: from 45 to 190 metres along the view.
  auto m = Material::Create();
  Box({0, 0, 10}, m);   // before the fog
  Box({0, 0, 45}, m);   // across its start, but small
  Box({0, 0, 100}, m);  // inside, small
  Box({0, 0, 300}, m);  // in full fog
  // Long ones: across the start, inside (the share changes a lot along it), across the end.
  Box({0, 0, 45}, m).transform().SetLocalScale({1, 1, 40});
  Box({0, 0, 120}, m).transform().SetLocalScale({1, 1, 30});
  Box({0, 0, 190}, m).transform().SetLocalScale({1, 1, 20});
  Build();
  int perVertex = 0, perPixel = 0;
  for (const MeshBatch& b : plan.instanced) (b.vertexFog ? perVertex : perPixel) += b.instanceCount;
  EXPECT_EQ(perVertex, 4);
  EXPECT_EQ(perPixel, 3);
  for (const MeshBatch& b : plan.instanced) {
    for (int k = 0; k < b.instanceCount; ++k) {
      const InstanceData& d = plan.instances[static_cast<std::size_t>(b.firstInstance + k)];
      const bool longBox = std::abs(d.row2.z) > 5.0f;
      EXPECT_EQ(b.vertexFog, !longBox) << "box at z " << d.position().z;
    }
  }

  Graphics::Of(world).settings().fog = false;
  Build();
  for (const MeshBatch& b : plan.instanced) EXPECT_TRUE(b.vertexFog) << "without fog nothing bends";
}

TEST_F(FramePlanTest, SkyCellsAreTheOnesAboveTheHorizon) {
  const int columns = 4, rows = 32;
  auto cellsFor = [&](float pitchDown) {
    camera->transform().SetEulerAngles({pitchDown, 0, 0});
    return FramePlan::SkyCells(ViewSetup::For(camera, 540, 960), columns, rows);
  };
  auto count = [](const std::vector<FramePlan::CellRun>& runs) {
    int n = 0;
    for (const auto& r : runs) n += r.count;
    return n;
  };
  // Level: the horizon across the middle, the upper half of the rows (and the row it crosses).
  auto level = cellsFor(0.0f);
  ASSERT_EQ(level.size(), 1u) << "whole rows run into each other";
  EXPECT_EQ(level[0].first + level[0].count, columns * rows) << "up to the top row";
  EXPECT_GE(count(level), columns * rows / 2);
  EXPECT_LE(count(level), columns * (rows / 2 + 1));
  // Looking down past the top of the view: no sky; looking up past the bottom: all of it.
  EXPECT_TRUE(cellsFor(80.0f).empty());
  EXPECT_EQ(count(cellsFor(-80.0f)), columns * rows);
  // A little down: fewer rows than level, still reaching the top.
  auto down = cellsFor(15.0f);
  ASSERT_FALSE(down.empty());
  EXPECT_LT(count(down), count(level));
  EXPECT_EQ(down.back().first + down.back().count, columns * rows);

  // Rolled: the horizon slants, so rows are partly in; every cell with a corner above is in.
  camera->transform().SetEulerAngles({0, 0, 30});
  const ViewSetup view = ViewSetup::For(camera, 540, 960);
  auto rolled = FramePlan::SkyCells(view, columns, rows);
  std::vector<bool> in(columns * rows, false);
  for (const auto& r : rolled)
    for (int c = r.first; c < r.first + r.count; ++c) in[static_cast<std::size_t>(c)] = true;
  const Matrix4 inverse = glm::inverse(view.viewProjection);
  auto above = [&](int x, int y) {
    Vector4 far = inverse * Vector4(x * 2.0f / columns - 1.0f, y * 2.0f / rows - 1.0f, 1.0f, 1.0f);
    return (Vector3(far) / far.w - view.position).y > 0.0f;
  };
  int partial = 0;
  for (int y = 0; y < rows; ++y) {
    int rowIn = 0;
    for (int x = 0; x < columns; ++x) {
      const bool any = above(x, y) || above(x + 1, y) || above(x, y + 1) || above(x + 1, y + 1);
      EXPECT_EQ(in[static_cast<std::size_t>(y * columns + x)], any) << "cell " << x << ", " << y;
      rowIn += any ? 1 : 0;
    }
    if (rowIn > 0 && rowIn < columns) ++partial;
  }
  EXPECT_GT(partial, 0) << "a slanted horizon cuts rows";
  EXPECT_TRUE(FramePlan::SkyCells(ViewSetup::For(nullptr, 540, 960), columns, rows).empty());
}

TEST_F(FramePlanTest, NoCameraNoScene) {
  Box({0, 0, 10}, Material::Create());
  plan.Build(Graphics::Of(world), ViewSetup::For(nullptr, 540, 960));
  EXPECT_TRUE(plan.instanced.empty());
  EXPECT_FALSE(ViewSetup::For(nullptr, 540, 960).hasCamera);
}

TEST(DrawState, ReadsTheMaterialsIntegers) {
  Material m;
  EXPECT_EQ(DrawState::Of(&m), DrawState{});
  m.SetInt("_StencilComp", 3);
  m.SetInt("_Stencil", 258);  // masked to 8 bits
  m.SetInt("_StencilOp", 2);
  m.SetInt("_StencilWriteMask", 1);
  m.SetInt("_ColorMask", 0);
  DrawState s = DrawState::Of(&m);
  EXPECT_EQ(s.stencilComp, 3);
  EXPECT_EQ(s.stencilRef, 2);
  EXPECT_EQ(s.stencilOp, 2);
  EXPECT_EQ(s.stencilWriteMask, 1);
  EXPECT_EQ(s.stencilReadMask, 255);
  EXPECT_EQ(s.colorMask, 0);
  m.SetInt("_StencilComp", 42);
  EXPECT_EQ(DrawState::Of(&m).stencilComp, 8) << "out of range reads as the nearest comparison";
}

}  // namespace
