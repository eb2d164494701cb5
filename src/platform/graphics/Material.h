#pragma once
// How a surface is drawn: a colour, textures by property name (each with its own offset and
// scale), and named integer and float properties the renderer reads. Materials are shared and
// mutable (std::shared_ptr<Material>): every renderer holding one sees a change on its next frame.
// Clone() gives an independent copy.
//
// Property names the renderer reads:
//   "_MainTex"          the texture drawn (its offset and scale apply; white when unset)
//   "_Color"            the same as color()
//   "_StencilComp"      stencil comparison, a CompareFunction (0: no stencil test)
//   "_Stencil"          stencil reference value
//   "_StencilOp"        what a passing pixel does to the stencil, a StencilOp
//   "_StencilReadMask", "_StencilWriteMask" (255 when unset)
//   "_ColorMask"        15 draws colour, 0 draws only into the stencil (mask shapes)

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "graphics/Color.h"
#include "graphics/Texture.h"

namespace engine {

// The stencil comparison numbers.
enum class CompareFunction {
  Disabled = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};
enum class StencilOp {
  Keep = 0,
  Zero = 1,
  Replace = 2,
  IncrementSaturate = 3,
  DecrementSaturate = 4,
  Invert = 5,
  IncrementWrap = 6,
  DecrementWrap = 7
};

// Lit surfaces take the light, ambient and fog; unlit ones show their colour as it is.
enum class Shading { Lit, Unlit };
// Opaque writes depth; Transparent blends by alpha, drawn after every opaque surface, far to near;
// Additive adds its colour (sparks, glows).
enum class BlendMode { Opaque, Transparent, Additive };

inline constexpr std::string_view kMainTex = "_MainTex";

class Material {
 public:
  Material() = default;
  explicit Material(const Color& color, std::string name = {});
  static std::shared_ptr<Material> Create(const Color& color = Colors::white, std::string name = {});
  // An independent copy (same textures, same property values).
  std::shared_ptr<Material> Clone() const;

  const std::string& name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }

  Color color() const { return m_Color; }
  void SetColor(const Color& c) { m_Color = c; }
  // Named colours; "_Color" is color().
  void SetColor(std::string_view property, const Color& c);
  Color GetColor(std::string_view property) const;  // white when unset

  // Textures per property. A texture property that has only had an offset or scale set reads as
  // no texture.
  void SetTexture(std::string_view property, std::shared_ptr<const Texture> texture);
  std::shared_ptr<const Texture> GetTexture(std::string_view property) const;
  std::shared_ptr<const Texture> mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture(kMainTex, std::move(texture)); }
  void SetTextureOffset(std::string_view property, const Vector2& offset);
  Vector2 GetTextureOffset(std::string_view property) const;  // (0, 0) when unset
  void SetTextureScale(std::string_view property, const Vector2& scale);
  Vector2 GetTextureScale(std::string_view property) const;  // (1, 1) when unset
  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void SetMainTextureOffset(const Vector2& o) { SetTextureOffset(kMainTex, o); }
  Vector2 mainTextureScale() const { return GetTextureScale(kMainTex); }
  void SetMainTextureScale(const Vector2& s) { SetTextureScale(kMainTex, s); }

  // Integer and float properties; unset ones read as 0.
  void SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  // Whether any value (texture, offset, scale, colour, int or float) was set under this name.
  bool HasProperty(std::string_view property) const;

  Shading shading() const { return m_Shading; }
  void SetShading(Shading s) { m_Shading = s; }
  BlendMode blendMode() const { return m_Blend; }
  void SetBlendMode(BlendMode b) { m_Blend = b; }
  // Draws the back faces too (flat cards, leaves, banners).
  bool doubleSided() const { return m_DoubleSided; }
  void SetDoubleSided(bool on) { m_DoubleSided = on; }
  // Order between materials: lower first; 2000 opaque, 3000 transparent by default (-1).
  int renderQueue() const;
  void SetRenderQueue(int queue) { m_RenderQueue = queue; }

  struct TextureSlot {
    std::string property;
    std::shared_ptr<const Texture> texture;
    Vector2 offset{0.0f};
    Vector2 scale{1.0f};
  };
  // The texture slots, "_MainTex" first when it exists (the renderer reads this).
  const std::vector<TextureSlot>& textureSlots() const { return m_Textures; }
  const TextureSlot* FindTextureSlot(std::string_view property) const;

 private:
  TextureSlot& Slot(std::string_view property);
  template <class T>
  struct Named {
    std::string property;
    T value;
  };
  std::string m_Name;
  Color m_Color = Colors::white;
  std::vector<TextureSlot> m_Textures;
  std::vector<Named<int>> m_Ints;
  std::vector<Named<float>> m_Floats;
  std::vector<Named<Color>> m_Colors;
  Shading m_Shading = Shading::Lit;
  BlendMode m_Blend = BlendMode::Opaque;
  bool m_DoubleSided = false;
  int m_RenderQueue = -1;
};

}  // namespace engine
