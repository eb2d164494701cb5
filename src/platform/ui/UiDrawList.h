#pragma once
// What the renderer draws of the UI, built fresh when it asks (after the frame's game code):
// one entry per live root canvas in drawing order (screen-space canvases by sortingOrder, then
// creation; world-space canvases too, flagged), each a list of commands in hierarchy order.
//
// A command is a finished mesh (screen pixels with the origin at the bottom-left for
// screen-space canvases, world units for world-space ones), the texture to sample (nullptr:
// white) and the material, whose "_Stencil*" and "_ColorMask" properties the renderer applies:
// a mask's graphic writes the stencil, the graphics below test it, and a `maskPop` command
// redraws the mask's shape to clear it. The stencil buffer starts each canvas at 0.

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "ui/UiMesh.h"

namespace engine {

class Canvas;
class Graphic;
class World;

struct UiDrawCommand {
  const Graphic* graphic = nullptr;
  bool maskPop = false;
  UiMesh mesh;
  std::shared_ptr<const Texture> texture;
  std::shared_ptr<Material> material;
};

struct UiCanvasDraw {
  const Canvas* canvas = nullptr;
  bool worldSpace = false;
  std::vector<UiDrawCommand> commands;
};

struct UiDrawList {
  Vector2 screenSize{0.0f};
  std::vector<UiCanvasDraw> canvases;
};

UiDrawList BuildUiDrawList(World& world);

}  // namespace engine
