// The CPU rasteriser of the level preview: what it covers, and how much of each edge pixel.

#include <gtest/gtest.h>

#include "app/Raster.h"

namespace {

using app::Raster;
using engine::Color;

// The red in each pixel, summed: the area painted in pure red over black, in pixels.
double RedArea(const Raster& r) {
  double sum = 0.0;
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) sum += r.image().At(x, y).r;
  }
  return sum;
}

TEST(RasterTest, ARectCoversItsPixelsAndPartOfItsEdges) {
  Raster r(20, 10, engine::Colors::black);
  r.Rect(2.0f, 1.0f, 6.5f, 3.0f, engine::Colors::red);
  EXPECT_NEAR(r.image().At(2, 1).r, 1.0f, 0.01f);
  EXPECT_NEAR(r.image().At(5, 2).r, 1.0f, 0.01f);
  EXPECT_NEAR(r.image().At(6, 2).r, 0.5f, 0.01f) << "half the pixel";
  EXPECT_NEAR(r.image().At(7, 2).r, 0.0f, 0.01f);
  EXPECT_NEAR(r.image().At(2, 3).r, 0.0f, 0.01f);
  EXPECT_NEAR(RedArea(r), 4.5 * 2.0, 0.05);
}

TEST(RasterTest, PolygonsAndDiscsCoverTheirAreaWithSoftEdges) {
  Raster r(64, 64, engine::Colors::black);
  r.Polygon({{4.0f, 4.0f}, {36.0f, 4.0f}, {4.0f, 36.0f}}, engine::Colors::red);
  EXPECT_NEAR(RedArea(r), 32.0 * 32.0 / 2.0, 8.0);
  const float edge = r.image().At(20, 19).r;  // the hypotenuse runs through this pixel's corner
  EXPECT_GT(edge, 0.05f);
  EXPECT_LT(edge, 0.95f);

  Raster d(64, 64, engine::Colors::black);
  d.Disc({32.0f, 32.0f}, 20.0f, engine::Colors::red);
  EXPECT_NEAR(RedArea(d), 3.14159 * 20.0 * 20.0, 30.0);
  // Half-transparent paint blends with what is there.
  Raster b(4, 4, engine::Colors::black);
  b.Rect(0.0f, 0.0f, 4.0f, 4.0f, Color(1.0f, 1.0f, 1.0f, 0.5f));
  EXPECT_NEAR(b.image().At(1, 1).g, 0.5f, 0.01f);
}

TEST(RasterTest, TextInTheGameFontInksItsBoxAndMeasuresItsWidth) {
  Raster r(300, 60, engine::Colors::black);
  const float width = r.Text(10.0f, 40.0f, "LEVEL 1", 30.0f, engine::Colors::red);
  if (width == 0.0f) GTEST_SKIP() << "no font installed";
  EXPECT_NEAR(width, r.TextWidth("LEVEL 1", 30.0f), 1e-3);
  EXPECT_GT(width, 60.0f);
  double inside = 0.0, outside = 0.0;
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) {
      const bool in = x >= 8 && x <= 12 + width && y >= 8 && y <= 46;
      (in ? inside : outside) += r.image().At(x, y).r;
    }
  }
  EXPECT_GT(inside, 150.0) << "the glyphs are drawn";
  EXPECT_LT(outside, 1.0) << "and only above the baseline's box";
  // Centred and right-aligned text end where they should.
  Raster c(300, 60, engine::Colors::black);
  c.Text(150.0f, 40.0f, "LEVEL 1", 30.0f, engine::Colors::red, app::TextAlign::Right);
  double right = 0.0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 152; x < 300; ++x) right += c.image().At(x, y).r;
  }
  EXPECT_LT(right, 1.0) << "right-aligned text stays left of its x";
}

}  // namespace
