/*
 * Turns an image's rect, sprite and fill settings into coloured quads or a fan of triangles.
 * PopulateMesh works out the rect, texture rect and pixel scale first, then branches on the type;
 * a type that cannot be drawn as asked breaks out of the switch to one stretched quad. Filled
 * images go to the static AddFilled, which cuts a straight strip or takes a layout from RadialFor
 * and builds the swept polygon with Exit and At. No mesh is kept between calls, so the result
 * follows the current fields.
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) { m_FillAmount = std::clamp(amount, 0.0f, 1.0f); }

std::shared_ptr<const Texture> Image::mainTexture() const { return sprite ? sprite->texture() : nullptr; }

namespace {

constexpr float kDeg = 0.017453292519943295f;

// Cuts a part out of r by fractions of its size. Callers pass the same fractions for the rect and
// its texture rect, so the picture is cropped and not squeezed.
Rect Lerp(const Rect& r, float x0, float y0, float x1, float y1) {
  return {r.x + r.width * x0, r.y + r.height * y0, r.width * (x1 - x0), r.height * (y1 - y0)};
}

UiVertex At(const Rect& rect, const Rect& uv, Vector2 p, const Color& c) {
  return {{rect.x + rect.width * p.x, rect.y + rect.height * p.y, 0.0f},
          {uv.x + uv.width * p.x, uv.y + uv.height * p.y},
          c};
}

// Radial fill layout: the fill's centre (in rect fractions), the scale that makes each of its
// sub-quads a unit square, the box those span around the centre, the start angle when clockwise,
// and the full sweep.
struct Radial {
  Vector2 centre, scale, lo, hi;
  float startClockwise, total;
};

Radial RadialFor(FillMethod method, int origin) {
  // The % operator keeps the sign, so the second step brings negatives into 0 to 3 (-1 becomes 3)
  // and the table lookups stay in bounds.
  origin = ((origin % 4) + 4) % 4;
  const float o = static_cast<float>(origin);
  if (method == FillMethod::Radial90) {
    static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Vector2 c = corners[origin];
    Vector2 lo = {c.x > 0 ? -1.0f : 0.0f, c.y > 0 ? -1.0f : 0.0f};
    return {c, {1, 1}, lo, lo + Vector2(1.0f), 90.0f - 90.0f * o, 90.0f};
  }
  if (method == FillMethod::Radial180) {
    static const Vector2 centres[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    static const Vector2 los[4] = {{-1, 0}, {0, -1}, {-1, -1}, {-1, -1}};
    static const Vector2 his[4] = {{1, 1}, {1, 1}, {1, 0}, {0, 1}};
    Vector2 c = centres[origin];
    Vector2 s = (origin % 2 == 0) ? Vector2(0.5f, 1.0f) : Vector2(1.0f, 0.5f);
    return {c, s, los[origin], his[origin], 180.0f - 90.0f * o, 180.0f};
  }
  // Origins 0 to 3 start at -90, 0, 90 and 180 degrees: bottom, right, top, left.
  return {{0.5f, 0.5f}, {0.5f, 0.5f}, {-1, -1}, {1, 1}, -90.0f + 90.0f * o, 360.0f};
}

// Where the ray from the centre at `degrees` leaves the box.
Vector2 Exit(const Radial& r, float degrees) {
  // The angle is measured in the box, not in the rect, so 45 degrees in a full-circle fill meets
  // the corner (1, 1) however wide the rect is.
  Vector2 d{std::cos(degrees * kDeg), std::sin(degrees * kDeg)};
  float t = 1e9f;
  for (int i = 0; i < 2; ++i) {
    // A ray along one axis never reaches the other axis's sides. Without the skip, a cosine of
    // about -4e-8 at 90 degrees against a limit of 0 would give t = 0 and pull the point back to
    // the centre.
    if (std::abs(d[i]) < 1e-6f) continue;
    float limit = d[i] > 0.0f ? r.hi[i] : r.lo[i];
    t = std::min(t, limit / d[i]);
  }
  return d * t;
}

}  // namespace

void Image::AddFilled(UiMesh& mesh, const Rect& rect, const Rect& uv, const Color& c, FillMethod method,
                      int origin, bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    // An origin other than 1 fills from the left or bottom. With amount 0.25, origin 1 keeps the
    // fractions 0.75 to 1.
    const bool fromEnd = origin == 1;
    float a0 = fromEnd ? 1.0f - amount : 0.0f, a1 = fromEnd ? 1.0f : amount;
    if (method == FillMethod::Horizontal) {
      mesh.AddQuad(Lerp(rect, a0, 0, a1, 1), Lerp(uv, a0, 0, a1, 1), c);
    } else {
      mesh.AddQuad(Lerp(rect, 0, a0, 1, a1), Lerp(uv, 0, a0, 1, a1), c);
    }
    return;
  }
  if (amount >= 1.0f - 1e-6f) {
    mesh.AddQuad(rect, uv, c);
    return;
  }
  const Radial r = RadialFor(method, origin);
  const float dir = clockwise ? -1.0f : 1.0f;
  // Counterclockwise starts from the other end of the same range: a Radial90 fill from the bottom
  // left runs 90 to 0 clockwise and 0 to 90 counterclockwise.
  const float start = clockwise ? r.startClockwise : r.startClockwise - r.total;
  const float sweep = r.total * amount;
  // Box point to rect point: for Radial180 from the bottom, (-1, 1) becomes (0.5 - 0.5, 0 + 1),
  // the top-left corner.
  auto toRect = [&](Vector2 n) { return At(rect, uv, r.centre + n * r.scale, c); };

  std::vector<UiVertex> polygon{toRect({0.0f, 0.0f}), toRect(Exit(r, start))};
  // Box corners inside the swept range, in sweep order.
  std::vector<std::pair<float, Vector2>> corners;
  for (Vector2 k :
       {Vector2(r.lo.x, r.lo.y), Vector2(r.hi.x, r.lo.y), Vector2(r.hi.x, r.hi.y), Vector2(r.lo.x, r.hi.y)}) {
    // In a Radial90 fill one box corner is the centre itself; it has no angle and is already the
    // first point.
    if (glm::length(k) < 1e-6f) continue;
    float angle = std::atan2(k.y, k.x) / kDeg;
    // Degrees travelled from the start to this corner, brought into 0 to 360. For a half-full
    // clockwise Radial360 from the bottom (start -90, sweep 180), the left corners get 45 and 135
    // and are kept, the right ones get 225 and 315 and are dropped.
    float offset = std::fmod(dir * (angle - start), 360.0f);
    if (offset < 0.0f) offset += 360.0f;
    // Corners at either end of the sweep are left out, because Exit already supplies those points.
    if (offset > 1e-4f && offset < sweep - 1e-4f) corners.push_back({offset, k});
  }
  std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [offset, k] : corners) polygon.push_back(toRect(k));
  polygon.push_back(toRect(Exit(r, start + dir * sweep)));
  mesh.AddFan(polygon);
}

namespace {

// Shrinks one side of r to the sprite's aspect and shares the spare space by the pivot, so the
// pivot point stays in place. A 200 by 100 rect with a square sprite and pivot 0.5 becomes 100
// wide and moves right by 50.
Rect PreserveAspect(const Rect& r, const Sprite& s, Vector2 pivot) {
  const float spriteAspect = s.rect().width / s.rect().height;
  if (r.width <= 0.0f || r.height <= 0.0f) return r;
  const float rectAspect = r.width / r.height;
  Rect out = r;
  if (rectAspect > spriteAspect) {
    out.width = r.height * spriteAspect;
    out.x += (r.width - out.width) * pivot.x;
  } else {
    out.height = r.width / spriteAspect;
    out.y += (r.height - out.height) * pivot.y;
  }
  return out;
}

}  // namespace

void Image::PopulateMesh(UiMesh& mesh) const {
  const RectTransform& rt = rectTransform();
  Rect rect = rt.rect();
  const Color c = drawColor();
  const Rect uv = sprite ? sprite->uvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
  const Canvas* cv = canvas();
  // With 100 reference pixels per unit and a sprite of 50, one sprite pixel covers 2 canvas units.
  // A larger multiplier makes borders and tiles smaller; its lower bound avoids a division by
  // zero.
  const float refPpu = cv ? cv->referencePixelsPerUnit : 100.0f;
  // Canvas units per sprite pixel.
  const float unitsPerPixel =
      sprite ? refPpu / sprite->pixelsPerUnit() / std::max(pixelsPerUnitMultiplier, 1e-3f) : 1.0f;

  if (sprite && preserveAspect && (type == ImageType::Simple || type == ImageType::Filled)) {
    rect = PreserveAspect(rect, *sprite, rt.pivot());
  }

  switch (type) {
    case ImageType::Filled:
      AddFilled(mesh, rect, uv, c, fillMethod, fillOrigin, fillClockwise, m_FillAmount);
      return;
    case ImageType::Sliced: {
      if (!sprite || sprite->border() == Vector4(0.0f)) break;
      const Vector4 bpx = sprite->border();
      Vector4 b = bpx * unitsPerPixel;  // left, bottom, right, top in canvas units
      // A rect smaller than its borders shrinks them in proportion.
      if (b.x + b.z > rect.width && b.x + b.z > 0.0f) {
        // Borders of 20 and 20 in a rect 30 wide scale by 0.75 to 15 each; the middle column is
        // then empty and the loop below skips it.
        float k = rect.width / (b.x + b.z);
        b.x *= k;
        b.z *= k;
      }
      if (b.y + b.w > rect.height && b.y + b.w > 0.0f) {
        float k = rect.height / (b.y + b.w);
        b.y *= k;
        b.w *= k;
      }
      const float tw = static_cast<float>(sprite->texture()->width());
      const float th = static_cast<float>(sprite->texture()->height());
      const float xs[4] = {rect.xMin(), rect.xMin() + b.x, rect.xMax() - b.z, rect.xMax()};
      const float ys[4] = {rect.yMin(), rect.yMin() + b.y, rect.yMax() - b.w, rect.yMax()};
      // The texture cuts use the unshrunk borders in pixels, so a shrunk corner still shows its
      // whole border art. They are divided by the texture's size, not the sprite's, because uv is
      // a part of the whole texture.
      const float us[4] = {uv.xMin(), uv.xMin() + bpx.x / tw, uv.xMax() - bpx.z / tw, uv.xMax()};
      const float vs[4] = {uv.yMin(), uv.yMin() + bpx.y / th, uv.yMax() - bpx.w / th, uv.yMax()};
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
          if (x == 1 && y == 1 && !fillCenter) continue;
          if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) continue;
          mesh.AddQuad(Rect::MinMax({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}),
                       Rect::MinMax({us[x], vs[y]}, {us[x + 1], vs[y + 1]}), c);
        }
      }
      return;
    }
    case ImageType::Tiled: {
      if (!sprite) break;
      const float tileW = sprite->rect().width * unitsPerPixel;
      const float tileH = sprite->rect().height * unitsPerPixel;
      // A tile without size would never advance the loops below.
      if (tileW <= 0.0f || tileH <= 0.0f) break;
      // Enough tiles to cover the rect, at most a few thousand.
      if ((rect.width / tileW) * (rect.height / tileH) > 4096.0f) break;
      // The small margin stops rounding from adding a sliver of a tile at the far edge.
      for (float y = rect.yMin(); y < rect.yMax() - 1e-4f; y += tileH) {
        const float h = std::min(tileH, rect.yMax() - y);
        for (float x = rect.xMin(); x < rect.xMax() - 1e-4f; x += tileW) {
          const float w = std::min(tileW, rect.xMax() - x);
          // The last tile of a row or column is cropped in the texture as well: tiles 64 wide in a
          // rect of 150 give 64, 64 and 22, the last with 22/64 of the texture width.
          mesh.AddQuad({x, y, w, h}, {uv.x, uv.y, uv.width * (w / tileW), uv.height * (h / tileH)}, c);
        }
      }
      return;
    }
    case ImageType::Simple: break;
  }
  mesh.AddQuad(rect, uv, c);
}

}  // namespace engine
