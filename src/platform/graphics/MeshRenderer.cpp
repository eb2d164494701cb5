/*
 * Ties a shared mesh and a material to an object's transform and registers the renderer with the
 * world's Graphics when it goes live.
 */
#include "graphics/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "graphics/Graphics.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
    : m_Mesh(std::move(mesh)), m_Material(std::move(material)) {}

Bounds MeshRenderer::bounds() const {
  if (!m_Mesh) {
    Vector3 p = transform().position();
    return {p, p};
  }
  return m_Mesh->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnBecameLive() {
  // Going live again must not register the same renderer twice.
  if (m_Registered) return;
  m_Registered = true;
  Graphics::Of(world()).Register(*this);
}

GameObject& CreatePrimitive(World& world, PrimitiveType type, std::string name, const Color& color,
                            Transform* parent) {
  GameObject& go = world.CreateObject(std::move(name), parent);
  // The mesh is shared by all primitives of this type, while the material is new, so recolouring
  // one object leaves others alone.
  go.AddComponent<MeshRenderer>(Mesh::Primitive(type), Material::Create(color));
  return go;
}

}  // namespace engine
