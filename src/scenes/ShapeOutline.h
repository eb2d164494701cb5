#pragma once
// The box around a racer's shape models in the world and its outline on screen, for what keeps
// clear of a racer as the camera sees it (the name tags, the fade of a racer near the camera).

#include <optional>

#include "graphics/Mesh.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace scenes {

// The world box around the models of `shape` (its active, enabled mesh renderers); a part standing
// more than `tallest` above the shape's origin (a wheel not yet put in place, for the frame its
// shape comes in) is left out. None when nothing of it shows.
std::optional<engine::Bounds> ModelBounds(const engine::GameObject& shape, float tallest = 10.0f);

// The screen box (pixels) around the corners of `box` that lie in front of the camera.
struct ScreenBox {
  bool seen = false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
ScreenBox OnScreen(const engine::Camera& camera, const engine::Bounds& box);

}  // namespace scenes
