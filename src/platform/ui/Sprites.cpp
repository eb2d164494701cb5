#include "ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "engine/Log.h"

namespace engine {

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

void SpritePainter::Blend(int x, int y, const Color& c, float coverage) {
  float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
  const float a = c.a * coverage;
  const float outA = a + p[3] * (1.0f - a);
  if (outA <= 0.0f) return;
  for (int k = 0; k < 3; ++k) {
    const float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
    p[k] = (src * a + p[k] * p[3] * (1.0f - a)) / outA;
  }
  p[3] = outA;
}

void SpritePainter::FillCircle(Vector2 centre, float radius, const Color& c) {
  Fill(Rect(centre.x - radius, centre.y - radius, radius * 2, radius * 2), c,
       [&](Vector2 p) { return glm::length(p - centre) <= radius; });
}

void SpritePainter::FillRoundedRect(const Rect& r, float radius, const Color& c) {
  radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
  Fill(r, c, [&](Vector2 p) {
    if (!r.Contains(p)) return false;
    Vector2 inner = glm::clamp(p, r.min() + Vector2(radius), r.max() - Vector2(radius));
    return glm::length(p - inner) <= radius;
  });
}

void SpritePainter::FillPolygon(const std::vector<Vector2>& pts, const Color& c) {
  if (pts.size() < 3) return;
  Vector2 lo = pts[0], hi = pts[0];
  for (auto& p : pts) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Even-odd rule: any simple polygon, convex or not.
  Fill(Rect::MinMax(lo, hi), c, [&](Vector2 p) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
          p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
        in = !in;
      }
    }
    return in;
  });
}

void SpritePainter::Line(Vector2 a, Vector2 b, float thickness, const Color& c) {
  const float r = thickness * 0.5f;
  Fill(Rect::MinMax(glm::min(a, b) - Vector2(r), glm::max(a, b) + Vector2(r)), c, [&](Vector2 p) {
    Vector2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t)) <= r;
  });
}

Color SpritePainter::Pixel(int x, int y) const {
  x = std::clamp(x, 0, m_Width - 1);
  y = std::clamp(y, 0, m_Height - 1);
  const float* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::shared_ptr<Texture> SpritePainter::ToTexture(std::string name) const {
  std::vector<std::uint8_t> rgba(m_Pixels.size());
  for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
    rgba[i] = static_cast<std::uint8_t>(std::lround(std::clamp(m_Pixels[i], 0.0f, 1.0f) * 255.0f));
  }
  auto t = std::make_shared<Texture>(m_Width, m_Height, std::move(rgba), std::move(name));
  t->SetWrap(TextureWrap::Clamp);
  return t;
}

SpritePtr SpritePainter::ToSprite(std::string name, Vector4 border) const {
  return Sprite::Create(ToTexture(name), {}, border, name);
}

namespace Sprites {

namespace {
std::map<std::string, SpritePtr, std::less<>>& Registry() {
  static std::map<std::string, SpritePtr, std::less<>> r;
  return r;
}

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
  radius = std::clamp(radius, 1, 256);
  return Cached("panel" + std::to_string(radius), [radius] {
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
    p.Line({s * 0.18f, s * 0.52f}, {s * 0.42f, s * 0.26f}, w, Colors::white);
    p.Line({s * 0.42f, s * 0.26f}, {s * 0.84f, s * 0.78f}, w, Colors::white);
    return p.ToSprite("check" + std::to_string(size));
  });
}

SpritePtr Load(const std::string& path, Vector4 border) {
  try {
    auto texture = Texture::FromFile(path);
    return Sprite::Create(texture, {}, border, texture->name());
  } catch (const std::exception& e) {
    Log::Error(std::string("Sprites: ") + e.what());
    return nullptr;
  }
}

void Register(std::string name, SpritePtr sprite) { Registry()[std::move(name)] = std::move(sprite); }

SpritePtr Get(std::string_view name) {
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    Log::Error("Sprites: no sprite named '" + std::string(name) + "'.");
    return nullptr;
  }
  return it->second;
}

bool Has(std::string_view name) { return Registry().count(name) > 0; }

}  // namespace Sprites

}  // namespace engine
