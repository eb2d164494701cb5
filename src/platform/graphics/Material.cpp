/*
 * Stores a material's values in small lists searched by property name. Setters overwrite the entry
 * with a matching name or append one, so a name occurs at most once in each list, and getters fall
 * back to a default when nothing matches. Texture, offset and scale share one slot, reached for
 * writing through Slot and for reading through FindTextureSlot. The colour "_Color" lives outside
 * the lists, in m_Color.
 */
#include "graphics/Material.h"

#include <algorithm>

namespace engine {

namespace {
// A linear search that returns end() when nothing matches. V deduces as const in the const
// getters, so one template serves both readers and writers.
template <class V>
auto FindNamed(V& list, std::string_view property) {
  return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.property == property; });
}
}  // namespace

Material::Material(const Color& color, std::string name) : m_Name(std::move(name)), m_Color(color) {}

std::shared_ptr<Material> Material::Create(const Color& color, std::string name) {
  return std::make_shared<Material>(color, std::move(name));
}

// Copies field by field, so a new member must be added here too or clones will silently get its
// default. Texture slots are copied but still point to the same textures.
std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>();
  copy->m_Name = m_Name;
  copy->m_Color = m_Color;
  copy->m_Textures = m_Textures;
  copy->m_Ints = m_Ints;
  copy->m_Floats = m_Floats;
  copy->m_Colors = m_Colors;
  copy->m_Shading = m_Shading;
  copy->m_Blend = m_Blend;
  copy->m_DoubleSided = m_DoubleSided;
  copy->m_RenderQueue = m_RenderQueue;
  return copy;
}

// "_Color" is caught before the search, so it never gets an entry in m_Colors that could disagree
// with color().
void Material::SetColor(std::string_view property, const Color& c) {
  if (property == "_Color") {
    m_Color = c;
    return;
  }
  auto it = FindNamed(m_Colors, property);
  if (it != m_Colors.end()) {
    it->value = c;
  } else {
    m_Colors.push_back({std::string(property), c});
  }
}

Color Material::GetColor(std::string_view property) const {
  if (property == "_Color") return m_Color;
  auto it = FindNamed(m_Colors, property);
  return it != m_Colors.end() ? it->value : Colors::white;
}

// Finds or creates the slot. The reference lasts only until the next slot is added, because the
// vector may move its elements.
Material::TextureSlot& Material::Slot(std::string_view property) {
  auto it = FindNamed(m_Textures, property);
  if (it != m_Textures.end()) return *it;
  // Keeps "_MainTex" in front whatever the order of calls: setting "_Detail" and then "_MainTex"
  // leaves "_MainTex", "_Detail".
  if (property == kMainTex) {
    m_Textures.insert(m_Textures.begin(), TextureSlot{std::string(property), nullptr});
    return m_Textures.front();
  }
  m_Textures.push_back(TextureSlot{std::string(property), nullptr});
  return m_Textures.back();
}

const Material::TextureSlot* Material::FindTextureSlot(std::string_view property) const {
  auto it = FindNamed(m_Textures, property);
  return it != m_Textures.end() ? &*it : nullptr;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
  Slot(property).texture = std::move(texture);
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view property) const {
  const TextureSlot* s = FindTextureSlot(property);
  return s ? s->texture : nullptr;
}

// May create a slot with a null texture, so offset, scale and texture can be set in any order.
void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
  Slot(property).offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  const TextureSlot* s = FindTextureSlot(property);
  return s ? s->offset : Vector2{0.0f};
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
  Slot(property).scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  const TextureSlot* s = FindTextureSlot(property);
  return s ? s->scale : Vector2{1.0f};
}

void Material::SetInt(std::string_view property, int value) {
  auto it = FindNamed(m_Ints, property);
  if (it != m_Ints.end()) {
    it->value = value;
  } else {
    m_Ints.push_back({std::string(property), value});
  }
}

// Reads only the integer list: a value stored with SetFloat under the same name is not seen and
// gives 0 here.
int Material::GetInt(std::string_view property) const {
  auto it = FindNamed(m_Ints, property);
  return it != m_Ints.end() ? it->value : 0;
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = FindNamed(m_Floats, property);
  if (it != m_Floats.end()) {
    it->value = value;
  } else {
    m_Floats.push_back({std::string(property), value});
  }
}

float Material::GetFloat(std::string_view property) const {
  auto it = FindNamed(m_Floats, property);
  return it != m_Floats.end() ? it->value : 0.0f;
}

// A slot counts even when its texture is null, and "_Color" always counts because m_Color always
// has a value.
bool Material::HasProperty(std::string_view property) const {
  if (property == "_Color") return true;
  return FindNamed(m_Textures, property) != m_Textures.end() || FindNamed(m_Ints, property) != m_Ints.end() ||
         FindNamed(m_Floats, property) != m_Floats.end() || FindNamed(m_Colors, property) != m_Colors.end();
}

int Material::renderQueue() const {
  // An explicit 0 is a real queue; a negative value selects the default, which is 3000 for
  // additive materials as well as transparent ones.
  if (m_RenderQueue >= 0) return m_RenderQueue;
  return m_Blend == BlendMode::Opaque ? 2000 : 3000;
}

}  // namespace engine
