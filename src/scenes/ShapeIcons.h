#pragma once
// The shape buttons' icons: one bold silhouette per `Shapes` value, indexed by value (the reveal
// spins through the whole list, so the values without a shape object and None have one too).
// Painted once, white on transparent, so the button's icon image tints them; shared afterwards.
// Also the shapes' names as the game shows them to the player.

#include <string_view>
#include <vector>

#include "race/Shapes.h"
#include "ui/Sprite.h"

namespace scenes {

// Pixels per side of every icon.
inline constexpr int kShapeIconSize = 128;

// kShapeCount icons, entry v for the value v.
const std::vector<engine::SpritePtr>& ShapeIcons();
engine::SpritePtr ShapeIcon(Shapes shape);

// "runner", "car", "glider suit", "balloon", ...; "none" for None.
std::string_view ShapeLabel(Shapes shape);

}  // namespace scenes
