/*
 * Checks and completes a sprite's arguments in Create, so that uvRect can rely on a texture being
 * there. The constructor itself checks nothing.
 */
#include "ui/Sprite.h"

#include "engine/Log.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect rect, Vector4 border, std::string name, float ppu)
    : m_Texture(std::move(texture)),
      m_Rect(rect),
      m_Border(border),
      m_Name(std::move(name)),
      m_PixelsPerUnit(ppu) {}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect,
                                             Vector4 border, std::string name, float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite '" + name + "': no texture.");
    return nullptr;
  }
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  // An empty region becomes the whole texture before the bounds test, so that it passes.
  if (rect.width <= 0.0f || rect.height <= 0.0f) rect = {0.0f, 0.0f, w, h};
  if (rect.x < 0.0f || rect.y < 0.0f || rect.xMax() > w || rect.yMax() > h) {
    Log::Error("Sprite '" + name + "': region lies outside its " + std::to_string(texture->width()) + "x" +
               std::to_string(texture->height()) + " texture.");
    return nullptr;
  }
  // The name must be taken before the texture pointer is moved away below.
  if (name.empty()) name = texture->name();
  if (pixelsPerUnit <= 0.0f) pixelsPerUnit = 100.0f;
  // Negative borders are raised to zero.
  return std::make_shared<const Sprite>(std::move(texture), rect, glm::max(border, Vector4(0.0f)),
                                        std::move(name), pixelsPerUnit);
}

Rect Sprite::uvRect() const {
  const float w = static_cast<float>(m_Texture->width());
  const float h = static_cast<float>(m_Texture->height());
  // In a 256 pixel wide texture, a region at x 32 and 64 wide gives x 0.125 and width 0.25.
  return {m_Rect.x / w, m_Rect.y / h, m_Rect.width / w, m_Rect.height / h};
}

}  // namespace engine
