#pragma once
// Clips everything below this object to the shape of its own graphic (which needs to be on the
// same object), by the stencil: the graphic writes its stencil bit, the graphics below draw only
// where it is set, and the mask clears it again after them. Pointer hits below count only inside
// the mask's rect. Masks nest up to eight deep.

#include <memory>

#include "engine/Component.h"
#include "graphics/Material.h"

namespace engine {

class Graphic;

class Mask : public Component {
 public:
  // Draw the mask's own graphic too, or only use its shape.
  bool showMaskGraphic = true;

  Graphic* graphic() const;
  // Active and with a graphic: it clips.
  bool MaskEnabled() const;
  // What the mask's graphic draws with (writes the stencil) and what it draws after the
  // children (clears it again).
  std::shared_ptr<Material> MaskMaterial(const std::shared_ptr<Material>& base) const;
  std::shared_ptr<Material> UnmaskMaterial(const std::shared_ptr<Material>& base) const;
};

}  // namespace engine
