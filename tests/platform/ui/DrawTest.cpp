/*
 * Checks what the UI draws, from the mesh of one image up to the draw list of a whole canvas, then
 * the sprite painter, text layout and UTF-8 decoding beneath them. Mesh tests fill a UiMesh and
 * compare its area, vertex count and bounds with numbers worked out by hand. Draw list tests build
 * a small hierarchy, call BuildUiDrawList and read the commands in drawing order, including the
 * stencil state that masks give their materials. The painter is compared pixel by pixel with a
 * slower reference. Fixture tests share the world and root canvas that UiTest supplies, and the
 * text tests are skipped when there is no default font.
 */
#include "UiTestKit.h"

#include <cmath>
#include <random>

namespace uitest {
namespace {

// Starts inside out, so the first vertex replaces both corners. A mesh with no vertices leaves lo
// at 1e9 and hi at -1e9, which passes one-sided limits such as those in the fill test, so an empty
// mesh has to be caught by its area or vertex count.
struct Bounds {
  Vector2 lo{1e9f}, hi{-1e9f};
};
// Looks at x and y only; the z of a position is dropped.
Bounds BoundsOf(const UiMesh& m) {
  Bounds b;
  for (auto& v : m.vertices) {
    b.lo = glm::min(b.lo, Vector2(v.position));
    b.hi = glm::max(b.hi, Vector2(v.position));
  }
  return b;
}

TEST(ImageFillTest, FilledAreaMatchesTheAmountForEveryMethod) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;      // of a 100 x 100 rect
    Vector2 lo, hi;  // bounds of what is drawn
  };
  // Areas are amount x 10000 wherever the sweep is even. The quarter turn from the upper-right
  // corner is not: it is a triangle 100 high and 100 x tan(22.5 degrees) = 41.4 wide, about 2071
  // in area. Its left limit of 50 is looser than the true edge at about 58.6.
  const Case cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, 3000, {0, 0}, {30, 100}},
      {FillMethod::Horizontal, FillOrigin::Right, true, 0.3f, 3000, {70, 0}, {100, 100}},
      {FillMethod::Vertical, FillOrigin::Bottom, true, 0.25f, 2500, {0, 0}, {100, 25}},
      {FillMethod::Vertical, FillOrigin::Top, true, 0.25f, 2500, {0, 75}, {100, 100}},
      // From the bottom clockwise: the first eighth is the lower-left triangle.
      {FillMethod::Radial360, FillOrigin::Bottom360, true, 0.125f, 1250, {0, 0}, {50, 50}},
      {FillMethod::Radial360, FillOrigin::Bottom360, false, 0.125f, 1250, {50, 0}, {100, 50}},
      {FillMethod::Radial360, FillOrigin::Top360, true, 0.25f, 2500, {50, 50}, {100, 100}},
      {FillMethod::Radial360, FillOrigin::Bottom360, true, 0.75f, 7500, {0, 0}, {100, 100}},
      {FillMethod::Radial360, FillOrigin::Left360, true, 0.5f, 5000, {0, 50}, {100, 100}},
      {FillMethod::Radial180, FillOrigin::Bottom180, true, 0.5f, 5000, {0, 0}, {50, 100}},
      {FillMethod::Radial180, FillOrigin::Left180, false, 0.5f, 5000, {0, 0}, {100, 50}},
      {FillMethod::Radial90, FillOrigin::BottomLeft, true, 0.5f, 5000, {0, 0}, {100, 100}},
      // From the upper-right corner down its right edge, turning a quarter of the way (22.5 degrees).
      {FillMethod::Radial90,
       FillOrigin::TopRight,
       true,
       0.25f,
       5000.0f * std::tan(22.5f * 0.0174533f),
       {50, 0},
       {100, 100}},
      {FillMethod::Radial360, FillOrigin::Bottom360, true, 1.0f, 10000, {0, 0}, {100, 100}},
  };
  for (const Case& c : cases) {
    // All rows share the same assertions, so the trace is what tells which row failed.
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                    << " cw " << c.clockwise << " amount " << c.amount);
    UiMesh m;
    Image::AddFilled(m, {0, 0, 100, 100}, {0, 0, 1, 1}, Colors::white, c.method, c.origin, c.clockwise,
                     c.amount);
    EXPECT_NEAR(m.Area(), c.area, 1.0f);
    Bounds b = BoundsOf(m);
    // The bounds are outer limits: the mesh may not reach beyond them, but may stop short.
    // Together with the area they pin down where the filled part lies.
    EXPECT_GE(b.lo.x, c.lo.x - 1e-3f);
    EXPECT_GE(b.lo.y, c.lo.y - 1e-3f);
    EXPECT_LE(b.hi.x, c.hi.x + 1e-3f);
    EXPECT_LE(b.hi.y, c.hi.y + 1e-3f);
    // Texture coordinates follow the positions.
    for (auto& v : m.vertices) {
      // The uv rect 0..1 spans 100 units, so a horizontal fill cut at x = 30 must end at u = 0.3.
      // A fill that squeezed the whole image into the smaller shape would fail here.
      EXPECT_NEAR(v.uv.x * 100.0f, v.position.x, 1e-3f);
      EXPECT_NEAR(v.uv.y * 100.0f, v.position.y, 1e-3f);
    }
  }
  UiMesh none;
  // An amount of zero must give no vertices at all, not triangles without area.
  Image::AddFilled(none, {0, 0, 100, 100}, {0, 0, 1, 1}, Colors::white, FillMethod::Radial360, 0, true, 0.0f);
  EXPECT_TRUE(none.empty());
}

TEST(ImageFillTest, RadialFillOfAWideRectCountsEachQuarterAlike) {
  UiMesh m;
  Image::AddFilled(m, {0, 0, 200, 100}, {0, 0, 1, 1}, Colors::white, FillMethod::Radial360, 0, true, 0.125f);
  // The centre is (100, 50), so the triangle has legs of 100 and 50 and an area of 2500. Measured
  // by true angle from the middle of a long side, 45 degrees would cover only 50 x 50 / 2 = 1250.
  EXPECT_NEAR(m.Area(), 2500.0f, 1.0f);  // an eighth of the rect: corner to centre
}

struct DrawTest : UiTest {
  // Returns a reference into the list, so the list must be kept in a local for as long as the
  // result is used. With no canvas, at(0) throws; further canvases are not noticed.
  static const UiCanvasDraw& Only(const UiDrawList& list) { return list.canvases.at(0); }
};

TEST_F(DrawTest, SlicedImageKeepsItsCornersAndShrinksThemInSmallRects) {
  auto tex = Texture::Create(64, 64, Colors::white, "panel");
  Image& img = Box(root(), "Panel", {0, 0}, {200, 100});
  img.sprite = Sprite::Create(tex, {}, {16, 16, 16, 16});
  img.type = ImageType::Sliced;
  UiMesh m;
  img.PopulateMesh(m);
  ASSERT_EQ(m.vertices.size(), 36u);  // nine quads
  EXPECT_EQ(m.vertices[0].position, Vector3(-100, -50, 0));
  EXPECT_EQ(m.vertices[2].position, Vector3(-84, -34, 0));  // corner: 16 units
  // The border is 16 of the texture's 64 pixels: 16 / 64 = 0.25.
  EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 0.25f);
  // The nine quads cover the rect exactly, with neither gaps nor overlap.
  EXPECT_NEAR(m.Area(), 200.0f * 100.0f, 1e-2f);
  img.fillCenter = false;
  m.Clear();
  img.PopulateMesh(m);
  // Eight quads of four vertices: the centre one is left out.
  EXPECT_EQ(m.vertices.size(), 32u);
  // Two borders of 16 need 32 units but the rect has 20, so they shrink to meet in the middle.
  img.rectTransform().SetSizeDelta({20, 20});
  m.Clear();
  // The centre is switched on again so that its absence below comes from the lack of room, not
  // from the flag.
  img.fillCenter = true;
  img.PopulateMesh(m);
  EXPECT_EQ(m.vertices.size(), 16u);  // borders of 10 each: no middle row or column left
  EXPECT_NEAR(m.Area(), 400.0f, 1e-3f);
}

TEST_F(DrawTest, PreserveAspectFitsTheSpriteInsideTheRect) {
  auto tex = Texture::Create(50, 100, Colors::white, "tall");
  Image& img = Box(root(), "Icon", {0, 0}, {200, 100});
  img.sprite = Sprite::Create(tex);
  img.preserveAspect = true;
  UiMesh m;
  img.PopulateMesh(m);
  Bounds b = BoundsOf(m);
  // The scale is the smaller of 200 / 50 and 100 / 100, which is 1, so the sprite stays 50 x 100
  // and is centred in the rect.
  EXPECT_EQ(b.lo, Vector2(-25, -50));
  EXPECT_EQ(b.hi, Vector2(25, 50));
}

TEST_F(DrawTest, DrawListFollowsTheHierarchyInScreenPixels) {
  Image& back = Box(root(), "Back", {0, 0}, {200, 100});
  Image& front = Box(root(), "Front", {0, 0}, {50, 50});
  Box(back.transform(), "Child", {0, 0}, {10, 10});
  Image& hidden = Box(root(), "Hidden", {0, 0}, {10, 10});
  hidden.gameObject().SetActive(false);
  Image& clear = Box(root(), "Clear", {0, 0}, {10, 10});
  clear.color = Colors::clear;
  UiDrawList list = BuildUiDrawList(world);
  EXPECT_EQ(list.screenSize, Vector2(540, 960));
  const auto& cmds = Only(list).commands;
  std::vector<std::string> names;
  for (auto& c : cmds) names.push_back(c.graphic->gameObject().name());
  // Depth first: a child is drawn straight after its parent and before the parent's next sibling.
  // The inactive object and the fully transparent one get no command.
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "Child", "Front"}));
  Bounds b = BoundsOf(cmds[0].mesh);
  // Canvas units are halved on this 540 x 960 screen: 200 x 100 becomes 100 x 50 pixels around the
  // centre (270, 480).
  EXPECT_EQ(b.lo, Vector2(220, 455));
  EXPECT_EQ(b.hi, Vector2(320, 505));
  EXPECT_EQ(cmds[0].material, UiMaterials::Default());
  EXPECT_EQ(front.drawColor(), Colors::white);
}

// Each mask level owns one stencil bit. A mask sets its bit before its children are drawn, and a
// pop command after the last child takes it away again, so later siblings see only the bits of the
// masks they are under.
TEST_F(DrawTest, MasksWriteTheStencilTheirChildrenTestAndClearIt) {
  Image& outer = Box(root(), "Outer", {0, 0}, {400, 400});
  outer.gameObject().AddComponent<Mask>();
  Image& inner = Box(outer.transform(), "Inner", {0, 0}, {200, 200});
  inner.gameObject().AddComponent<Mask>().showMaskGraphic = false;
  Box(inner.transform(), "Deep", {0, 0}, {100, 100});
  // Spans x from 125 to 175: inside the outer mask's 200 but beyond the inner one's 100.
  Box(outer.transform(), "Side", {150, 0}, {50, 50});
  UiDrawList list = BuildUiDrawList(world);
  const auto& cmds = Only(list).commands;
  std::vector<std::string> steps;
  for (auto& c : cmds) {
    const Material& m = *c.material;
    // A material without a colour mask property counts as 15, all four channels. A mask that hides
    // its graphic, and each pop, use 0 and so touch the stencil alone.
    steps.push_back(
        c.graphic->gameObject().name() + (c.maskPop ? " pop" : "") + " ref " +
        std::to_string(m.GetInt(UiMaterials::kStencil)) + " comp " +
        std::to_string(m.GetInt(UiMaterials::kStencilComp)) + " op " +
        std::to_string(m.GetInt(UiMaterials::kStencilOp)) + " color " +
        std::to_string(m.HasProperty(UiMaterials::kColorMask) ? m.GetInt(UiMaterials::kColorMask) : 15));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "Outer ref 1 comp 8 op 2 color 15",     // write bit 1 everywhere it draws
                       "Inner ref 3 comp 3 op 2 color 0",      // inside bit 1: write bit 2, shape only
                       "Deep ref 3 comp 3 op 0 color 15",      // draws where both bits are set
                       "Inner pop ref 1 comp 3 op 2 color 0",  // back to bit 1 alone
                       "Side ref 1 comp 3 op 0 color 15",      // inside the outer mask only
                       "Outer pop ref 1 comp 8 op 1 color 0",  // clears the stencil
                   }));
  // The reference is 3 but only bit 1 is compared, since bit 2 is not set yet when the inner mask
  // draws. The write mask of 3 then lets the whole reference be stored.
  EXPECT_EQ(cmds[1].material->GetInt(UiMaterials::kStencilReadMask), 1);
  EXPECT_EQ(cmds[1].material->GetInt(UiMaterials::kStencilWriteMask), 3);
  // Variants are shared, not made anew each frame.
  UiDrawList again = BuildUiDrawList(world);
  // Compares pointers: the second build must hand out the very same material object.
  EXPECT_EQ(Only(again).commands[2].material, cmds[2].material);
}

// An image that shows everywhere except inside its mask (a hole in the mask's shape).
struct CutOut : Image {
  std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> base) override {
    // The base class may return a variant that other graphics use too, so the change is made on a
    // clone. Setting the comparison directly would alter them all.
    auto m = Image::GetModifiedMaterial(std::move(base))->Clone();
    m->SetInt(UiMaterials::kStencilComp, static_cast<int>(CompareFunction::NotEqual));
    return m;
  }
};

TEST_F(DrawTest, AGraphicCanOverrideTheStencilComparison) {
  Image& mask = Box(root(), "Mask", {0, 0}, {100, 100});
  mask.gameObject().AddComponent<Mask>();
  // Larger than the 100 x 100 mask, so that there is something to show outside it.
  GameObject& go = CreateUiObject(mask.transform(), "Hole", {300, 300});
  go.AddComponent<CutOut>();
  const UiDrawList list = BuildUiDrawList(world);
  const auto& cmds = Only(list).commands;
  // The mask, the hole and the mask's pop.
  ASSERT_EQ(cmds.size(), 3u);
  // 6 is NotEqual. The reference below stays as the base class set it, since only the comparison
  // was overridden.
  EXPECT_EQ(cmds[1].material->GetInt(UiMaterials::kStencilComp), 6);
  EXPECT_EQ(cmds[1].material->GetInt(UiMaterials::kStencil), 1);
  // The shared variant the others use is untouched.
  EXPECT_EQ(UiMaterials::Stencil(UiMaterials::Default(), 1, StencilOp::Keep, CompareFunction::Equal, 1, 0, 15)
                ->GetInt(UiMaterials::kStencilComp),
            3);
}

TEST_F(DrawTest, SpritesAreRegionsOfTheirTexture) {
  auto tex = Texture::Create(256, 128, Colors::white, "atlas");
  auto s = Sprite::Create(tex, {64, 32, 64, 32});
  ASSERT_TRUE(s);
  // In fractions of the texture: 64 / 256 and 32 / 128 are each 0.25, for the position as for the
  // size.
  EXPECT_EQ(s->uvRect(), Rect(0.25f, 0.25f, 0.25f, 0.25f));
  EXPECT_EQ(s->name(), "atlas");
  // The region would end at x = 300 in a texture 256 wide. Both bad calls return null and each
  // logs one problem, this one first.
  EXPECT_EQ(Sprite::Create(tex, {200, 0, 100, 10}), nullptr);
  EXPECT_EQ(Sprite::Create(nullptr), nullptr);
  EXPECT_EQ(logs.problems.size(), 2u);
  EXPECT_NE(logs.problems[0].find("outside its 256x128 texture"), std::string::npos);
}

TEST_F(DrawTest, GeneratedSpritesAreWhiteShapesOnClear) {
  auto panel = Sprites::RoundedPanel(16);
  // Asking again for the same radius returns the same sprite object, not an equal copy.
  EXPECT_EQ(panel, Sprites::RoundedPanel(16));
  EXPECT_EQ(panel->border(), Vector4(16));
  SpritePainter p(64, 64);
  p.FillCircle({32, 32}, 20.5f, Colors::white);
  EXPECT_EQ(p.Pixel(32, 32), Colors::white);
  EXPECT_EQ(p.Pixel(2, 2).a, 0.0f);
  // The circle ends at 32 + 20.5 = 52.5, halfway across pixel 52, so about half of that pixel is
  // covered.
  EXPECT_GT(p.Pixel(52, 32).a, 0.2f);  // the anti-aliased edge
  EXPECT_LT(p.Pixel(52, 32).a, 0.8f);
  p.FillPolygon({{0, 0}, {10, 0}, {0, 10}}, Color(1, 0, 0, 1));
  EXPECT_EQ(p.Pixel(2, 2), Color(1, 0, 0, 1));
  Sprites::Register("icon_test", p.ToSprite("icon_test"));
  EXPECT_TRUE(Sprites::Has("icon_test"));
  EXPECT_EQ(Sprites::Get("icon_test")->texture()->width(), 64);
  EXPECT_EQ(Sprites::Load("/nonexistent/icon.png"), nullptr);
}

// The painter's circles, rounded boxes and polygons take shortcuts (pixels wholly inside or
// outside, an edge's crossing worked out once per row of samples); they must give the very pixels
// of trying every sample with the plain test (Fill), for any size, place and radius, whole or
// fractional, partly off the canvas, blended over each other.
TEST(SpritePainterTest, ShapesGiveThePixelsOfTryingEverySample) {
  // The fixed seed gives the same shapes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  // A shape with polygon points is drawn as a polygon whatever the other fields say; otherwise the
  // flag chooses between circle and rounded box.
  struct Shape {
    bool circle;
    Rect rect;  // the box, or the circle's centre (x, y) and radius (width)
    float radius;
    std::vector<Vector2> polygon = {};  // instead, when it has points
  };
  std::vector<Shape> shapes = {
      {false, {0, 0, 96, 96}, 30},       {false, {7, 7, 82, 82}, 23},  // a HUD button face
      {false, {0, 0, 34, 34}, 16},       {false, {3.3f, 5.7f, 40.2f, 11.9f}, 40},  // radius above half
      {false, {-10, 20, 60, 30}, 0},     {false, {50, 50, 60, 60}, 12.75f},        // off the canvas
      {true, {32, 32, 20.5f, 0}, 20.5f}, {true, {0.37f, 63.1f, 9.9f, 0}, 9.9f},
      {true, {40, 10, 0.1f, 0}, 0.1f}};
  for (int k = 0; k < 60; ++k) {
    if (k % 2 == 0) {
      // Braces evaluate their elements from left to right, so the random numbers are drawn in a
      // fixed order. Function arguments in parentheses would not promise that.
      shapes.push_back({false, {uniform(-8, 60), uniform(-8, 60), uniform(0, 50), uniform(0, 50)}, uniform(0, 30)});
    } else {
      const float r = uniform(0, 30);
      shapes.push_back({true, {uniform(-8, 72), uniform(-8, 72), r, 0}, r});
    }
  }
  // Ten points, 36 degrees apart and starting straight up, alternate between the outer and inner
  // radius, which gives a five-pointed star with concave corners.
  auto star = [](Vector2 c, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
      const float a = 1.5707964f + static_cast<float>(i) * 0.62831855f;
      const float r = i % 2 == 0 ? outer : inner;
      pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
  };
  shapes.push_back({false, {}, 0, star({32, 31}, 31, 13.5f)});
  shapes.push_back({false, {}, 0, {{0, 0}, {10, 0}, {0, 10}}});
  shapes.push_back({false, {}, 0, {{-5, 3}, {70, 20.5f}, {30, 30}, {40, 70}, {2, 40}}});  // not convex
  // Three to eight random corners, so the edges may cross each other; both painters must still
  // agree on what is inside.
  for (int k = 0; k < 30; ++k) {
    std::vector<Vector2> pts;
    const int n = 3 + k % 6;
    for (int i = 0; i < n; ++i) pts.push_back({uniform(-8, 72), uniform(-8, 72)});
    shapes.push_back({false, {}, 0, pts});
  }
  const Color colours[] = {Colors::white, Color(0.2f, 0.6f, 0.9f, 0.55f), Color(1, 0.3f, 0.1f, 1)};
  // Three shapes go onto the same pair of canvases, in the order white, translucent, opaque, so
  // the second is blended over the first. A difference left by one shape can carry into the next.
  for (std::size_t n = 0; n < shapes.size(); n += 3) {
    SpritePainter fast(64, 64), plain(64, 64);
    for (std::size_t k = n; k < std::min(n + 3, shapes.size()); ++k) {
      const Shape& s = shapes[k];
      const Color& c = colours[k % 3];
      if (!s.polygon.empty()) {
        const std::vector<Vector2>& pts = s.polygon;
        fast.FillPolygon(pts, c);
        // No point outside the box around the corners can be inside the polygon, so the reference
        // need only fill that box.
        Vector2 lo = pts[0], hi = pts[0];
        for (const Vector2& p : pts) {
          lo = glm::min(lo, p);
          hi = glm::max(hi, p);
        }
        // Even-odd rule: each edge crossed to the right of the point flips the answer. For the
        // triangle (0,0), (10,0), (0,10) and the point (2.5, 2.5), the slanted edge is crossed at
        // x = 7.5 and the left one at 0, so there is one flip: inside. Horizontal edges fail the
        // first test, which also keeps the division from being by zero.
        plain.Fill(Rect::MinMax(lo, hi), c, [&](Vector2 p) {
          bool in = false;
          for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
              in = !in;
            }
          }
          return in;
        });
      } else if (s.circle) {
        const Vector2 centre{s.rect.x, s.rect.y};
        fast.FillCircle(centre, s.radius, c);
        plain.Fill(Rect(centre.x - s.radius, centre.y - s.radius, s.radius * 2, s.radius * 2), c,
                   [&](Vector2 p) { return glm::length(p - centre) <= s.radius; });
      } else {
        const Rect& r = s.rect;
        fast.FillRoundedRect(r, s.radius, c);
        // A radius above half the shorter side is cut to that half: the 40.2 x 11.9 box with
        // radius 40 uses 5.95. Without this the lower limit of the clamp below would pass the
        // upper one.
        const float radius = std::min(s.radius, std::min(r.width, r.height) * 0.5f);
        plain.Fill(r, c, [&](Vector2 p) {
          if (!r.Contains(p)) return false;
          // The nearest point of the box shrunk by the radius. With a 34 x 34 box and radius 16,
          // (1, 1) is 21.2 away from (16, 16) and falls outside, while (1, 17) is 15 away from
          // (16, 17) and stays in, so only the corners are cut.
          Vector2 inner = glm::clamp(p, r.min() + Vector2(radius), r.max() - Vector2(radius));
          return glm::length(p - inner) <= radius;
        });
      }
    }
    // Pixels are compared for exact equality, with no tolerance, but counted so that a bad group
    // reports one failure instead of thousands.
    int differing = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) differing += !(fast.Pixel(x, y) == plain.Pixel(x, y));
    EXPECT_EQ(differing, 0) << "shapes " << n << " to " << n + 2;
  }
}

// The texture's bytes are each channel to the nearest of 255 steps, halves up, clamped to 0..1.
TEST(SpritePainterTest, TextureBytesRoundToTheNearestStep) {
  std::vector<float> values = {-1.0f, -0.0f, 0.0f, 1.0f, 2.0f, 0.5f / 255.0f, 1.5f / 255.0f, 254.5f / 255.0f};
  // Around each midpoint between two neighbouring bytes, takes the closest float below, the
  // midpoint itself and the closest float above, where a shortcut in the rounding would first go
  // wrong.
  for (int step = 0; step < 255; ++step) {
    const float half = (static_cast<float>(step) + 0.5f) / 255.0f;
    values.push_back(std::nextafter(half, 0.0f));
    values.push_back(half);
    values.push_back(std::nextafter(half, 1.0f));
  }
  for (int k = 0; k <= 4000; ++k) values.push_back(static_cast<float>(k) / 4000.0f);
  const int width = static_cast<int>(values.size());
  // One row with a pixel for each value, so the pixel's x is also the value's index.
  SpritePainter p(width, 1);
  for (int x = 0; x < width; ++x) {
    // A fully covering, fully opaque fill of one pixel writes its colour as it is.
    const float v = values[static_cast<std::size_t>(x)];
    p.Fill(Rect(static_cast<float>(x), 0, 0, 0), Color(v, v, v, 1.0f), [](Vector2) { return true; });
  }
  auto texture = p.ToTexture("steps");
  for (int x = 0; x < width; ++x) {
    // The expected byte comes from the pixel the painter holds, not from the input value, so only
    // the conversion to bytes is judged here.
    const float v = std::clamp(p.Pixel(x, 0).r, 0.0f, 1.0f);
    // Four bytes per pixel, so x * 4 is the red one. lround takes halves away from zero, which is
    // up for these clamped values.
    EXPECT_EQ(texture->pixels()[static_cast<std::size_t>(x) * 4], static_cast<std::uint8_t>(std::lround(v * 255.0f)))
        << "value " << values[static_cast<std::size_t>(x)];
  }
}

struct TextTest : UiTest {
  // The base set-up runs first. Skipping here keeps the test bodies from running, and they use
  // Font::Default() without checking it.
  void SetUp() override {
    UiTest::SetUp();
    if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  }
};

TEST_F(TextTest, AlignmentPlacesTheLineInItsRect) {
  Text& t = CreateText(root(), "Title", "Hello", {600, 100}, 50);
  // The outline would multiply the vertices; without it each glyph is one quad of four.
  t.outline = false;
  struct Case {
    TextAnchor anchor;
    int h;  // -1 left, 0 centre, 1 right
  };
  for (Case c : {Case{TextAnchor::MiddleLeft, -1}, Case{TextAnchor::MiddleCenter, 0},
                 Case{TextAnchor::LowerRight, 1}}) {
    t.alignment = c.anchor;
    UiMesh m;
    t.PopulateMesh(m);
    ASSERT_EQ(m.vertices.size(), 20u);  // five glyphs
    Bounds b = BoundsOf(m);
    // The tolerances leave room for the blank margin that glyphs carry at their sides, so the ink
    // need not touch the rect's edge at -300 or 300.
    if (c.h < 0) {
      EXPECT_NEAR(b.lo.x, -300.0f, 6.0f);
    } else if (c.h == 0) {
      EXPECT_NEAR((b.lo.x + b.hi.x) * 0.5f, 0.0f, 4.0f);
    } else {
      EXPECT_NEAR(b.hi.x, 300.0f, 6.0f);
    }
    EXPECT_GE(b.lo.y, -50.0f - 1e-3f);
    EXPECT_LE(b.hi.y, 50.0f + 1e-3f);
  }
  t.outline = true;
  UiMesh outlined;
  t.PopulateMesh(outlined);
  // Eight copies and the text itself make nine times 20, or 180 vertices. The copies come first so
  // that the text is drawn over them.
  EXPECT_EQ(outlined.vertices.size(), 20u * 9u);  // eight outline copies first
  EXPECT_EQ(outlined.vertices[0].color, t.outlineColor);
}

TEST_F(TextTest, LongTextWrapsClipsAndFits) {
  const Font& f = *Font::Default();
  auto lines = f.BreakLines("New Reward Unlocked", 50, 400);
  ASSERT_EQ(lines.size(), 2u);
  // The space at the break belongs to neither line.
  EXPECT_EQ(EncodeUtf8(lines[0]), "New Reward");
  EXPECT_EQ(f.BreakLines("a\nb", 50, 0).size(), 2u);
  EXPECT_EQ(f.BreakLines("Supercalifragilistic", 50, 200).size(), 3u);  // one word, broken by letters

  Text& t = CreateText(root(), "Label", "one two three four five six", {300, 70}, 50);
  t.outline = false;
  UiMesh clipped;
  t.PopulateMesh(clipped);
  EXPECT_LT(BoundsOf(clipped).hi.x - BoundsOf(clipped).lo.x, 300.0f);
  Vector2 need = t.PreferredSize(300);
  EXPECT_GT(need.y, 70.0f);  // more lines than fit; only the first is drawn
  t.bestFit = true;
  TextSettings s;
  s.fontSize = 50;
  s.bestFit = true;
  UiMesh fitted;
  // Generate returns the font size it settled on, which the checks below need: smaller than the 50
  // asked for, not below 10, and low enough for the wrapped text to fit the height of 70.
  float used = f.Generate(t.text(), s, t.rectTransform().rect(), Colors::white, fitted);
  EXPECT_LT(used, 50.0f);
  EXPECT_GE(used, 10.0f);
  EXPECT_LE(f.Measure(t.text(), used, 1.0f, 300).y, 70.0f + 1e-3f);
}

// Covers characters of one to four bytes. Bytes that form no valid sequence become U+FFFD, and the
// number of marks matters as much as their presence.
TEST(Utf8Test, RoundTripsAndReplacesBrokenBytes) {
  const std::string s = "Zoë 1st € ✓";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
  // The literal is split because a hex escape takes in as many hex digits as follow, and b is one.
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            (std::u32string{U'a', 0xFFFD, U'b'}));
  // The lead byte announces three bytes and the second is valid, so the two that are there count
  // as one broken sequence.
  EXPECT_EQ(DecodeUtf8("\xe2\x82"), (std::u32string{0xFFFD}));  // cut off: one sequence, one mark
  // 0xC0 can never start a sequence, which leaves 0xAF as a stray continuation byte: one mark
  // each.
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), (std::u32string{0xFFFD, 0xFFFD}));  // an overlong '/' is no '/'
  // After 0xED the second byte may not be above 0x9F, so the sequence breaks at once and each of
  // the three bytes gets its own mark.
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // a lone surrogate
  // Four bytes, but a single code point and so a single element.
  EXPECT_EQ(DecodeUtf8("\xf0\x9f\x98\x80").size(), 1u);
}

}  // namespace
}  // namespace uitest
