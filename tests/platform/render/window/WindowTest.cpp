#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/LineRenderer.h"
#include "graphics/MeshRenderer.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Texture.h"
#include "graphics/Screen.h"
#include "render/DrawKeys.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "ui/Ui.h"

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
  static Color PixelAt(const RgbaImage& img, const Vector3& screen) {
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

  RgbaImage img = renderer->Capture();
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

// The scene of the issue: a red box on a grey floor, and on top a UI panel with dark text.
TEST_F(RenderTest, SceneWithUiImageAndTextOnTop) {
  REQUIRE_WINDOW();
  Build(*window);
  GameObject& floor = CreatePrimitive(world, PrimitiveType::Box, "Floor", Color::FromHex("#808080"));
  floor.transform().SetLocalScale({20, 0.2f, 20});
  floor.transform().SetPosition({0, -0.1f, 0});
  CreatePrimitive(world, PrimitiveType::Box, "Box", Color::FromHex("#E02020"))
      .transform()
      .SetPosition({0, 0.5f, 0});

  Canvas& canvas = CreateCanvas(world, "Canvas");  // 1080 x 1920 reference: half size on 540 x 960
  Image& panel = CreateImage(canvas.transform(), "Panel", {900, 240}, Color::FromHex("#F4F4F4"));
  panel.rectTransform().SetAnchoredPosition({0, 700});
  Text& label = CreateText(panel.transform(), "Label", "HELLO", {800, 200}, 140);
  label.SetTint(Color::FromHex("#202020"));
  label.outline = false;
  Image& bar = CreateImage(canvas.transform(), "Bar", {800, 60}, Colors::blue);
  bar.rectTransform().SetAnchoredPosition({0, -700});
  bar.type = ImageType::Filled;
  bar.fillMethod = FillMethod::Horizontal;
  bar.SetFillAmount(0.5f);
  world.Frame();

  RgbaImage img = renderer->Capture();
  img.SavePng(std::string(VORNING_BINARY_DIR) + "/render-ui.png");
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  // The box still shows between the panels.
  Color box = PixelAt(img, camera->WorldToScreenPoint({0, 0.5f, -0.5f}));
  EXPECT_GT(box.r, 0.5f) << box.ToHex();
  EXPECT_LT(box.g, 0.25f) << box.ToHex();

  // The panel (screen pixels: centre x 270, y 480 + 350 from the bottom) holds dark glyph pixels on
  // its light ground.
  int dark = 0, light = 0;
  for (int y = 960 - 830 - 45; y <= 960 - 830 + 45; ++y) {
    for (int x = 270 - 180; x <= 270 + 180; ++x) {
      Color c = img.At(x, y);
      float lum = (c.r + c.g + c.b) / 3.0f;
      dark += lum < 0.3f;
      light += lum > 0.85f;
    }
  }
  EXPECT_GT(dark, 300) << "the text is drawn";
  EXPECT_GT(light, 3000) << "on the light panel";
  Color corner = img.At(270 - 215, 960 - 830 - 50);
  EXPECT_GT(corner.r, 0.85f) << "panel corner: " << corner.ToHex();

  // The filled bar covers its left half only: blue at a quarter, the scene at three quarters.
  Color left = img.At(270 - 100, 960 - 130);
  Color right = img.At(270 + 100, 960 - 130);
  EXPECT_GT(left.b, 0.8f) << left.ToHex();
  EXPECT_LT(left.r, 0.2f) << left.ToHex();
  EXPECT_FALSE(right.b > 0.8f && right.r < 0.2f) << "the empty half shows what is behind: " << right.ToHex();
}

// Handing the driver the frame in parts (after every draw here) gives the very pixels of handing
// it over in one piece: opaque batches, a transparent thing, particles and an outlined text.
TEST_F(RenderTest, AFrameHandedOverInPartsIsTheFrameHandedOverWhole) {
  REQUIRE_WINDOW();
  Build(*window);
  GameObject& floor = CreatePrimitive(world, PrimitiveType::Box, "Floor", Color::FromHex("#808080"));
  floor.transform().SetLocalScale({20, 0.2f, 20});
  floor.transform().SetPosition({0, -0.1f, 0});
  const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder};
  for (int i = 0; i < 30; ++i) {
    CreatePrimitive(world, kinds[i % 3], "Prop", Color::FromHex(i % 2 ? "#E02020" : "#2060E0"))
        .transform()
        .SetPosition({static_cast<float>(i % 6) - 2.5f, 0.5f, static_cast<float>(i / 6) * 1.5f - 2.0f});
  }
  auto glass = Material::Create(Color(0.2f, 0.9f, 0.3f, 0.5f));
  glass->SetBlendMode(BlendMode::Transparent);
  GameObject& ball = CreatePrimitive(world, PrimitiveType::Sphere, "Glass", Colors::white);
  ball.GetComponent<MeshRenderer>()->SetMaterial(glass);
  ball.transform().SetPosition({0, 1.0f, -3.0f});
  GameObject& dust = world.CreateObject("Dust");
  dust.transform().SetPosition({1, 0.3f, -2});
  ParticleSystem& ps = dust.AddComponent<ParticleSystem>();
  ps.settings().rateOverTime = 60;
  ps.settings().randomSeed = 7;
  Canvas& canvas = CreateCanvas(world, "Canvas");
  CreateText(canvas.transform(), "Title", "LEVEL 12", {900, 160}, 120);
  for (int i = 0; i < 30; ++i) world.Frame();

  renderer->SetHandOverTriangles(0);
  const RgbaImage whole = renderer->Capture();
  renderer->SetHandOverTriangles(1);
  const RgbaImage parts = renderer->Capture();
  ASSERT_EQ(parts.width, whole.width);
  ASSERT_EQ(parts.height, whole.height);
  std::size_t differing = 0;
  for (std::size_t k = 0; k < whole.rgba.size(); ++k) differing += whole.rgba[k] != parts.rgba[k];
  EXPECT_EQ(differing, 0u);
  EXPECT_FALSE(ps.particles().empty()) << "the particles are in the picture";
}

// An inset camera draws over the screen's UI inside its own rect only, with its own clear and its
// own view: a green box far from the main camera's scene, seen in the top-right quarter over a
// white panel; the main camera's red box and the panel elsewhere are untouched.
TEST_F(RenderTest, AnInsetCameraDrawsItsOwnViewInItsRectOverTheUi) {
  REQUIRE_WINDOW();
  Build(*window);
  CreatePrimitive(world, PrimitiveType::Box, "Box", Color::FromHex("#E02020")).transform().SetPosition({0, 0.5f, 0});
  CreatePrimitive(world, PrimitiveType::Box, "Far", Color::FromHex("#20C020"))
      .transform()
      .SetPosition({0, -1000.0f, 0});
  Canvas& canvas = CreateCanvas(world, "Canvas");
  CreateImage(canvas.transform(), "Panel", {1080, 1920}, Color::FromHex("#F4F4F4")).rectTransform().SetAnchoredPosition(
      {0, 1500});  // the top of the screen, over the inset's rect
  GameObject& insetObject = world.CreateObject("Inset");
  insetObject.transform().SetPosition({0, -1000.0f, -3.0f});
  auto& inset = insetObject.AddComponent<Camera>();
  inset.SetInset(true);
  inset.SetFarClipPlane(20.0f);
  inset.SetClearFlags(CameraClear::SolidColor);
  inset.SetBackgroundColor(Color::FromHex("#2040E0"));
  inset.SetRect({0.5f, 0.75f, 0.5f, 0.25f});
  world.Frame();

  RgbaImage img = renderer->Capture();
  img.SavePng(std::string(VORNING_BINARY_DIR) + "/render-inset.png");
  EXPECT_EQ(Camera::main(), camera) << "an inset camera is never the main one";
  // The centre of the inset shows the green box, its corner the inset's own clear colour.
  const Color centre = img.At(405, 120);
  EXPECT_GT(centre.g, 0.5f) << centre.ToHex();
  EXPECT_LT(centre.r, 0.3f) << centre.ToHex();
  const Color clear = img.At(540 - 4, 4);
  EXPECT_GT(clear.b, 0.7f) << clear.ToHex();
  EXPECT_LT(clear.r, 0.3f) << clear.ToHex();
  // The panel beside the inset, and the main camera's box below, as they were.
  const Color panel = img.At(100, 60);
  EXPECT_GT(panel.r, 0.85f) << panel.ToHex();
  const Color box = PixelAt(img, camera->WorldToScreenPoint({0, 0.5f, -0.5f}));
  EXPECT_GT(box.r, 0.5f) << box.ToHex();
  EXPECT_LT(box.g, 0.25f) << box.ToHex();
}

// A texture drawn much smaller than it is shows the mean of its texels (its smaller levels are
// made right), also for sizes that halve to odd ones (an incomplete chain of levels would draw
// black).
TEST_F(RenderTest, TexturesDrawnSmallShowTheMeanOfTheirTexels) {
  REQUIRE_WINDOW();
  Build(*window);
  const struct {
    int width, height;
    Color expected;
  } cases[] = {
      {64, 64, Color(0.5f, 0.5f, 0.5f, 1.0f)},  // one-texel black and white columns
      {50, 30, Color(0.5f, 0.5f, 0.5f, 1.0f)},
      {96, 6, Color(0.5f, 0.5f, 0.5f, 1.0f)},
  };
  Canvas& canvas = CreateCanvas(world, "Canvas");  // half size on 540 x 960
  std::vector<Vector2> centres;
  float x = -400.0f;
  for (const auto& c : cases) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width * c.height) * 4, 255);
    for (int py = 0; py < c.height; ++py) {
      for (int px = 0; px < c.width; px += 2) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(py * c.width + px)) * 4];
        p[0] = p[1] = p[2] = 0;
      }
    }
    auto texture = std::make_shared<Texture>(c.width, c.height, std::move(rgba), "columns");
    Image& image = CreateImage(canvas.transform(), "Small", {16, 16}, Colors::white,
                               Sprite::Create(texture, {}, {}, "columns"));
    image.rectTransform().SetAnchoredPosition({x, 0});
    centres.push_back({270.0f + x / 2.0f, 480.0f});
    x += 400.0f;
  }
  world.Frame();
  RgbaImage img = renderer->Capture();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].width) + " x " + std::to_string(cases[i].height));
    const Color c = img.At(static_cast<int>(centres[i].x), 960 - 1 - static_cast<int>(centres[i].y));
    EXPECT_NEAR(c.r, cases[i].expected.r, 0.12f) << c.ToHex();
    EXPECT_NEAR(c.g, cases[i].expected.g, 0.12f) << c.ToHex();
    EXPECT_NEAR(c.b, cases[i].expected.b, 0.12f) << c.ToHex();
  }
}

// An image drawn everywhere except inside the mask above it: the masked material with its
// stencil comparison turned to "not equal".
struct CutOutImage : Image {
  std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> base) override {
    auto m = Image::GetModifiedMaterial(std::move(base))->Clone();
    m->SetInt("_StencilComp", static_cast<int>(CompareFunction::NotEqual));
    return m;
  }
};

// A mask clips its children to its own rect through the stencil; a cut-out material (stencil
// comparison "not equal") draws everywhere except inside the mask.
TEST_F(RenderTest, MaskClipsChildrenAndCutOutShowsTheHole) {
  REQUIRE_WINDOW();
  Build(*window);
  camera->SetClearFlags(CameraClear::SolidColor);
  camera->SetBackgroundColor(Colors::black);
  Canvas& canvas = CreateCanvas(world, "Canvas");
  Image& window1 = CreateImage(canvas.transform(), "Window", {400, 400}, Colors::white);
  window1.rectTransform().SetAnchoredPosition({0, 400});
  Mask& mask = window1.gameObject().AddComponent<Mask>();
  mask.showMaskGraphic = false;
  Image& inside = CreateImage(window1.transform(), "Inside", {1000, 300}, Colors::green);
  GameObject& strip = CreateUiObject(window1.transform(), "Cutout", {1000, 100});
  strip.GetComponent<RectTransform>()->SetAnchoredPosition({0, -200});  // across the mask's lower edge
  strip.AddComponent<CutOutImage>().SetTint(Colors::red);
  (void)inside;
  world.Frame();

  RgbaImage img = renderer->Capture();
  img.SavePng(std::string(VORNING_BINARY_DIR) + "/render-mask.png");
  // Mask: 400 x 400 canvas units = 200 x 200 pixels around (270, 960 - 680).
  const int cy = 960 - 680;
  Color in = img.At(270, cy);
  Color besideMask = img.At(270 + 180, cy);
  EXPECT_GT(in.g, 0.8f) << "green inside the mask: " << in.ToHex();
  EXPECT_LT(besideMask.g, 0.1f) << "clipped outside it: " << besideMask.ToHex();
  EXPECT_LT(img.At(270, cy - 50).r, 0.5f) << "the mask's own graphic is hidden";
  // The cut-out strip spans 75 to 125 pixels below the mask's centre; the mask ends at 100.
  Color outside = img.At(270, cy + 115);
  Color hole = img.At(270, cy + 90);
  EXPECT_GT(outside.r, 0.8f) << "the cut-out draws outside the mask: " << outside.ToHex();
  EXPECT_LT(hole.r, 0.2f) << "and leaves a hole inside it: " << hole.ToHex();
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
  RgbaImage back = RgbaImage::LoadPng(path, &error);
  ASSERT_FALSE(back.empty()) << error;
  EXPECT_EQ(back.width, 540);
  EXPECT_EQ(back.height, 960);
  Color mid = PixelAt(back, camera->WorldToScreenPoint({0, 0, 0}));
  EXPECT_GT(mid.b, 0.4f) << mid.ToHex();
  EXPECT_LT(mid.r, 0.2f) << mid.ToHex();

  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

// A scene with every path: meshes lit, unlit, textured, blended, mirrored; particles; a line;
// the sky; a screen canvas with text, a mask (the stencil) and a cut-out; a canvas in the world.
void BuildEveryPath(World& world) {
  GameObject& floor = CreatePrimitive(world, PrimitiveType::Box, "Floor", Color::FromHex("#808080"));
  floor.transform().SetLocalScale({40, 0.2f, 80});
  auto stripes = Material::Create(Colors::white);
  stripes->SetMainTexture(Textures::Stripes(32, 4, 0.5f, Colors::white, Colors::blue));
  world.CreateObject("Striped").AddComponent<MeshRenderer>(Mesh::Box(), stripes).transform().SetPosition({-1, 0.5f, 0});
  auto glass = Material::Create(Color(0.5f, 0.8f, 1.0f, 0.5f));
  glass->SetBlendMode(BlendMode::Transparent);
  world.CreateObject("Glass").AddComponent<MeshRenderer>(Mesh::Sphere(), glass).transform().SetPosition({1, 0.5f, 0});
  auto flat = Material::Create(Color::FromHex("#F5C518"));
  flat->SetShading(Shading::Unlit);
  GameObject& mirrored = world.CreateObject("Mirrored");
  mirrored.AddComponent<MeshRenderer>(Mesh::Box(), flat);
  mirrored.transform().SetPosition({0, 0.5f, 2});
  mirrored.transform().SetLocalScale({-1, 1, 1});
  world.CreateObject("Dust").AddComponent<ParticleSystem>().settings().rateOverTime = 60;
  auto& line = world.CreateObject("Beam").AddComponent<LineRenderer>();
  line.SetPositions({{-2, 1, 0}, {2, 1, 3}});
  Canvas& canvas = CreateCanvas(world, "Canvas");
  CreateText(canvas.transform(), "Label", "WARM", {800, 200}, 120).rectTransform().SetAnchoredPosition({0, 700});
  Image& framed = CreateImage(canvas.transform(), "Window", {400, 400}, Colors::white);
  framed.rectTransform().SetAnchoredPosition({0, -400});
  framed.gameObject().AddComponent<Mask>();
  CreateImage(framed.transform(), "Inside", {1000, 300}, Colors::green, Sprites::RoundedPanel(24));
  GameObject& strip = CreateUiObject(framed.transform(), "Cutout", {1000, 100});
  strip.AddComponent<CutOutImage>().SetTint(Colors::red);
  Canvas& sign = CreateCanvas(world, "Sign");
  sign.renderMode = RenderMode::WorldSpace;
  sign.transform().SetPosition({0, 2, 1});
  sign.transform().SetLocalScale(Vector3{0.01f});
  CreateImage(sign.transform(), "Board", {200, 100}, Colors::white, Sprites::Circle(64));
}

TEST_F(RenderTest, TheKeysItDrawsAreTheKeysWorkedOutWithoutDrawing) {
  REQUIRE_WINDOW();
  Build(*window);
  BuildEveryPath(world);
  DrawKeySet drawn, planned;
  renderer->RecordDrawKeys(&drawn);
  for (int i = 0; i < 3; ++i) {
    world.Frame();
    AddFrameDrawKeys(world, window->drawableWidth(), window->drawableHeight(), planned);
  }
  renderer->RecordDrawKeys(nullptr);
  std::string drawnText, plannedText;
  for (const DrawKey& k : drawn.keys()) drawnText += k.ToString() + "\n";
  for (const DrawKey& k : planned.keys()) plannedText += k.ToString() + "\n";
  EXPECT_EQ(drawnText, plannedText);
  EXPECT_GE(drawn.size(), 9u) << drawnText;  // every path and several states of each
}

TEST_F(RenderTest, WarmUpDrawsItsKeysFewAFrameAndShowsNothing) {
  REQUIRE_WINDOW();
  Build(*window);
  BuildEveryPath(world);
  world.Frame();
  DrawKeySet seen;
  AddFrameDrawKeys(world, window->drawableWidth(), window->drawableHeight(), seen);

  // The scene's own keys, and some of each path it does not draw.
  std::vector<DrawKey> list = seen.keys();
  for (const char* line : {"mesh lit+textured+fog opaque depth=test+write mask=15 texture=npotxpot,nearest,clamp",
                           "mesh fog+two-sided additive depth=test mask=15",
                           "simple fog additive depth=test mask=7",
                           "ui textured transparent depth=test mask=15 stencil=3/2/1/255 texture=potxnpot,nearest,repeat",
                           "ui plain transparent depth=none mask=0"}) {
    list.push_back(*DrawKey::Parse(line));
  }
  renderer->SetWarmUpList(list);
  renderer->warmUpBudgetMs = 0.0;  // one a frame
  DrawKeySet recorded;
  renderer->RecordDrawKeys(&recorded);
  Graphics::Of(world).RequestWarmUp();
  world.Frame();
  // The scene's keys were drawn already: only the five new ones are left, one a frame.
  EXPECT_EQ(renderer->lastFrame().warmedUp, 1);
  EXPECT_EQ(Graphics::Of(world).warmUpLeft(), 4u);
  for (std::size_t left = 4; left > 0; --left) {
    world.Frame();
    EXPECT_EQ(renderer->lastFrame().warmedUp, 1);
    EXPECT_EQ(Graphics::Of(world).warmUpLeft(), left - 1);
  }
  world.Frame();
  EXPECT_EQ(renderer->lastFrame().warmedUp, 0);
  renderer->RecordDrawKeys(nullptr);
  EXPECT_EQ(recorded.size(), seen.size()) << "a recording holds what the frames drew, not the warm-up";
  // Asked again, nothing is left to do.
  Graphics::Of(world).RequestWarmUp();
  world.Frame();
  EXPECT_EQ(Graphics::Of(world).warmUpLeft(), 0u);

  // Nothing shows: a picture with a warm-up draw in it is the picture without (captures draw the
  // scene as it stands, without a frame between them).
  const RgbaImage still = renderer->Capture();
  renderer->WarmUp({*DrawKey::Parse("mesh lit+textured opaque depth=test+write mask=15 texture=npotxnpot,mipmapped,repeat"),
                    *DrawKey::Parse("ui textured transparent depth=none mask=15 texture=npotxpot,nearest,clamp"),
                    *DrawKey::Parse("simple plain additive depth=test mask=15")});
  for (int i = 0; i < 3; ++i) {
    const RgbaImage with = renderer->Capture();
    EXPECT_EQ(renderer->lastFrame().warmedUp, 1);
    ASSERT_EQ(with.rgba.size(), still.rgba.size());
    EXPECT_TRUE(with.rgba == still.rgba) << "warm-up draw " << i << " left pixels";
  }
  EXPECT_EQ(renderer->warmUpLeft(), 0u);
}

// Hears the application's paused and resumed notifications.
class PauseListener : public Component {
 public:
  std::string heard;  // "P" paused, "R" resumed, in order
  void OnApplicationPause(bool paused) override { heard += paused ? 'P' : 'R'; }
};

TEST(WindowEvents, MinimisingOrLosingFocusPausesTheWorldOnceAndComingBackResumesIt) {
  REQUIRE_WINDOW();
  World world;
  auto& listener = world.CreateObject("listener").AddComponent<PauseListener>();
  window->PollEvents(world);  // whatever the display sent so far
  listener.heard.clear();
  ASSERT_FALSE(window->paused());

  auto send = [&](std::initializer_list<SDL_WindowEventID> ids) {
    for (SDL_WindowEventID id : ids) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = static_cast<Uint8>(id);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    window->PollEvents(world);
  };
  send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED});
  EXPECT_EQ(listener.heard, "P") << "paused once although both happened";
  EXPECT_TRUE(window->paused());
  send({SDL_WINDOWEVENT_RESTORED});
  EXPECT_EQ(listener.heard, "P") << "restored without the focus: still paused";
  send({SDL_WINDOWEVENT_FOCUS_GAINED});
  EXPECT_EQ(listener.heard, "PR");
  EXPECT_FALSE(window->paused());
  EXPECT_FALSE(window->quitRequested());

  // A pause handler takes the place of the world.
  std::string handled;
  window->SetPauseHandler([&](bool paused) { handled += paused ? 'P' : 'R'; });
  send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED});
  EXPECT_EQ(handled, "PR");
  EXPECT_EQ(listener.heard, "PR");
  window->SetPauseHandler(nullptr);
}

// The hook sees every event first, in the engine's own terms; Escape asks to quit unless the hook
// took it (an input field being edited) or it is a held key's repeat; the system's quit asks too.
// Each case has a window of its own, since a window that was asked to quit stays so.
TEST(WindowEvents, EscapeAndQuitEndTheRunUnlessTheHookTookTheKey) {
  REQUIRE_WINDOW();
  WindowSettings settings;
  settings.hidden = true;
  settings.vsync = false;
  auto push = [](Uint32 type, SDL_Keycode key = SDLK_UNKNOWN, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  World world;
  {
    std::unique_ptr<Window> own = Window::Open(settings);
    ASSERT_TRUE(own);
    own->PollEvents(world);  // whatever the display sent so far
    std::vector<WindowEvent> keys;
    bool take = false;
    own->SetEventHook([&](const WindowEvent& e) {
      if (e.type != WindowEvent::Type::KeyDown) return false;
      keys.push_back(e);
      return take;
    });
    take = true;
    push(SDL_KEYDOWN, SDLK_ESCAPE);
    own->PollEvents(world);
    EXPECT_FALSE(own->quitRequested()) << "the hook took Escape";
    take = false;
    push(SDL_KEYDOWN, SDLK_ESCAPE, /*repeat=*/true);
    push(SDL_KEYDOWN, SDLK_1);
    own->PollEvents(world);
    EXPECT_FALSE(own->quitRequested()) << "a repeat of a held Escape";
    push(SDL_KEYDOWN, SDLK_ESCAPE);
    own->PollEvents(world);
    EXPECT_TRUE(own->quitRequested());

    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key, WindowKey::Escape);
    EXPECT_FALSE(keys[0].repeat);
    EXPECT_TRUE(keys[1].repeat);
    EXPECT_EQ(keys[2].key, WindowKey::Character);
    EXPECT_EQ(keys[2].character, '1');
  }
  {
    std::unique_ptr<Window> own = Window::Open(settings);
    ASSERT_TRUE(own);
    own->PollEvents(world);
    push(SDL_QUIT);
    own->PollEvents(world);
    EXPECT_TRUE(own->quitRequested());
  }
}

}  // namespace
