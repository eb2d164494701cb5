#pragma once
// The pieces scene builders make things from: the look's palette as shared materials, visual parts
// (a primitive mesh on its own child object, no collider), static colliders with a terrain tag,
// and the few meshes the primitives lack (a wedge for ramps). Every part is made from primitives;
// nothing is loaded.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "scenes/Look.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

namespace scenes {

// The look's palette as materials: one shared material per colour name, made on first use.
class Palette {
 public:
  explicit Palette(const Look& look) : m_Look(look) {}
  // Throws std::out_of_range naming a colour the look does not have.
  engine::Color color(std::string_view name) const { return m_Look.color(name); }
  const std::shared_ptr<engine::Material>& material(std::string_view name);
  // A material of its own (not shared) in a colour of the palette, textured.
  std::shared_ptr<engine::Material> textured(std::string_view name,
                                             std::shared_ptr<const engine::Texture> texture,
                                             const engine::Vector2& scale);
  // A plain material of any colour, shared by colour.
  const std::shared_ptr<engine::Material>& material(const engine::Color& color);

 private:
  const Look& m_Look;
  std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> m_Named;
  std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> m_ByColor;
};

// A wedge: the triangle (z 0, y 0), (z 1, y 0), (z 1, y 1) in x from -0.5 to 0.5; scaled, it fills
// the space under a ramp.
std::shared_ptr<const engine::Mesh> WedgeMesh();

struct PartPose {
  engine::Vector3 position{0.0f};  // local, against the parent
  engine::Vector3 scale{1.0f};
  engine::Vector3 euler{0.0f};
};

// A visual part: a child object with a mesh renderer, on `layer`, no collider.
engine::GameObject& Part(engine::World& world, engine::Transform& parent, std::string name,
                         std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                         const PartPose& pose, int layer);

// A static box collider object tagged `tag` at a world pose (parented to `parent`, which stands at
// the origin): its centre at `center`, `size` its full edges. The object itself is unscaled, so
// children keep their own sizes.
engine::GameObject& SolidBox(engine::World& world, engine::Transform& parent, std::string name,
                             std::string_view tag, const engine::Vector3& center, const engine::Vector3& size,
                             const engine::Quaternion& rotation = engine::kIdentity, bool trigger = false);

}  // namespace scenes
