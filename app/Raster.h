#pragma once
// A small CPU rasteriser for pictures drawn without a window or a GPU (the level preview): flat
// rectangles, polygons, thick lines, discs and text in the game's font, blended over an RGBA
// image. Coordinates are pixels, (0, 0) the top-left corner, y down. Polygons are filled by the
// even-odd rule with four samples a pixel down and across, so slopes and discs have soft edges.

#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "render/RgbaImage.h"
#include "ui/Font.h"

namespace app {

enum class TextAlign { Left, Center, Right };

class Raster {
 public:
  Raster(int width, int height, const engine::Color& background);

  int width() const { return m_Image.width; }
  int height() const { return m_Image.height; }
  const engine::RgbaImage& image() const { return m_Image; }

  void Rect(float x0, float y0, float x1, float y1, const engine::Color& color);
  void Polygon(const std::vector<engine::Vector2>& points, const engine::Color& color);
  void Line(engine::Vector2 a, engine::Vector2 b, float width, const engine::Color& color);
  void Disc(engine::Vector2 centre, float radius, const engine::Color& color);
  // `y` is the baseline; returns the width drawn. Without a font (none installed) draws nothing.
  float Text(float x, float y, std::string_view text, float size, const engine::Color& color,
             TextAlign align = TextAlign::Left);
  float TextWidth(std::string_view text, float size) const;

  // Blends `color` with `coverage` (0 to 1) into one pixel.
  void Blend(int x, int y, const engine::Color& color, float coverage = 1.0f);

 private:
  engine::RgbaImage m_Image;
  std::shared_ptr<const engine::Font> m_Font;
};

}  // namespace app
