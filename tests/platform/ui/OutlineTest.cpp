// Text outlines drawn from outline tiles (one quad per glyph) against the 8 offset copies they
// replace: the same pixels up to rounding, the quads in the right places and order, and the copies
// wherever a width or a glyph has no tile.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "UiTestKit.h"

namespace uitest {
namespace {

std::string FontFile() {
  for (const std::string& path : {std::string(VORNING_SOURCE_ASSETS) + "/fonts/DejaVuSans-Bold.ttf",
                                   std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}) {
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

// Outline widths in atlas texels (bake size 64): the splash's title, the render benchmark's title
// and cash, and the game's usual fourteenth of the size.
constexpr float kOffsets[] = {8.0f / 430.0f * 64.0f, 3.0f / 88.0f * 64.0f, 3.0f / 56.0f * 64.0f,
                              64.0f / 14.0f};

struct OutlineTest : ::testing::Test {
  static std::shared_ptr<const Font> tiled, plain;
  test::LogCapture logs;

  static void SetUpTestSuite() {
    const std::string path = FontFile();
    if (path.empty()) return;
    std::vector<float> widths;
    for (float o : kOffsets) widths.push_back(o / 64.0f);
    tiled = Font::Load(path, 64.0f, widths);
    plain = Font::Load(path, 64.0f);
  }
  static void TearDownTestSuite() {
    tiled.reset();
    plain.reset();
  }
  void SetUp() override {
    if (!tiled || !plain) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  }

  static UiMesh Make(const Font& font, std::string_view text, float size, float width, Color color = Colors::white) {
    TextSettings s;
    s.fontSize = size;
    s.alignment = TextAnchor::MiddleLeft;
    s.wrap = false;
    s.clipVertically = false;
    s.outlineWidth = width;
    s.outlineColor = Color(0.13f, 0.13f, 0.13f, 1.0f);
    UiMesh m;
    font.Generate(text, s, Rect(-400, -100, 800, 200), color, m);
    return m;
  }
};
std::shared_ptr<const Font> OutlineTest::tiled, OutlineTest::plain;

Rect QuadRect(const UiMesh& m, std::size_t quad) {
  return Rect::MinMax(Vector2(m.vertices[quad * 4].position), Vector2(m.vertices[quad * 4 + 2].position));
}
Rect QuadUv(const UiMesh& m, std::size_t quad) {
  return Rect::MinMax(m.vertices[quad * 4].uv, m.vertices[quad * 4 + 2].uv);
}
std::size_t Quads(const UiMesh& m) { return m.vertices.size() / 4; }

// The texture as the GPU samples it at its top level: bilinear between texel centres, clamped.
float Alpha(const Texture& t, Vector2 uv) {
  const float x = uv.x * static_cast<float>(t.width()) - 0.5f, y = uv.y * static_cast<float>(t.height()) - 0.5f;
  const float x0 = std::floor(x), y0 = std::floor(y), ax = x - x0, ay = y - y0;
  auto at = [&](float xx, float yy) {
    const int ix = std::clamp(static_cast<int>(xx), 0, t.width() - 1);
    const int iy = std::clamp(static_cast<int>(yy), 0, t.height() - 1);
    return static_cast<float>(t.pixels()[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(t.width()) +
                                          static_cast<std::size_t>(ix)) *
                                             4 +
                                         3]) /
           255.0f;
  };
  return (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
         (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
}

// What the quads of `m`, in their order and blended over `back`, show at `p`.
Color Shade(const UiMesh& m, const Texture& atlas, Vector2 p, Color back) {
  Color c = back;
  for (std::size_t q = 0; q < Quads(m); ++q) {
    const Rect r = QuadRect(m, q), uv = QuadUv(m, q);
    if (p.x < r.xMin() || p.x >= r.xMax() || p.y < r.yMin() || p.y >= r.yMax()) continue;
    const Vector2 f = (p - Vector2(r.xMin(), r.yMin())) / Vector2(r.width, r.height);
    const Vector2 at(uv.xMin() + f.x * uv.width, uv.yMin() + f.y * uv.height);
    const Color& v = m.vertices[q * 4].color;
    const float a = v.a * Alpha(atlas, at);
    c = Color(v.r * a + c.r * (1 - a), v.g * a + c.g * (1 - a), v.b * a + c.b * (1 - a), 1.0f);
  }
  return c;
}

TEST_F(OutlineTest, TilesShowWhatTheEightCopiesShow) {
  // One glyph at a time, at a size where a texel is half a canvas unit, looked at on the glyph's
  // texel centres (where a tile's texels are too) over a blue back: the outline's thickness, its
  // corners, and the colour where glyph and outline meet.
  const Color back(0.2f, 0.4f, 0.9f, 1.0f);
  const float size = 32.0f, texel = size / 64.0f;
  for (const char* glyph : {"A", "g", "O", "?", "4", "%"}) {
    for (float offset : kOffsets) {
      SCOPED_TRACE(std::string(glyph) + " at " + std::to_string(offset) + " texels");
      const float width = offset / 64.0f * size;
      const UiMesh withTile = Make(*tiled, glyph, size, width);
      const UiMesh withCopies = Make(*plain, glyph, size, width);
      ASSERT_EQ(Quads(withTile), 2u);
      ASSERT_EQ(Quads(withCopies), 9u);
      const Rect box = QuadRect(withCopies, 8);
      const int w = static_cast<int>(std::lround(box.width / texel)), h = static_cast<int>(std::lround(box.height / texel));
      const int reach = static_cast<int>(std::ceil(offset)) + 2;
      float worst = 0.0f;
      int outlined = 0;
      for (int y = -reach; y < h + reach; ++y) {
        for (int x = -reach; x < w + reach; ++x) {
          const Vector2 p(box.xMin() + (static_cast<float>(x) + 0.5f) * texel,
                          box.yMin() + (static_cast<float>(y) + 0.5f) * texel);
          const Color a = Shade(withTile, *tiled->atlas(), p, back), b = Shade(withCopies, *plain->atlas(), p, back);
          worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
          if (b.b < 0.2f) ++outlined;  // the outline's grey (or the glyph's white) covers the blue
        }
      }
      EXPECT_LE(worst, 1.5f / 255.0f);
      EXPECT_GT(outlined, w + h);  // a ring of grey around the glyph at least
    }
  }
}

TEST_F(OutlineTest, OneTileQuadPerGlyphGrownByTheMarginUnderTheGlyphs) {
  const float size = 48.0f, width = size / 14.0f;
  const Color faded(1.0f, 0.8f, 0.2f, 0.5f);
  const UiMesh m = Make(*tiled, "Go 4?", size, width, faded);  // the space has no quad
  const Font::OutlineLayer* layer = tiled->OutlineFor(64.0f / 14.0f);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->margin, 6);  // the width (4.57 texels) rounded up, and one for the filter
  ASSERT_EQ(Quads(m), 8u);
  const Texture& atlas = *tiled->atlas();
  for (std::size_t g = 0; g < 4; ++g) {
    const Rect tile = QuadRect(m, g), glyph = QuadRect(m, g + 4);
    const float grow = static_cast<float>(layer->margin) / 64.0f * size;
    EXPECT_NEAR(tile.xMin(), glyph.xMin() - grow, 1e-3f);
    EXPECT_NEAR(tile.yMin(), glyph.yMin() - grow, 1e-3f);
    EXPECT_NEAR(tile.xMax(), glyph.xMax() + grow, 1e-3f);
    EXPECT_NEAR(tile.yMax(), glyph.yMax() + grow, 1e-3f);
    // The same texels per canvas unit as the glyph: the tile is its box and the margin.
    const Rect tuv = QuadUv(m, g), guv = QuadUv(m, g + 4);
    EXPECT_NEAR(tuv.width * static_cast<float>(atlas.width()),
                guv.width * static_cast<float>(atlas.width()) + 2.0f * static_cast<float>(layer->margin), 1e-3f);
    EXPECT_NEAR(tuv.height * static_cast<float>(atlas.height()),
                guv.height * static_cast<float>(atlas.height()) + 2.0f * static_cast<float>(layer->margin), 1e-3f);
    // Outline colour, faded with the text; then the glyph in its own.
    EXPECT_EQ(m.vertices[g * 4].color, Color(0.13f, 0.13f, 0.13f, 0.5f));
    EXPECT_EQ(m.vertices[(g + 4) * 4].color, faded);
  }
  // The same text without tiles: the same glyph quads, after 8 copies of each.
  const UiMesh copies = Make(*plain, "Go 4?", size, width, faded);
  ASSERT_EQ(Quads(copies), 4u * 9u);
  for (std::size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(QuadRect(copies, 32 + g).x, QuadRect(m, 4 + g).x);
    EXPECT_EQ(QuadRect(copies, 32 + g).y, QuadRect(m, 4 + g).y);
  }
}

TEST_F(OutlineTest, TilesSitApartFromEachOtherAndFromTheGlyphs) {
  std::vector<Rect> texels;
  auto inTexels = [&](const Rect& uv) {
    const float w = static_cast<float>(tiled->atlas()->width()), h = static_cast<float>(tiled->atlas()->height());
    return Rect::MinMax({std::round(uv.xMin() * w), std::round(uv.yMin() * h)},
                        {std::round(uv.xMax() * w), std::round(uv.yMax() * h)});
  };
  for (char32_t c = 33; c < 127; ++c) texels.push_back(inTexels(tiled->GlyphFor(c).uv));
  ASSERT_EQ(tiled->outlines().size(), std::size(kOffsets));
  for (const Font::OutlineLayer& layer : tiled->outlines()) {
    for (const Font::Glyph& tile : layer.tiles) {
      if (tile.index >= 0) texels.push_back(inTexels(tile.uv));
    }
  }
  for (std::size_t i = 0; i < texels.size(); ++i) {
    EXPECT_GE(texels[i].xMin(), 0.0f);
    EXPECT_LE(texels[i].yMax(), static_cast<float>(tiled->atlas()->height()));
    for (std::size_t j = i + 1; j < texels.size(); ++j) {
      const bool apart = texels[i].xMax() <= texels[j].xMin() || texels[j].xMax() <= texels[i].xMin() ||
                         texels[i].yMax() <= texels[j].yMin() || texels[j].yMax() <= texels[i].yMin();
      ASSERT_TRUE(apart) << i << " and " << j;
    }
  }
  const int h = tiled->atlas()->height();
  EXPECT_EQ(h & (h - 1), 0) << "the atlas keeps a power of two side";
}

TEST_F(OutlineTest, WidthsAndGlyphsWithoutTilesKeepTheEightCopies) {
  const float size = 40.0f;
  // A width between the prepared ones: 8 copies of each glyph, moved along the axes and the
  // diagonals, all under the glyphs.
  const float width = 2.0f;
  ASSERT_EQ(tiled->OutlineFor(width / size * 64.0f), nullptr);
  const UiMesh m = Make(*tiled, "Hi", size, width);
  ASSERT_EQ(Quads(m), 18u);
  const float k = width * 0.7071f;
  const Vector2 moves[8] = {{width, 0}, {-width, 0}, {0, width}, {0, -width}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
  for (std::size_t copy = 0; copy < 8; ++copy) {
    for (std::size_t g = 0; g < 2; ++g) {
      const Rect r = QuadRect(m, copy * 2 + g), glyph = QuadRect(m, 16 + g);
      EXPECT_NEAR(r.x, glyph.x + moves[copy].x, 1e-4f);
      EXPECT_NEAR(r.y, glyph.y + moves[copy].y, 1e-4f);
      EXPECT_EQ(QuadUv(m, copy * 2 + g).x, QuadUv(m, 16 + g).x);
    }
  }
  // Within a sixteenth of a texel of a prepared width: its tiles.
  EXPECT_NE(tiled->OutlineFor(64.0f / 14.0f + 0.05f), nullptr);
  EXPECT_EQ(Quads(Make(*tiled, "Hi", 56.0f, 4.0f + 0.04f)), 4u);
  // A letter with no tile (Latin-1 beyond the signs the game writes) keeps its copies, before every
  // glyph: "Zoë" is two tiles, 8 copies of the ë, then three glyphs.
  const UiMesh mixed = Make(*tiled, "Zoë", 56.0f, 4.0f);
  ASSERT_EQ(Quads(mixed), 2u + 8u + 3u);
  const Rect e = QuadRect(mixed, 12);
  EXPECT_NEAR(QuadRect(mixed, 2).x, e.x + 4.0f, 1e-4f);
  for (std::size_t q = 0; q < 10; ++q) EXPECT_EQ(mixed.vertices[q * 4].color, Color(0.13f, 0.13f, 0.13f, 1.0f));
}

TEST_F(OutlineTest, PreparingWidthsAddsEachOnceAndStopsWhereTheAtlasIsFull) {
  // Widths within a sixteenth of a texel of each other share tiles; more widths than the atlas
  // holds are left to the copies, with a warning.
  std::vector<float> widths;
  for (int i = 0; i < 40; ++i) widths.push_back((1.0f + 0.25f * static_cast<float>(i)) / 64.0f);
  widths.push_back(widths[0] + 0.02f / 64.0f);
  auto full = Font::Load(FontFile(), 64.0f, widths);
  ASSERT_TRUE(full);
  EXPECT_GT(full->outlines().size(), 4u);
  EXPECT_LT(full->outlines().size(), 40u);
  EXPECT_LE(full->atlas()->height(), 4 * full->atlas()->width());
  EXPECT_TRUE(std::any_of(logs.warnings.begin(), logs.warnings.end(),
                          [](const std::string& w) { return w.find("no room in the atlas") != std::string::npos; }));
  for (std::size_t i = 0; i < full->outlines().size(); ++i) {
    EXPECT_NEAR(full->outlines()[i].offset, 1.0f + 0.25f * static_cast<float>(i), 1e-4f);
  }
  const float dropped = 1.0f + 0.25f * 39.0f;
  EXPECT_EQ(full->OutlineFor(dropped), nullptr);
  EXPECT_EQ(Quads(Make(*full, "W", 64.0f, dropped)), 9u);
  // The glyphs themselves stay where they are drawn from, the atlas grown or not.
  const UiMesh a = Make(*full, "W", 64.0f, 0.0f), b = Make(*plain, "W", 64.0f, 0.0f);
  ASSERT_EQ(Quads(a), 1u);
  const Rect ua = QuadUv(a, 0), ub = QuadUv(b, 0);
  EXPECT_NEAR(ua.xMin() * static_cast<float>(full->atlas()->width()), ub.xMin() * static_cast<float>(plain->atlas()->width()), 1e-3f);
  EXPECT_NEAR((1.0f - ua.yMax()) * static_cast<float>(full->atlas()->height()),
              (1.0f - ub.yMax()) * static_cast<float>(plain->atlas()->height()), 1e-3f);
}

TEST_F(OutlineTest, TheAtlasPixelsWaitForTheFirstDrawWithTheLayoutKnownAtOnce) {
  // A font whose texture nobody has asked for has no pixels yet, but every quad and uv a text
  // lays out is already where it is drawn from; the pixels, made when first asked for, are those
  // of a font whose texture was made at once.
  std::vector<float> widths;
  for (float o : kOffsets) widths.push_back(o / 64.0f);
  auto eager = Font::Load(FontFile(), 64.0f, widths);
  ASSERT_TRUE(eager);
  const std::shared_ptr<const Texture> eagerAtlas = eager->atlas();
  ASSERT_TRUE(eagerAtlas);
  EXPECT_TRUE(eager->atlasMade());

  auto lazy = Font::Load(FontFile(), 64.0f, widths);
  ASSERT_TRUE(lazy);
  EXPECT_FALSE(lazy->atlasMade());
  EXPECT_EQ(lazy->atlasWidth(), eagerAtlas->width());
  EXPECT_EQ(lazy->atlasHeight(), eagerAtlas->height());
  ASSERT_EQ(lazy->outlines().size(), eager->outlines().size());
  for (float o : kOffsets) EXPECT_NE(lazy->OutlineFor(o), nullptr) << o;
  for (const char* text : {"Wg", "2nd", "Zo\xC3\xAB", "$1,250"}) {
    for (float width : {0.0f, 3.0f, 4.0f, 2.5f}) {
      const UiMesh a = Make(*lazy, text, 56.0f, width), b = Make(*eager, text, 56.0f, width);
      ASSERT_EQ(a.vertices.size(), b.vertices.size()) << text << " " << width;
      for (std::size_t v = 0; v < a.vertices.size(); ++v) {
        EXPECT_EQ(a.vertices[v].position, b.vertices[v].position) << text << " " << width << " " << v;
        EXPECT_EQ(a.vertices[v].uv, b.vertices[v].uv) << text << " " << width << " " << v;
      }
    }
  }
  EXPECT_FALSE(lazy->atlasMade()) << "laying texts out made the pixels";

  const std::shared_ptr<const Texture> lazyAtlas = lazy->atlas();
  ASSERT_TRUE(lazyAtlas);
  EXPECT_TRUE(lazy->atlasMade());
  EXPECT_EQ(lazy->atlas(), lazyAtlas) << "made once, then kept";
  ASSERT_EQ(lazyAtlas->width(), eagerAtlas->width());
  ASSERT_EQ(lazyAtlas->height(), eagerAtlas->height());
  EXPECT_TRUE(lazyAtlas->pixels() == eagerAtlas->pixels());
}

TEST_F(OutlineTest, WidthsPreparedAfterTheSharedAtlasIsDrawnMakeItsPixelsAgainAtOnce) {
  // Once the texture is drawn, a new width gives a new texture there and then (at load), not at
  // the next text's draw; the tiles already there keep their pixels.
  auto font = Font::Default();
  ASSERT_TRUE(font);
  Font::PrepareDefaultOutlines({1.0f / 31.0f});
  const std::shared_ptr<const Texture> before = font->atlas();
  ASSERT_TRUE(before);
  const UiMesh m = Make(*font, "A", 62.0f, 2.0f);
  Font::PrepareDefaultOutlines({1.0f / 37.0f});
  EXPECT_TRUE(font->atlasMade());
  const std::shared_ptr<const Texture> after = font->atlas();
  EXPECT_NE(after, before);
  EXPECT_NE(font->OutlineFor(64.0f / 37.0f), nullptr);
  // The first quad is the outline tile of 'A' at 2/62: the same texels in both textures.
  ASSERT_EQ(Quads(m), 2u);
  const Rect uv = QuadUv(m, 0);
  const int x0 = static_cast<int>(std::lround(uv.xMin() * static_cast<float>(before->width())));
  const int x1 = static_cast<int>(std::lround(uv.xMax() * static_cast<float>(before->width())));
  const int y0 = static_cast<int>(std::lround((1.0f - uv.yMax()) * static_cast<float>(before->height())));
  const int y1 = static_cast<int>(std::lround((1.0f - uv.yMin()) * static_cast<float>(before->height())));
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  const UiMesh again = Make(*font, "A", 62.0f, 2.0f);
  const Rect uv2 = QuadUv(again, 0);
  const int bx = static_cast<int>(std::lround(uv2.xMin() * static_cast<float>(after->width())));
  const int by = static_cast<int>(std::lround((1.0f - uv2.yMax()) * static_cast<float>(after->height())));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Rows from the top of each texture.
      ASSERT_EQ(before->GetPixel(x, before->height() - 1 - y).a, after->GetPixel(bx + x - x0, after->height() - 1 - (by + y - y0)).a)
          << x << "," << y;
    }
  }
}

TEST_F(OutlineTest, TheSharedFontGetsTheWidthsPreparedBeforeOrAfterItIsBaked) {
  // Whether a text has made the shared font already or not (the order of the tests decides), a
  // prepared width has its tiles by the time a text draws with it; one not prepared has none.
  Font::PrepareDefaultOutlines({1.0f / 19.0f});
  auto font = Font::Default();
  ASSERT_TRUE(font);
  EXPECT_NE(font->OutlineFor(64.0f / 19.0f), nullptr);
  EXPECT_EQ(font->OutlineFor(64.0f / 23.0f), nullptr);
  Font::PrepareDefaultOutlines({1.0f / 23.0f});
  EXPECT_NE(Font::Default()->OutlineFor(64.0f / 23.0f), nullptr);
  EXPECT_EQ(Quads(Make(*Font::Default(), "ok", 46.0f, 2.0f)), 4u);
}

}  // namespace
}  // namespace uitest
