/*
 * Builds the two stencil materials of a mask, giving each nesting depth its own bit so that inner
 * masks leave the outer bits intact.
 */
#include "ui/Mask.h"

#include "engine/GameObject.h"
#include "ui/Graphic.h"

namespace engine {

Graphic* Mask::graphic() const { return gameObject().GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
  Graphic* g = graphic();
  return isActiveAndEnabled() && g && g->enabled();
}

namespace {
int DepthOf(const Mask& m) {
  Graphic* g = m.graphic();
  return g ? g->stencilDepth() : 0;
}
}  // namespace

std::shared_ptr<Material> Mask::MaskMaterial(const std::shared_ptr<Material>& base) const {
  const int depth = DepthOf(*this);
  const int colorMask = showMaskGraphic ? 15 : 0;
  // The outermost mask ignores and overwrites all eight bits, so older stencil values do not
  // matter.
  if (depth == 0) {
    return UiMaterials::Stencil(base, 1, StencilOp::Replace, CompareFunction::Always, 255, 255, colorMask);
  }
  // At depth 2 the bit is 4: the mask draws where the low bits equal 3 and writes 7.
  const int bit = 1 << depth;
  return UiMaterials::Stencil(base, bit | (bit - 1), StencilOp::Replace, CompareFunction::Equal, bit - 1,
                              bit | (bit - 1), colorMask);
}

std::shared_ptr<Material> Mask::UnmaskMaterial(const std::shared_ptr<Material>& base) const {
  const int depth = DepthOf(*this);
  if (depth == 0) return UiMaterials::Stencil(base, 1, StencilOp::Zero, CompareFunction::Always, 255, 255, 0);
  const int bit = 1 << depth;
  // At depth 2 this writes 3 over the bits of 7, clearing bit 4 and keeping the outer masks' bits.
  return UiMaterials::Stencil(base, bit - 1, StencilOp::Replace, CompareFunction::Equal, bit - 1,
                              bit | (bit - 1), 0);
}

}  // namespace engine
