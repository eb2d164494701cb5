#pragma once
// Draws a mesh with a material at its object's transform, while the object is active in the
// hierarchy and the renderer is enabled. A renderer without a mesh draws nothing; one without a
// material draws in plain lit white.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"

namespace engine {

class GameObject;
class Transform;
class World;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material);

  const std::shared_ptr<const Mesh>& mesh() const { return m_Mesh; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { m_Mesh = std::move(mesh); }
  const std::shared_ptr<Material>& material() const { return m_Material; }
  void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }

  // The mesh's box in world space (an empty box at the object's position without a mesh).
  Bounds bounds() const;

 protected:
  void OnBecameLive() override;

 private:
  std::shared_ptr<const Mesh> m_Mesh;
  std::shared_ptr<Material> m_Material;
  bool m_Registered = false;
};

// A new object `name` (under `parent`, or a root) with a MeshRenderer showing the primitive in a new
// lit material of `color`. Colliders are the physics module's business and are not added.
GameObject& CreatePrimitive(World& world, PrimitiveType type, std::string name,
                            const Color& color = Colors::white, Transform* parent = nullptr);

}  // namespace engine
