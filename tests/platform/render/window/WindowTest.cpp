#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/MeshRenderer.h"
#include "graphics/Screen.h"
#include "render/Renderer.h"
#include "render/Window.h"

using namespace engine;

namespace {

// One hidden 540 x 960 window for the whole suite (opening one per test is slow on a virtual
// display).
class WindowEnvironment {
 public:
  static Window* Get() {
    static std::string reason;
    static std::unique_ptr<Window> window = [] {
      WindowSettings s;
      s.hidden = true;
      s.vsync = false;
      return Window::Open(s, &reason);
    }();
    if (!window) s_Reason = reason;
    return window.get();
  }
  static std::string s_Reason;
};
std::string WindowEnvironment::s_Reason;

#define REQUIRE_WINDOW()                                                          \
  Window* window = WindowEnvironment::Get();                                      \
  if (!window)                                                                    \
  GTEST_SKIP() << "no window can be opened here: " << WindowEnvironment::s_Reason \
               << " (run under xvfb-run, or install xvfb)"

struct RenderTest : ::testing::Test {
  World world;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;

  void Build(Window& window) {
    renderer = &world.System<Renderer>();
    renderer->Attach(window);
    renderer->SetPresent(false);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 3, -6});
    cam.transform().LookAt({0, 0.5f, 0});
  }
  void TearDown() override {
    if (renderer) renderer->Detach();
  }
  // Screen points are from the bottom-left; images from the top-left.
  static Color PixelAt(const Image& img, const Vector3& screen) {
    return img.At(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
  }
};

TEST_F(RenderTest, RedBoxOnGreyFloorUnderSky) {
  REQUIRE_WINDOW();
  Build(*window);
  GameObject& floor = CreatePrimitive(world, PrimitiveType::Box, "Floor", Color::FromHex("#808080"));
  floor.transform().SetLocalScale({20, 0.2f, 20});
  floor.transform().SetPosition({0, -0.1f, 0});
  CreatePrimitive(world, PrimitiveType::Box, "Box", Color::FromHex("#E02020"))
      .transform()
      .SetPosition({0, 0.5f, 0});
  world.Frame();

  Image img = renderer->Capture();
  img.SavePng(std::string(VORNING_BINARY_DIR) + "/render-red-box.png");
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  EXPECT_EQ(Screen::width(), 540);

  Color box = PixelAt(img, camera->WorldToScreenPoint({0, 0.5f, -0.5f}));
  EXPECT_GT(box.r, 0.5f) << box.ToHex();
  EXPECT_LT(box.g, 0.25f) << box.ToHex();
  EXPECT_LT(box.b, 0.25f) << box.ToHex();

  Color floorPx = PixelAt(img, camera->WorldToScreenPoint({1.2f, 0.0f, -1.5f}));
  EXPECT_NEAR(floorPx.r, floorPx.g, 0.08f) << "grey stays grey under a warm light: " << floorPx.ToHex();
  EXPECT_NEAR(floorPx.g, floorPx.b, 0.12f) << floorPx.ToHex();
  EXPECT_GT(floorPx.r, 0.3f) << "no black sides: " << floorPx.ToHex();

  Color sky = img.At(270, 5);
  EXPECT_GT(sky.b, sky.r) << "the sky is blue at the top: " << sky.ToHex();
  EXPECT_GT(sky.b, 0.8f) << sky.ToHex();
}

TEST_F(RenderTest, ScreenshotFileHasTheWindowSize) {
  REQUIRE_WINDOW();
  Build(*window);
  CreatePrimitive(world, PrimitiveType::Sphere, "Ball", Colors::blue);
  std::string path = std::string(VORNING_BINARY_DIR) + "/render-window-shot.png";
  std::filesystem::remove(path);
  renderer->RequestScreenshot(path);
  world.Frame();
  std::string error;
  Image back = Image::LoadPng(path, &error);
  ASSERT_FALSE(back.empty()) << error;
  EXPECT_EQ(back.width, 540);
  EXPECT_EQ(back.height, 960);
  Color mid = PixelAt(back, camera->WorldToScreenPoint({0, 0, 0}));
  EXPECT_GT(mid.b, 0.4f) << mid.ToHex();
  EXPECT_LT(mid.r, 0.2f) << mid.ToHex();

  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

}  // namespace
