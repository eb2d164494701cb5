/*
 * Checks the scene side of rendering without drawing anything: which renderers, lights and lines a
 * world lists as live, which camera counts as the main one, and the geometry of cameras and
 * bounds. Components register with the Graphics of their world as they become active, and the
 * tests read its lists after changing the objects. The camera tests project known points and take
 * screen points out into the world and back. Screen size is set through a static call, so the
 * fixture sets it again before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/LineRenderer.h"
#include "graphics/MeshRenderer.h"
#include "graphics/Screen.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

struct SceneTest : ::testing::Test {
  World world;
  // Camera projection depends on the screen's shape, so the tests start from a known portrait size
  // with an aspect of 540 / 960 = 0.5625.
  void SetUp() override { Screen::SetSize(540, 960); }
  // Tagged as a main camera unless told otherwise; the tag is set before the Camera is added.
  Camera& MakeCamera(const char* name, const char* tag = "MainCamera") {
    GameObject& go = world.CreateObject(name);
    go.SetTag(tag);
    return go.AddComponent<Camera>();
  }
};

TEST_F(SceneTest, LiveListsFollowActivationEnablingAndRemoval) {
  GameObject& a = CreatePrimitive(world, PrimitiveType::Box, "a", Colors::red);
  GameObject& b = CreatePrimitive(world, PrimitiveType::Sphere, "b");
  GameObject& parent = world.CreateObject("parent");
  GameObject& c = CreatePrimitive(world, PrimitiveType::Cone, "c", Colors::white, &parent.transform());
  Graphics& g = Graphics::Of(world);
  // Reads the list afresh on each call, so the same lambda shows the state after each change.
  auto names = [&] {
    std::vector<std::string> out;
    for (MeshRenderer* r : g.meshRenderers()) out.push_back(r->name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(a.GetComponent<MeshRenderer>()->material()->color(), Colors::red);

  // Switching off the parent must take its child c out of the list, though c itself was not
  // touched.
  parent.SetActive(false);
  b.GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
  parent.SetActive(true);
  // c comes back before b here, yet the expected order is a, b, c: returning renderers take their
  // old places instead of going to the end.
  b.GetComponent<MeshRenderer>()->SetEnabled(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"})) << "order of first activation kept";

  world.Destroy(a);
  // Destroy has only marked the object at this point. It must leave the list now, not when the
  // next frame runs.
  EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"})) << "marked objects are not drawn";
  world.Frame();
  EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"}));
  (void)c;
}

TEST_F(SceneTest, ObjectsBuiltInAScopeRegisterWhenTheScopeEnds) {
  {
    // Registration waits for this scope's destructor, so the inner block is needed: the list is
    // empty inside it and holds the box after it.
    World::ConstructionScope scope(world);
    CreatePrimitive(world, PrimitiveType::Box, "box");
    EXPECT_TRUE(Graphics::Of(world).meshRenderers().empty());
  }
  EXPECT_EQ(Graphics::Of(world).meshRenderers().size(), 1u);
}

TEST_F(SceneTest, MainCameraIsTheFirstLiveTaggedOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& untagged = MakeCamera("other", "Untagged");
  EXPECT_EQ(Camera::main(), nullptr) << "only a MainCamera tag makes a main camera";
  Camera& first = MakeCamera("first");
  Camera& second = MakeCamera("second");
  EXPECT_EQ(Camera::main(), &first);
  // Disabling is enough to pass the role on to the next tagged camera.
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  Ref<Camera> ref(second);
  world.Destroy(second.gameObject());
  // The frame completes the destruction, after which the Ref reads as none.
  world.Frame();
  EXPECT_TRUE(ref.IsNone());
  // first is still disabled, second is gone and the remaining camera has the wrong tag.
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

TEST_F(SceneTest, CameraProjectsAndUnprojectsScreenPoints) {
  Camera& cam = MakeCamera("cam");
  cam.transform().SetPosition({0, 2, -10});
  Screen::SetSize(540, 960);
  // Straight ahead lands in the middle of the screen, z = distance along the view axis.
  Vector3 mid = cam.WorldToScreenPoint({0, 2, 0});
  // The middle is half of 540 by 960. The depth of 10 is the way from the camera at z = -10 to the
  // point at z = 0.
  EXPECT_NEAR(mid.x, 270.0f, 1e-3f);
  EXPECT_NEAR(mid.y, 480.0f, 1e-3f);
  EXPECT_NEAR(mid.z, 10.0f, 1e-4f);
  // +x is right and +y is up on screen (left-handed view, +z into the screen).
  EXPECT_GT(cam.WorldToScreenPoint({1, 2, 0}).x, 270.0f);
  EXPECT_GT(cam.WorldToScreenPoint({0, 3, 0}).y, 480.0f);
  // Top edge of the view at distance 10 for a 60 degree vertical field of view.
  float half = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
  // Half the view height at that distance is 10 * tan(30°), about 5.77, added to the camera's
  // height of 2. Viewport y is 1 at the top edge.
  EXPECT_NEAR(cam.WorldToViewportPoint({0, 2 + half, 0}).y, 1.0f, 1e-4f);

  // A turned camera makes the round trip depend on rotation too, which the straight view above
  // would not show.
  cam.transform().SetEulerAngles({20, 35, 0});
  for (Vector2 screen : {Vector2{10, 20}, Vector2{270, 480}, Vector2{530, 900}}) {
    Ray ray = cam.ScreenPointToRay(screen);
    // A screen point fixes a ray and no depth, so any point along it must project back to the same
    // pixel; 7 is an arbitrary distance.
    Vector3 p = ray.GetPoint(7.0f);
    Vector3 back = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    // Here z is the distance along the view axis, and it must come back as 5.
    Vector3 w = cam.ScreenToWorldPoint({screen.x, screen.y, 5.0f});
    EXPECT_NEAR(cam.WorldToScreenPoint(w).z, 5.0f, 1e-3f);
  }
}

// A projector taken once answers exactly as the camera's own calls, for points in front, behind and
// off screen.
TEST_F(SceneTest, ProjectorTakenOnceGivesTheCamerasOwnAnswers) {
  Camera& cam = MakeCamera("cam");
  Screen::SetSize(540, 960);
  cam.transform().SetPosition({1, 3, -7});
  cam.transform().SetEulerAngles({15, -25, 3});
  // Taken after the camera has been placed and turned, so that both sides answer for the same
  // pose.
  const Camera::Projector projector = cam.projector();
  // The camera stands at z = -7, so the last point, at z = -20, lies behind it.
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{4, -1, 12}, Vector3{-30, 8, 2}, Vector3{1, 3, -20}}) {
    const Vector3 a = projector.WorldToScreenPoint(p), b = cam.WorldToScreenPoint(p);
    EXPECT_EQ(a, b);
    EXPECT_EQ(projector.WorldToViewportPoint(p), cam.WorldToViewportPoint(p));
  }
}

TEST_F(SceneTest, ProjectionMapsClipPlanesToDepthEnds) {
  Camera& cam = MakeCamera("cam");
  cam.SetNearClipPlane(0.5f);
  cam.SetFarClipPlane(200.0f);
  Matrix4 p = cam.ProjectionMatrix(0.5625f);
  auto depth = [&](float z) {
    Vector4 c = p * Vector4(0, 0, z, 1);
    // Dividing by w turns clip coordinates into depth, which runs from -1 at the near plane to 1
    // at the far plane.
    return c.z / c.w;
  };
  EXPECT_NEAR(depth(0.5f), -1.0f, 1e-4f);
  EXPECT_NEAR(depth(200.0f), 1.0f, 1e-4f);
  // A field of view outside the range is clamped, here to 179 degrees.
  cam.SetFieldOfView(500);
  EXPECT_FLOAT_EQ(cam.fieldOfView(), 179.0f);
  // 0.1 lies in front of the near plane at 0.5. The far plane must stay beyond the near one
  // whatever is asked for.
  cam.SetFarClipPlane(0.1f);
  EXPECT_GT(cam.farClipPlane(), cam.nearClipPlane());
}

TEST_F(SceneTest, LightShinesAlongItsForwardAxis) {
  GameObject& go = world.CreateObject("sun");
  Light& light = go.AddComponent<Light>();
  // Forward is +z, and 90 degrees about x turns it straight down, hence y = -1.
  go.transform().SetEulerAngles({90, 0, 0});
  EXPECT_NEAR(light.direction().y, -1.0f, 1e-5f);
  EXPECT_EQ(Graphics::Of(world).lights().size(), 1u);
  light.SetIntensity(-2);
  EXPECT_FLOAT_EQ(light.intensity(), 0.0f);
}

TEST_F(SceneTest, LineRendererPointsAndBadIndices) {
  GameObject& go = world.CreateObject("laser");
  go.transform().SetPosition({0, 1, 0});
  auto& line = go.AddComponent<LineRenderer>();
  test::LogCapture logs;
  line.SetPositionCount(2);
  line.SetPosition(0, {0, 0, 0});
  line.SetPosition(1, {0, 0, 5});
  // With two points the valid indices are 0 and 1. This write is dropped and the read at -1 gives
  // a zero vector; both log an error and leave the line as it was.
  line.SetPosition(2, {9, 9, 9});
  EXPECT_EQ(line.GetPosition(-1), Vector3(0));
  logs.Stop();
  EXPECT_EQ(logs.errors.size(), 2u) << "each bad index is reported";
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_EQ(line.GetPosition(1), Vector3(0, 0, 5));

  line.SetUseWorldSpace(false);
  // The object stands at height 1, so the local point (0, 0, 5) becomes (0, 1, 5) in the world.
  EXPECT_EQ(line.WorldPositions()[1], Vector3(0, 1, 5)) << "local points follow the object";
  // Negative counts and widths are taken as 0.
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 0);
  line.SetWidth(-1);
  EXPECT_FLOAT_EQ(line.startWidth(), 0.0f);
  EXPECT_EQ(Graphics::Of(world).lineRenderers().size(), 1u);
}

TEST_F(SceneTest, RendererBoundsFollowTheTransform) {
  GameObject& go = CreatePrimitive(world, PrimitiveType::Cylinder, "pillar");
  go.transform().SetPosition({3, 0, 0});
  go.transform().SetLocalScale({1, 2, 1});
  Bounds b = go.GetComponent<MeshRenderer>()->bounds();
  // The cylinder reaches 1 up from its centre, doubled by the y scale. Its radius of 0.5 around x
  // = 3 puts the near side at 2.5.
  EXPECT_NEAR(b.max.y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.min.x, 2.5f, 1e-4f);
}

}  // namespace
