/*
 * Draws simple shapes in memory and turns them into sprites. A SpritePainter holds float RGBA
 * pixels; each shape counts how many of a pixel's 16 samples it covers and blends the colour by
 * that share, which smooths the edges. ToTexture converts the result to bytes and ToSprite wraps
 * it. The functions in Sprites build stock shapes this way and keep them in a cache, apart from
 * the registry that Register fills and Get reads.
 */
#include "ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>

#include "engine/Log.h"

namespace engine {

// Sizes below 1 become 1, so there is at least one pixel. The picture starts as transparent black.
SpritePainter::SpritePainter(int width, int height)
    : m_Width(std::max(1, width)),
      m_Height(std::max(1, height)),
      m_Pixels(static_cast<std::size_t>(m_Width) * m_Height * 4, 0.0f) {}

void SpritePainter::Clear(const Color& c) {
  for (std::size_t i = 0; i < m_Pixels.size(); i += 4) {
    m_Pixels[i] = c.r;
    m_Pixels[i + 1] = c.g;
    m_Pixels[i + 2] = c.b;
    m_Pixels[i + 3] = c.a;
  }
}

// Draws a colour over the pixel with alpha kept separate from colour. Half-covered white over an
// empty pixel stays white with alpha 0.5, since 1 * 0.5 / 0.5 = 1, so edges get no dark rim; over
// opaque black it gives grey 0.5 with alpha 1. The index is not checked: x and y must lie inside
// the picture, which the fills ensure by clipping their bounds.
void SpritePainter::Blend(int x, int y, const Color& c, float coverage) {
  float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
  const float a = c.a * coverage;
  const float outA = a + p[3] * (1.0f - a);
  // Nothing is visible in either layer, and the division below would be by zero.
  if (outA <= 0.0f) return;
  for (int k = 0; k < 3; ++k) {
    const float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
    p[k] = (src * a + p[k] * p[3] * (1.0f - a)) / outA;
  }
  p[3] = outA;
}

// One axis of a FillRound: per pixel, its four samples' offsets (their size) and tests.
struct SpritePainter::Axis {
  struct Pixel {
    float offset[4];
    bool in[4];
    float nearest, farthest;  // of the offsets whose test passes
    int count;                // samples whose test passes
  };
  int first = 0;
  std::vector<Pixel> pixels;
  // Covers pixels from to to, both included. When no sample of a pixel passes, count stays 0 and
  // nearest stays infinite, so callers look at count first.
  template <class Offset, class In>
  Axis(int from, int to, Offset& offset, In& in) : first(from) {
    for (int i = from; i <= to; ++i) {
      Pixel px{};
      px.nearest = std::numeric_limits<float>::infinity();
      px.farthest = 0.0f;
      for (int k = 0; k < 4; ++k) {
        const float s = SampleAt(i, k);
        px.offset[k] = std::abs(offset(s));
        px.in[k] = in(s);
        if (!px.in[k]) continue;
        ++px.count;
        px.nearest = std::min(px.nearest, px.offset[k]);
        px.farthest = std::max(px.farthest, px.offset[k]);
      }
      pixels.push_back(px);
    }
  }
  const Pixel& at(int i) const { return pixels[static_cast<std::size_t>(i - first)]; }
};

// Fills shapes whose test splits by axis: a sample is inside when inX and inY pass and the length
// of its two offsets is at most the radius. Offsets and tests are worked out once per column and
// row, so a 100 x 100 area needs 800 one-axis samples instead of 160,000 full ones.
template <class OffsetX, class OffsetY, class InX, class InY>
void SpritePainter::FillRound(const Rect& bounds, const Color& c, float radius, OffsetX&& offsetX,
                              OffsetY&& offsetY, InX&& inX, InY&& inY) {
  // Clipped to the picture, with both ends included. Rounding outwards may add a border pixel,
  // which the sample tests then leave empty.
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.xMin())));
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.yMin())));
  const int x1 = std::min(m_Width - 1, static_cast<int>(std::ceil(bounds.xMax())));
  const int y1 = std::min(m_Height - 1, static_cast<int>(std::ceil(bounds.yMax())));
  if (x1 < x0 || y1 < y0) return;
  const Axis columns(x0, x1, offsetX, inX), rows(y0, y1, offsetY, inY);
  // The same length as Fill's test works out: the offsets' signs do not change their squares.
  auto within = [radius](float dx, float dy) { return glm::length(Vector2{dx, dy}) <= radius; };
  for (int y = y0; y <= y1; ++y) {
    const Axis::Pixel& row = rows.at(y);
    if (row.count == 0) continue;
    for (int x = x0; x <= x1; ++x) {
      const Axis::Pixel& column = columns.at(x);
      // If even the nearest passing offsets lie beyond the radius, no sample of the pixel can hit.
      if (column.count == 0 || !within(column.nearest, row.nearest)) continue;
      int hits = 0;
      // If the farthest passing offsets are within the radius, so is every passing pair, and a
      // product replaces the 16 tests: 4 columns by 3 rows gives 12 hits, a coverage of 0.75.
      if (within(column.farthest, row.farthest)) {
        hits = column.count * row.count;
      } else {
        // Only pixels crossed by the rounded edge get here and have their samples tested pair by
        // pair.
        for (int sy = 0; sy < 4; ++sy) {
          if (!row.in[sy]) continue;
          for (int sx = 0; sx < 4; ++sx) hits += column.in[sx] && within(column.offset[sx], row.offset[sy]);
        }
      }
      if (hits > 0) Blend(x, y, c, static_cast<float>(hits) / 16.0f);
    }
  }
}

// The offsets are distances from the centre, so the radius test alone decides and neither axis
// needs a box test.
void SpritePainter::FillCircle(Vector2 centre, float radius, const Color& c) {
  auto any = [](float) { return true; };
  FillRound(
      Rect(centre.x - radius, centre.y - radius, radius * 2, radius * 2), c, radius,
      [&](float x) { return x - centre.x; }, [&](float y) { return y - centre.y; }, any, any);
}

void SpritePainter::FillRoundedRect(const Rect& r, float radius, const Color& c) {
  // At most half the shorter side, so that lo does not pass hi and the clamps below have a valid
  // range.
  radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
  // Inside the box, and within the radius of the box shrunk by it (the nearest point of which is
  // the sample clamped into it).
  const Vector2 lo = r.min() + Vector2(radius), hi = r.max() - Vector2(radius);
  // For a 10 x 10 box at the origin with radius 3, lo is 3 and hi is 7. A sample at x = 5 has
  // offset 0 and one at x = 1 has -2. So (1, 1) is inside at length 2.83, while (0.5, 0.5) is cut
  // off at 3.54.
  FillRound(
      r, c, radius, [&](float x) { return x - glm::clamp(x, lo.x, hi.x); },
      [&](float y) { return y - glm::clamp(y, lo.y, hi.y); },
      [&](float x) { return x >= r.x && x <= r.x + r.width; },
      [&](float y) { return y >= r.y && y <= r.y + r.height; });
}

void SpritePainter::FillPolygon(const std::vector<Vector2>& pts, const Color& c) {
  if (pts.size() < 3) return;
  Vector2 lo = pts[0], hi = pts[0];
  for (auto& p : pts) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Even-odd rule: any simple polygon, convex or not. A sample is inside when it lies left of an
  // odd number of the places where its row of samples crosses an edge, which are worked out once
  // per row of samples (the same sum for every sample of it) instead of once per sample.
  const Rect bounds = Rect::MinMax(lo, hi);
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.xMin())));
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.yMin())));
  const int x1 = std::min(m_Width - 1, static_cast<int>(std::ceil(bounds.xMax())));
  const int y1 = std::min(m_Height - 1, static_cast<int>(std::ceil(bounds.yMax())));
  if (x1 < x0 || y1 < y0) return;
  // Samples inside the polygon for each pixel of the current row, 0 to 16.
  std::vector<int> hits(static_cast<std::size_t>(x1 - x0 + 1));
  std::vector<float> crossings;
  for (int y = y0; y <= y1; ++y) {
    std::fill(hits.begin(), hits.end(), 0);
    for (int sy = 0; sy < 4; ++sy) {
      const float py = SampleAt(y, sy);
      crossings.clear();
      // j trails i by one and starts at the last point, which closes the outline.
      for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // One end must be above the sample row and the other on or below it. A corner where the
        // outline passes through the row thus counts once, and a horizontal edge never counts,
        // which also keeps the divisor from being zero. The edge (0, 0) to (4, 8) crosses y = 2 at
        // x = 1.
        if ((pts[i].y > py) != (pts[j].y > py))
          crossings.push_back((pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x);
      }
      if (crossings.empty()) continue;
      for (int x = x0; x <= x1; ++x) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = SampleAt(x, sx);
          int left = 0;
          // With crossings at 2 and 6, a sample at 4 has one to its right and is inside; one at 1
          // has two and one at 7 has none, so both are outside.
          for (float cross : crossings) left += px < cross ? 1 : 0;
          hits[static_cast<std::size_t>(x - x0)] += left & 1;
        }
      }
    }
    for (int x = x0; x <= x1; ++x) {
      const int n = hits[static_cast<std::size_t>(x - x0)];
      // Blended once with the pixel's whole coverage; blending sample by sample would build up a
      // different alpha.
      if (n > 0) Blend(x, y, c, static_cast<float>(n) / 16.0f);
    }
  }
}

// Fills every point within half the thickness of the segment, which gives round ends. The bounds
// are widened by the same amount so that the ends are not cut off.
void SpritePainter::Line(Vector2 a, Vector2 b, float thickness, const Color& c) {
  const float r = thickness * 0.5f;
  Fill(Rect::MinMax(glm::min(a, b) - Vector2(r), glm::max(a, b) + Vector2(r)), c, [&](Vector2 p) {
    Vector2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // The position along the segment of the point nearest to p, held between its ends. With a
    // equal to b it is 0, which draws a dot.
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t)) <= r;
  });
}

// Coordinates outside the picture read the nearest edge pixel.
Color SpritePainter::Pixel(int x, int y) const {
  x = std::clamp(x, 0, m_Width - 1);
  y = std::clamp(y, 0, m_Height - 1);
  const float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::shared_ptr<Texture> SpritePainter::ToTexture(std::string name) const {
  std::vector<std::uint8_t> rgba(m_Pixels.size());
  for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
    // Clamped to 0..1 (NaN to 0), then to the nearest step, halves up: std::lround without its
    // call per channel.
    const float x = m_Pixels[i];
    const float v = (x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f) * 255.0f;
    const int step = static_cast<int>(v);
    // For 0.5, v is 127.5 and step is 127, so the remainder of 0.5 rounds it up to 128.
    rgba[i] = static_cast<std::uint8_t>(step + (v - static_cast<float>(step) >= 0.5f ? 1 : 0));
  }
  auto t = std::make_shared<Texture>(m_Width, m_Height, std::move(rgba), std::move(name));
  // Keeps filtering at the border from mixing in pixels of the opposite edge.
  t->SetWrap(TextureWrap::Clamp);
  return t;
}

SpritePtr SpritePainter::ToSprite(std::string name, Vector4 border) const {
  // The empty rect makes the sprite cover the whole texture.
  return Sprite::Create(ToTexture(name), {}, border, name);
}

namespace Sprites {

namespace {
// Created on first use, so it is ready even for a call made during static initialisation. The
// transparent comparison lets Get and Has search by string_view without building a string.
std::map<std::string, SpritePtr, std::less<>>& Registry() {
  static std::map<std::string, SpritePtr, std::less<>> r;
  return r;
}

// Runs make only the first time a key is asked for and shares that sprite afterwards. The map is
// static inside a template, so each type of make has its own; it holds its sprites until the
// program ends.
template <class Make>
SpritePtr Cached(const std::string& key, Make&& make) {
  static std::map<std::string, SpritePtr> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  SpritePtr s = make();
  cache[key] = s;
  return s;
}
}  // namespace

SpritePtr White() {
  return Cached("white", [] {
    SpritePainter p(1, 1);
    p.Clear(Colors::white);
    return p.ToSprite("white");
  });
}

SpritePtr RoundedPanel(int radius) {
  // Clamped before the key is built, so radius 300 and radius 256 share one sprite.
  radius = std::clamp(radius, 1, 256);
  return Cached("panel" + std::to_string(radius), [radius] {
    // The 2 extra pixels leave a middle for nine-slice drawing to stretch: radius 8 gives a side
    // of 18 with borders of 8. They also keep the radius below half the side, so FillRoundedRect
    // does not reduce it.
    const int side = radius * 2 + 2;
    SpritePainter p(side, side);
    p.FillRoundedRect({0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side)},
                      static_cast<float>(radius), Colors::white);
    const float b = static_cast<float>(radius);
    return p.ToSprite("panel" + std::to_string(radius), {b, b, b, b});
  });
}

SpritePtr Circle(int diameter) {
  diameter = std::clamp(diameter, 2, 1024);
  return Cached("circle" + std::to_string(diameter), [diameter] {
    SpritePainter p(diameter, diameter);
    // Half the diameter serves as both centre and radius, so the circle touches all four sides.
    const float r = static_cast<float>(diameter) * 0.5f;
    p.FillCircle({r, r}, r, Colors::white);
    return p.ToSprite("circle" + std::to_string(diameter));
  });
}

SpritePtr Checkmark(int size) {
  size = std::clamp(size, 8, 1024);
  return Cached("check" + std::to_string(size), [size] {
    SpritePainter p(size, size);
    const float s = static_cast<float>(size);
    const float w = s * 0.16f;
    // The strokes share the point (0.42, 0.26) of the size, where their round ends form a joint
    // without a gap. At size 100 they run from (18, 52) through (42, 26) to (84, 78), 16 thick.
    p.Line({s * 0.18f, s * 0.52f}, {s * 0.42f, s * 0.26f}, w, Colors::white);
    p.Line({s * 0.42f, s * 0.26f}, {s * 0.84f, s * 0.78f}, w, Colors::white);
    return p.ToSprite("check" + std::to_string(size));
  });
}

// Not cached: each call loads the file again. An exception from loading is logged and becomes
// nullptr, so callers must check the result.
SpritePtr Load(const std::string& path, Vector4 border) {
  try {
    auto texture = Texture::FromFile(path);
    return Sprite::Create(texture, {}, border, texture->name());
  } catch (const std::exception& e) {
    Log::Error(std::string("Sprites: ") + e.what());
    return nullptr;
  }
}

// A name already in use gets the new sprite; holders of the old one keep it alive through their
// own pointers.
void Register(std::string name, SpritePtr sprite) { Registry()[std::move(name)] = std::move(sprite); }

// A missing name is logged as an error, so use Has to ask quietly. Stock shapes such as White are
// found here only if someone registered them.
SpritePtr Get(std::string_view name) {
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    Log::Error("Sprites: no sprite named '" + std::string(name) + "'.");
    return nullptr;
  }
  return it->second;
}

// Tests the name only: one registered with a null sprite counts as present, and Get returns that
// null without logging.
bool Has(std::string_view name) { return Registry().count(name) > 0; }

}  // namespace Sprites

}  // namespace engine
