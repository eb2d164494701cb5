#pragma once
// The box around a racer's shape models in the world and its outline on screen, for what keeps
// clear of a racer as the camera sees it (the name tags, the fade of a racer near the camera).

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Systems.h"
#include "graphics/Mesh.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class World;
}  // namespace engine

namespace scenes {

// The world box around the models of `shape` (its active, enabled mesh renderers); a part standing
// more than `tallest` above the shape's origin (a wheel not yet put in place, for the frame its
// shape comes in) is left out. None when nothing of it shows. Kept in the shape's world (ShapeBoxes).
std::optional<engine::Bounds> ModelBounds(const engine::GameObject& shape, float tallest = 10.0f);

// ModelBounds for one shape at a time. The mesh renderers below the shape are looked for once, and
// again only for another shape or once objects or components came, went or moved in the world (its
// structure version); which of them are active and enabled is read on every call, and a model's
// box in the world is worked out again only once it or a parent moved (Transform::worldVersion).
class ShapeModels {
 public:
  std::optional<engine::Bounds> Bounds(const engine::GameObject& shape, float tallest = 10.0f);

 private:
  const engine::GameObject* m_Shape = nullptr;
  std::uint64_t m_Structure = 0;
  struct Model {
    const engine::MeshRenderer* renderer;
    // Its box in the world as last worked out, from these.
    std::uint64_t worldVersion = 0;
    const engine::Mesh* mesh = nullptr;
    engine::Bounds local, world;
  };
  std::vector<Model> m_Models;  // inactive ones included, in walk order
};

// The shapes' boxes of one world, shared by all that ask: the name tags and the near-racer fade
// ask about the same shapes on every frame. Forgotten whenever objects are removed.
class ShapeBoxes : public engine::Subsystem {
 public:
  explicit ShapeBoxes(engine::World&) {}
  std::optional<engine::Bounds> Bounds(const engine::GameObject& shape, float tallest) {
    return m_Shapes[&shape].Bounds(shape, tallest);
  }
  void AfterRemoval() override { m_Shapes.clear(); }

 private:
  std::unordered_map<const engine::GameObject*, ShapeModels> m_Shapes;
};

// The screen box (pixels) around the corners of `box` that lie in front of the camera.
struct ScreenBox {
  bool seen = false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
ScreenBox OnScreen(const engine::Camera& camera, const engine::Bounds& box);

}  // namespace scenes
