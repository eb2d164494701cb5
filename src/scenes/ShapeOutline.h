#pragma once
// The box around a racer's shape models in the world and its outline on screen, for what keeps
// clear of a racer as the camera sees it (the name tags, the fade of a racer near the camera).

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/Mesh.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace scenes {

// The world box around the models of a shape (its active, enabled mesh renderers); a part standing
// more than `tallest` above the shape's origin (a wheel not yet put in place, for the frame its
// shape comes in) is left out. None when nothing of it shows.
// Asked about on every frame, so the mesh renderers below the shape are looked for once, and again
// only for another shape or once objects or components came, went or moved in the world (its
// structure version); which of them are active and enabled is read on every call.
class ShapeModels {
 public:
  std::optional<engine::Bounds> Bounds(const engine::GameObject& shape, float tallest = 10.0f);

 private:
  const engine::GameObject* m_Shape = nullptr;
  std::uint64_t m_Structure = 0;
  std::vector<const engine::MeshRenderer*> m_Renderers;  // inactive ones included, in walk order
};

// The screen box (pixels) around the corners of `box` that lie in front of the camera.
struct ScreenBox {
  bool seen = false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
ScreenBox OnScreen(const engine::Camera& camera, const engine::Bounds& box);

}  // namespace scenes
