#pragma once
// The race screen of the shape-button and whole-race tests: three shape buttons on a canvas (each
// a background image with its icon as a child), the tick sound, one icon per shape value, and a
// level object offering three shapes. Built in one construction scope, so the buttons' and the
// level's OnEnable run together when it returns.

#include <array>
#include <vector>

#include "engine/World.h"
#include "race/Shapes.h"
#include "ui/Sprite.h"

class AIController;
class Level;
class PlayerController;
class VornButtons;

namespace race_test {

inline constexpr int kShapeIcons = 17;  // one icon per Shapes value

struct RaceScreen {
  VornButtons* buttons = nullptr;
  Level* level = nullptr;
  std::vector<engine::SpritePtr> icons;
  engine::SpritePtr selected;
  engine::SpritePtr notSelected;
};

// `icons` of them (0 for one per Shapes value).
RaceScreen BuildRaceScreen(engine::World& world, PlayerController& player,
                           const std::array<AIController*, 3>& ais, Shapes s1, Shapes s2, Shapes s3,
                           int icons = kShapeIcons, int levelIdx = 1);

}  // namespace race_test
