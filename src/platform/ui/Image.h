#pragma once
// A picture on a canvas: a sprite (or plain colour without one), drawn simple, nine-sliced by the
// sprite's borders, tiled, or filled: fillAmount of it, cut horizontally, vertically or radially.
// Fill applies to type Filled only (other types draw whole).

#include "ui/Graphic.h"
#include "ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// fillOrigin values per method.
namespace FillOrigin {
enum Horizontal { Left = 0, Right = 1 };
enum Vertical { Bottom = 0, Top = 1 };
enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
}  // namespace FillOrigin

class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool fillCenter = true;  // sliced: draw the middle
  // Sliced and tiled: border and tile size scale (sprite pixels per canvas unit).
  float pixelsPerUnitMultiplier = 1.0f;

  float fillAmount() const { return m_FillAmount; }
  void SetFillAmount(float amount);  // clamped to [0, 1]

  std::shared_ptr<const Texture> mainTexture() const override;
  void PopulateMesh(UiMesh& mesh) const override;

  // The fill geometry alone, for a rect and texture rect (tests and other graphics use it).
  static void AddFilled(UiMesh& mesh, const Rect& rect, const Rect& uv, const Color& c, FillMethod method,
                        int origin, bool clockwise, float amount);

 private:
  float m_FillAmount = 1.0f;
};

}  // namespace engine
