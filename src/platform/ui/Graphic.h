#pragma once
// Base of everything a canvas draws (images, texts). A graphic has a colour, may be a raycast
// target (it then takes the pointer and hides what lies under it), and draws with a material:
// its own, or the shared default UI material. Under a Mask the material drawn is a variant with
// the mask's stencil test; GetModifiedMaterial is the hook where a graphic may change that
// (a cut-out image turns the comparison to "not equal").
//
// The colour drawn is color × tint (set by a selectable's transition) with the alpha of every
// canvas group above and the renderer alpha (a toggle's checkmark fades with it).

#include <memory>

#include "engine/Component.h"
#include "graphics/Color.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "ui/UiMesh.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Colors::white;
  bool raycastTarget = true;
  // nullptr draws with UiMaterials::Default().
  std::shared_ptr<Material> material;

  RectTransform& rectTransform() const;
  Canvas* canvas() const;

  Color tint() const { return m_Tint; }
  void SetTint(const Color& c) { m_Tint = c; }
  float rendererAlpha() const { return m_RendererAlpha; }
  void SetRendererAlpha(float a) { m_RendererAlpha = a; }
  // Product of the alphas of the canvas groups on this object and above (up to one that ignores
  // its parents).
  float groupAlpha() const;
  Color drawColor() const;

  // The material this graphic draws with this frame.
  std::shared_ptr<Material> materialForRendering();
  // `base` is material or the default; the result goes to the renderer.
  virtual std::shared_ptr<Material> GetModifiedMaterial(std::shared_ptr<Material> base);
  // Number of enabled masks above this object (its own excluded): the stencil depth.
  int stencilDepth() const;

  virtual std::shared_ptr<const Texture> mainTexture() const { return nullptr; }
  // Geometry in the rect's local space (canvas units, pivot at the origin), colour drawColor().
  virtual void PopulateMesh(UiMesh& mesh) const;
  // A further test on a hit inside the rect (a filled image ignores its empty part). Default yes.
  virtual bool IsRaycastLocationValid(Vector2 screen) const { return true; }

  void Awake() override;

 private:
  Color m_Tint = Colors::white;
  float m_RendererAlpha = 1.0f;
};

// Shared materials of the UI: the default (unlit, alpha-blended) and its stencil variants.
namespace UiMaterials {
std::shared_ptr<Material> Default();
// Stencil property names the renderer reads.
inline constexpr const char* kStencil = "_Stencil";
inline constexpr const char* kStencilComp = "_StencilComp";
inline constexpr const char* kStencilOp = "_StencilOp";
inline constexpr const char* kStencilReadMask = "_StencilReadMask";
inline constexpr const char* kStencilWriteMask = "_StencilWriteMask";
inline constexpr const char* kColorMask = "_ColorMask";
// A variant of `base` with these stencil values (made once per base and values, then shared).
std::shared_ptr<Material> Stencil(const std::shared_ptr<Material>& base, int ref, StencilOp op,
                                  CompareFunction comp, int readMask, int writeMask, int colorMask);
}  // namespace UiMaterials

}  // namespace engine
