#pragma once
// The game's interface art, made at start-up (no image files needed) or loaded from PNG files we
// make ourselves under assets/. Generated shapes are white so an image's colour tints them; they
// are made once and shared.
//
//   image.sprite = Sprites::RoundedPanel();          // nine-sliced rounded panel
//   image.sprite = Sprites::Get("icon_jeep");        // a named sprite registered at start-up
//
// SpritePainter draws anti-aliased shapes (circles, rounded boxes, polygons, thick lines) into a
// texture, for icons and badges.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "ui/Sprite.h"

namespace engine {

class SpritePainter {
 public:
  SpritePainter(int width, int height);
  int width() const { return m_Width; }
  int height() const { return m_Height; }

  // Coordinates in pixels, origin bottom-left. Shapes are blended over what is there.
  void FillCircle(Vector2 centre, float radius, const Color& c);
  void FillRoundedRect(const Rect& r, float radius, const Color& c);
  void FillPolygon(const std::vector<Vector2>& points, const Color& c);
  void Line(Vector2 a, Vector2 b, float thickness, const Color& c);
  void Clear(const Color& c = Colors::clear);

  // Coverage of a pixel (0 to 1) comes from 4 x 4 samples of this test.
  template <class Inside>
  void Fill(const Rect& bounds, const Color& c, Inside&& inside);
  // The sample of pixel `pixel` at `k` (0 to 3) along one axis, as Fill takes it.
  static float SampleAt(int pixel, int k) {
    return static_cast<float>(pixel) + (static_cast<float>(k) + 0.5f) / 4.0f;
  }

  Color Pixel(int x, int y) const;
  std::shared_ptr<Texture> ToTexture(std::string name) const;
  SpritePtr ToSprite(std::string name, Vector4 border = Vector4(0.0f)) const;

 private:
  struct Axis;
  // Fill for a test of the form inX(p.x) && inY(p.y) && length({offsetX(p.x), offsetY(p.y)}) <=
  // radius (circles, rounded boxes), with the same samples and so the same pixels. The length
  // only grows with either offset's size, so a pixel whose farthest sample passes (or nearest
  // fails) needs no other sample tried: only pixels on the curved edge are sampled one by one.
  template <class OffsetX, class OffsetY, class InX, class InY>
  void FillRound(const Rect& bounds, const Color& c, float radius, OffsetX&& offsetX, OffsetY&& offsetY,
                 InX&& inX, InY&& inY);
  void Blend(int x, int y, const Color& c, float coverage);
  int m_Width;
  int m_Height;
  std::vector<float> m_Pixels;  // straight RGBA, row 0 at the bottom
};

namespace Sprites {
// One white pixel.
SpritePtr White();
// A white rounded rectangle, nine-sliced with the corner radius as its border.
SpritePtr RoundedPanel(int radius = 32);
SpritePtr Circle(int diameter = 64);
SpritePtr Checkmark(int size = 64);
// A PNG (or another format stb_image reads) as one sprite; nullptr and an error naming the file
// when it cannot be read.
SpritePtr Load(const std::string& path, Vector4 border = Vector4(0.0f));
// Named sprites, for designer data that names them. Get logs an error for an unknown name.
void Register(std::string name, SpritePtr sprite);
SpritePtr Get(std::string_view name);
bool Has(std::string_view name);
}  // namespace Sprites

template <class Inside>
void SpritePainter::Fill(const Rect& bounds, const Color& c, Inside&& inside) {
  const int x0 = std::max(0, static_cast<int>(std::floor(bounds.xMin())));
  const int y0 = std::max(0, static_cast<int>(std::floor(bounds.yMin())));
  const int x1 = std::min(m_Width - 1, static_cast<int>(std::ceil(bounds.xMax())));
  const int y1 = std::min(m_Height - 1, static_cast<int>(std::ceil(bounds.yMax())));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          hits += inside(Vector2{SampleAt(x, sx), SampleAt(y, sy)}) ? 1 : 0;
        }
      }
      if (hits > 0) Blend(x, y, c, static_cast<float>(hits) / 16.0f);
    }
  }
}

}  // namespace engine
