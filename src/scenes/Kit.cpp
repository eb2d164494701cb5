/*
 * Supplies the building blocks of a scene: materials cached per palette, one ramp mesh, and
 * functions that hang objects under a parent. What is seen and what is collided with are made
 * separately: Part gives an object a renderer but no collider, SolidBox a collider but no
 * renderer. Meshes and materials are shared pointers, so many parts can use the same one, and
 * changing a shared material changes each part that holds it.
 */
#include "scenes/Kit.h"

#include "graphics/MeshRenderer.h"
#include "physics/Collider.h"

namespace scenes {

using namespace engine;

const std::shared_ptr<Material>& Palette::material(std::string_view name) {
  auto it = m_Named.find(name);
  if (it != m_Named.end()) return it->second;
  // An unknown name throws here, before anything is stored, so the cache never holds an entry for
  // it.
  auto m = Material::Create(color(name), std::string(name));
  // Map nodes don't move, so the returned reference stays valid while later colours are added, for
  // as long as the palette lives.
  return m_Named.emplace(std::string(name), std::move(m)).first->second;
}

const std::shared_ptr<Material>& Palette::material(const Color& c) {
  // The hex text is the key, so colours that print alike share the first one's material. Named
  // materials sit in the other map and are not reused here.
  const std::string key = c.ToHex();
  auto it = m_ByColor.find(key);
  if (it != m_ByColor.end()) return it->second;
  return m_ByColor.emplace(key, Material::Create(c, key)).first->second;
}

std::shared_ptr<Material> Palette::textured(std::string_view name, std::shared_ptr<const Texture> texture,
                                            const Vector2& scale) {
  // White leaves the texture untinted; the name is only a label and is not looked up.
  auto m = Material::Create(Colors::white, std::string(name));
  m->SetMainTexture(std::move(texture));
  m->SetMainTextureScale(scale);
  return m;
}

std::shared_ptr<const Mesh> WedgeMesh() {
  static const std::shared_ptr<const Mesh> wedge = [] {
    // Corners of the triangle in (z, y), extruded to x = -0.5 and 0.5; faceted (no normals given
    // would share corners), so every face gets its own corners and normal.
    const Vector3 a0{-0.5f, 0, 0}, b0{-0.5f, 0, 1}, c0{-0.5f, 1, 1};
    const Vector3 a1{0.5f, 0, 0}, b1{0.5f, 0, 1}, c1{0.5f, 1, 1};
    std::vector<Mesh::Vertex> v;
    std::vector<std::uint32_t> idx;
    auto face = [&](std::initializer_list<Vector3> corners) {
      const std::vector<Vector3> p(corners);
      // The first three corners set the normal, so list them counter-clockwise as seen from
      // outside: a1, c1, b1 gives +x.
      const Vector3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
      const auto base = static_cast<std::uint32_t>(v.size());
      for (const Vector3& q : p) v.push_back({q, n, {q.z, q.y}, Colors::white});
      // A fan from the first corner: four corners give triangles 0-1-2 and 0-2-3, offset by base.
      for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        idx.insert(idx.end(),
                   {base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i + 1)});
      }
    };
    face({a1, c1, b1});      // right side (+x)
    face({a0, b0, c0});      // left side (-x)
    face({a0, a1, b1, b0});  // bottom
    face({b0, b1, c1, c0});  // back end (z = 1)
    face({a0, c0, c1, a1});  // the slope
    return Mesh::Create("Wedge", std::move(v), std::move(idx));
  }();
  return wedge;
}

GameObject& Part(World& world, Transform& parent, std::string name, std::shared_ptr<const Mesh> mesh,
                 std::shared_ptr<Material> material, const PartPose& pose, int layer) {
  GameObject& go = world.CreateObject(std::move(name), &parent);
  go.SetLayer(layer);
  go.transform().SetLocalPosition(pose.position);
  go.transform().SetLocalEulerAngles(pose.euler);
  go.transform().SetLocalScale(pose.scale);
  go.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return go;
}

GameObject& SolidBox(World& world, Transform& parent, std::string name, std::string_view tag,
                     const Vector3& center, const Vector3& size, const Quaternion& rotation, bool trigger) {
  GameObject& go = world.CreateObject(std::move(name), &parent);
  go.SetTag(std::string(tag));
  // World space, unlike Part's local pose.
  go.transform().SetPosition(center);
  go.transform().SetRotation(rotation);
  auto& box = go.AddComponent<BoxCollider>(size);
  box.SetTrigger(trigger);
  return go;
}

}  // namespace scenes
