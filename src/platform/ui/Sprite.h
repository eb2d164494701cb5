#pragma once
// A sprite: a region of a texture (in texture pixels, origin bottom-left), with optional borders
// for nine-slice drawing (left, bottom, right, top, in pixels). Sprites are immutable and shared.

#include <memory>
#include <string>

#include "engine/Math.h"
#include "graphics/Texture.h"
#include "ui/Rect.h"

namespace engine {

class Sprite {
 public:
  // The whole texture when `rect` is empty. Returns nullptr (and logs) for a missing texture or a
  // region outside it.
  static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect = {},
                                              Vector4 border = Vector4(0.0f), std::string name = {},
                                              float pixelsPerUnit = 100.0f);

  const std::string& name() const { return m_Name; }
  const std::shared_ptr<const Texture>& texture() const { return m_Texture; }
  const Rect& rect() const { return m_Rect; }
  // Left, bottom, right, top, in pixels.
  Vector4 border() const { return m_Border; }
  float pixelsPerUnit() const { return m_PixelsPerUnit; }
  // The region in texture coordinates (0 to 1).
  Rect uvRect() const;

  Sprite(std::shared_ptr<const Texture> texture, Rect rect, Vector4 border, std::string name, float ppu);

 private:
  std::shared_ptr<const Texture> m_Texture;
  Rect m_Rect;
  Vector4 m_Border;
  std::string m_Name;
  float m_PixelsPerUnit;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
