#pragma once
// A shape asset of the asset-driven shape switcher: the shape's button picture and the name (or
// "a/b" path) of the child object that embodies it under the object that switches shapes. Both are
// designer data; nothing changes them at run time.

#include <memory>
#include <string>

#include "core/SO.h"

namespace engine {
class Sprite;
}

namespace Vorning {

class ShapeSO : public SO {
 public:
  std::shared_ptr<const engine::Sprite> m_shapeSprite;
  std::string m_shapeName;

  const std::shared_ptr<const engine::Sprite>& ShapeSprite() const { return m_shapeSprite; }
  const std::string& ShapeName() const { return m_shapeName; }
};

}  // namespace Vorning
