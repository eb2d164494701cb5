/*
 * Draws flat shapes and text into an RGBA byte image on the CPU. Shapes work out how much of a
 * pixel they cover and pass that to Blend, which after the constructor is the one place that
 * writes pixels. Lines and discs are built as point lists and filled by Polygon; Text samples the
 * font's atlas instead. Drawing takes effect at once, so call order is stacking order: later
 * shapes lie over earlier ones. Parts outside the image are clipped.
 */
#include "app/Raster.h"

#include <algorithm>
#include <cmath>

namespace app {

using engine::Color;
using engine::Vector2;

namespace {

// Sample rows per pixel row in Polygon. More rows give finer steps on nearly horizontal edges, at
// proportional cost.
constexpr int kSamples = 4;

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// The background is stored directly, not blended, so its alpha is kept as given.
Raster::Raster(int width, int height, const Color& background) : m_Font(engine::Font::Default()) {
  m_Image.width = width;
  m_Image.height = height;
  // The cast comes first so that the whole product is computed in size_t; as int, a large picture
  // could overflow.
  m_Image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < m_Image.rgba.size(); i += 4) {
    m_Image.rgba[i] = Byte(background.r);
    m_Image.rgba[i + 1] = Byte(background.g);
    m_Image.rgba[i + 2] = Byte(background.b);
    m_Image.rgba[i + 3] = Byte(background.a);
  }
}

void Raster::Blend(int x, int y, const Color& color, float coverage) {
  // This bounds check is what lets Text pass pixels beyond the edges.
  if (x < 0 || y < 0 || x >= m_Image.width || y >= m_Image.height) return;
  const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  std::uint8_t* p = &m_Image.rgba[(static_cast<std::size_t>(y) * m_Image.width + x) * 4];
  const float src[3] = {color.r, color.g, color.b};
  // Source-over blending, with coverage scaling the colour's alpha. White at alpha 0.5 and
  // coverage 0.5 gives a = 0.25, so a black pixel becomes 64.
  for (int c = 0; c < 3; ++c) p[c] = Byte(src[c] * a + (p[c] / 255.0f) * (1.0f - a));
  p[3] = Byte(a + (p[3] / 255.0f) * (1.0f - a));
}

void Raster::Rect(float x0, float y0, float x1, float y1, const Color& color) {
  // Corners may come in any order; the overlap sums below need x0 <= x1 and y0 <= y1.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1));
  const int iy0 = static_cast<int>(std::floor(y0)), iy1 = static_cast<int>(std::ceil(y1));
  for (int y = std::max(iy0, 0); y < std::min(iy1, m_Image.height); ++y) {
    // Length of the pixel row that lies inside the rectangle. From y0 = 2.25 to y1 = 4.5, rows 2,
    // 3 and 4 get 0.75, 1 and 0.5. Columns work the same way, and the product is the covered area.
    const float cy = std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0);
    for (int x = std::max(ix0, 0); x < std::min(ix1, m_Image.width); ++x) {
      const float cx = std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0);
      Blend(x, y, color, std::clamp(cx, 0.0f, 1.0f) * std::clamp(cy, 0.0f, 1.0f));
    }
  }
}

void Raster::Polygon(const std::vector<Vector2>& points, const Color& color) {
  if (points.size() < 3) return;
  float minY = points[0].y, maxY = points[0].y;
  for (const Vector2& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(m_Image.height, static_cast<int>(std::ceil(maxY)));
  const int w = m_Image.width;
  // Coverage for one pixel row, summed over its sample rows before blending. Blending per span
  // instead would mix a translucent colour into the same pixel several times.
  std::vector<float> coverage(static_cast<std::size_t>(w) + 1);
  std::vector<float> crossings;
  for (int y = y0; y < y1; ++y) {
    std::fill(coverage.begin(), coverage.end(), 0.0f);
    // An empty range to start with, so a row that no span touches blends nothing.
    int lo = w, hi = 0;
    for (int s = 0; s < kSamples; ++s) {
      // Sample rows sit at 0.125, 0.375, 0.625 and 0.875 of the pixel's height.
      const float sy = y + (s + 0.5f) / kSamples;
      crossings.clear();
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % points.size()];
        // An edge counts when its ends lie on different sides of the sample row, with a point on
        // the row counted as above. A vertex shared by two descending edges is thus crossed once,
        // not twice. Horizontal edges are skipped, so the division below never meets zero.
        if ((a.y <= sy) == (b.y <= sy)) continue;
        crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(crossings.begin(), crossings.end());
      // Sorted crossings pair up as enter and leave, which is the even-odd rule: where outlines
      // overlap twice, a hole results.
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const float xa = std::clamp(crossings[i], 0.0f, static_cast<float>(w));
        const float xb = std::clamp(crossings[i + 1], 0.0f, static_cast<float>(w));
        if (xb <= xa) continue;
        // Each span adds its horizontal coverage of the pixels it touches.
        const int ia = static_cast<int>(xa), ib = std::min(static_cast<int>(xb), w - 1);
        lo = std::min(lo, ia);
        hi = std::max(hi, ib);
        if (ia == ib) {
          coverage[static_cast<std::size_t>(ia)] += (xb - xa) / kSamples;
          continue;
        }
        // Across a row the coverage is exact, not sampled. A span from 2.25 to 4.5 adds 0.75, 1
        // and 0.5, each divided by kSamples, to pixels 2, 3 and 4.
        coverage[static_cast<std::size_t>(ia)] += (ia + 1 - xa) / kSamples;
        for (int x = ia + 1; x < ib; ++x) coverage[static_cast<std::size_t>(x)] += 1.0f / kSamples;
        coverage[static_cast<std::size_t>(ib)] += (xb - ib) / kSamples;
      }
    }
    for (int x = lo; x <= hi && x < w; ++x) Blend(x, y, color, coverage[static_cast<std::size_t>(x)]);
  }
}

void Raster::Line(Vector2 a, Vector2 b, float width, const Color& color) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Coincident ends have no direction, and dividing by the length would fail; nothing is drawn.
  if (len <= 0.0f) return;
  // The normal scaled to half the width. The ends are cut square at `a` and `b`, without caps.
  const float nx = -dy / len * width / 2.0f, ny = dx / len * width / 2.0f;
  Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, color);
}

void Raster::Disc(Vector2 c, float r, const Color& color) {
  std::vector<Vector2> points;
  // More sides for larger discs: radius 2 gets the minimum of 12, radius 10 gets 30, and from
  // about 21.3 up it stays at 64.
  const int n = std::clamp(static_cast<int>(r * 3.0f), 12, 64);
  for (int i = 0; i < n; ++i) {
    const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    points.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  Polygon(points, color);
}

float Raster::TextWidth(std::string_view text, float size) const {
  if (!m_Font) return 0.0f;
  float w = 0.0f;
  for (char32_t ch : engine::DecodeUtf8(text)) w += m_Font->GlyphFor(ch).advance * size;
  return w;
}

float Raster::Text(float x, float y, std::string_view text, float size, const Color& color, TextAlign align) {
  if (!m_Font || !m_Font->atlas()) return 0.0f;
  const float total = TextWidth(text, size);
  if (align == TextAlign::Center) x -= total / 2.0f;
  if (align == TextAlign::Right) x -= total;
  const engine::Texture& atlas = *m_Font->atlas();
  // The width serves as the height too, so sampling relies on a square atlas.
  const int side = atlas.width();
  const std::vector<std::uint8_t>& pixels = atlas.pixels();
  auto alphaAt = [&](float u, float v) {
    // Bilinear, in texel space (row 0 at v = 0).
    const float tx = u * side - 0.5f, ty = v * side - 0.5f;
    const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
    const float fx = tx - x0, fy = ty - y0;
    auto at = [&](int px, int py) {
      if (px < 0 || py < 0 || px >= side || py >= side) return 0.0f;
      return pixels[(static_cast<std::size_t>(py) * side + px) * 4 + 3] / 255.0f;
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
  };
  float pen = x;
  for (char32_t ch : engine::DecodeUtf8(text)) {
    const engine::Font::Glyph& g = m_Font->GlyphFor(ch);
    // The quad is y up from the baseline; the picture is y down.
    const float left = pen + g.quad.x * size, right = left + g.quad.width * size;
    const float top = y - (g.quad.y + g.quad.height) * size, bottom = y - g.quad.y * size;
    for (int py = static_cast<int>(std::floor(top)); py < static_cast<int>(std::ceil(bottom)); ++py) {
      const float fy = (py + 0.5f - top) / (bottom - top);
      if (fy < 0.0f || fy > 1.0f) continue;
      // Flips the vertical direction: the top of the quad (fy = 0) reads yMax, the bottom yMin.
      const float v = g.uv.yMax() - fy * g.uv.height;
      for (int px = static_cast<int>(std::floor(left)); px < static_cast<int>(std::ceil(right)); ++px) {
        const float fx = (px + 0.5f - left) / (right - left);
        // Pixels whose centre falls outside the quad are skipped, so sampling stays within this
        // glyph's uv range.
        if (fx < 0.0f || fx > 1.0f) continue;
        Blend(px, py, color, alphaAt(g.uv.xMin() + fx * g.uv.width, v));
      }
    }
    pen += g.advance * size;
  }
  return total;
}

}  // namespace app
