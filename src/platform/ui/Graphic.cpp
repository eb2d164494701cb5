/*
 * Gives a UI element its colour, its material and a plain quad as mesh, and makes the stencil
 * variants that masking needs. materialForRendering picks the element's material or the shared
 * default and passes it through GetModifiedMaterial, which counts the masks above the element and
 * asks UiMaterials::Stencil for a cached variant.
 */
#include "ui/Graphic.h"

#include <map>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }
Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::Awake() { RectTransform::Of(gameObject()); }

float Graphic::groupAlpha() const { return CanvasGroup::AlphaFor(gameObject()); }

Color Graphic::drawColor() const {
  Color c = color * m_Tint;
  // The alphas multiply: 0.5 from the renderer inside a group at 0.5 leaves a quarter.
  c.a *= m_RendererAlpha * groupAlpha();
  return c;
}

// Starts at the parent, so the element's own mask is not counted. A mask on the root canvas itself
// still counts, as the walk stops after checking it.
int Graphic::stencilDepth() const {
  int depth = 0;
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* m = t->gameObject().GetComponent<Mask>(); m && m->MaskEnabled()) ++depth;
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) break;
  }
  return depth;
}

std::shared_ptr<Material> Graphic::GetModifiedMaterial(std::shared_ptr<Material> base) {
  auto* own = gameObject().GetComponent<Mask>();
  if (own && own->MaskEnabled()) return own->MaskMaterial(base);
  int depth = stencilDepth();
  if (depth <= 0) return base;
  // One bit per enclosing mask: depth 2 gives 3. Comparing under that same read mask ignores
  // higher bits, and Keep with a write mask of 0 leaves the stencil as the masks set it.
  int value = (1 << depth) - 1;
  return UiMaterials::Stencil(base, value, StencilOp::Keep, CompareFunction::Equal, value, 0, 15);
}

std::shared_ptr<Material> Graphic::materialForRendering() {
  return GetModifiedMaterial(material ? material : UiMaterials::Default());
}

void Graphic::PopulateMesh(UiMesh& mesh) const {
  mesh.AddQuad(rectTransform().rect(), Rect(0.0f, 0.0f, 1.0f, 1.0f), drawColor());
}

namespace UiMaterials {

std::shared_ptr<Material> Default() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create(Colors::white, "UI/Default");
    mat->SetShading(Shading::Unlit);
    mat->SetBlendMode(BlendMode::Transparent);
    mat->SetDoubleSided(true);
    return mat;
  }();
  return m;
}

std::shared_ptr<Material> Stencil(const std::shared_ptr<Material>& base, int ref, StencilOp op,
                                  CompareFunction comp, int readMask, int writeMask, int colorMask) {
  using Key = std::tuple<const Material*, int, int, int, int, int, int>;
  struct Entry {
    // Weak, so the cache doesn't keep the base alive and can tell when it is gone.
    std::weak_ptr<Material> base;
    std::shared_ptr<Material> variant;
  };
  static std::map<Key, Entry> cache;
  Key key{base.get(), ref, static_cast<int>(op), static_cast<int>(comp), readMask, writeMask, colorMask};
  auto it = cache.find(key);
  // A base freed and another made at the same address must not get the old variant.
  if (it != cache.end() && !it->second.base.expired()) return it->second.variant;
  auto variant = base->Clone();
  variant->SetName(base->name() + " (stencil)");
  variant->SetInt(kStencil, ref);
  variant->SetInt(kStencilOp, static_cast<int>(op));
  variant->SetInt(kStencilComp, static_cast<int>(comp));
  variant->SetInt(kStencilReadMask, readMask);
  variant->SetInt(kStencilWriteMask, writeMask);
  variant->SetInt(kColorMask, colorMask);
  // Also replaces an entry whose base has expired.
  cache[key] = {base, variant};
  return variant;
}

}  // namespace UiMaterials

}  // namespace engine
