#pragma once
// The level-selection screen, the scene "MainMenu": over the sky, a white card with a ribbon
// "LEVELS", one numbered rounded box per level of the game data (built from the level list, so a
// new level file brings its box), four to a row in a grid that scrolls by dragging beyond five
// rows (it opens on the row of the furthest level reached), each with its lock and its highlight
// (LevelSelection refreshes them whenever the screen opens; the highlight pulses), and a close
// cross that goes back to the game through "Splash". A box's tap calls
// LevelSelection.WatchAdToPlayThisLevel with its index: an unlocked level opens at once, any
// other after a rewarded ad (the scene hosts the ads front for it).
//
// The race screen opens it with the button BuildLevelSelectButton makes.

#include <string>

#include "engine/World.h"
#include "scenes/GameData.h"
#include "ui/Button.h"

namespace scenes {

// Objects of the screen that scripts and tests look for. Box i is "Level<i + 1>" under the grid's
// column of boxes.
inline constexpr const char* kLevelGridPath = "Canvas/Card/Grid/Boxes";
inline constexpr const char* kLevelSelectClosePath = "Canvas/Card/Close";
// The button on the race screen, "Canvas/LevelsButton".
inline constexpr const char* kLevelsButtonName = "LevelsButton";

// Builds the screen for the levels of `data` into `world`.
void BuildLevelSelectScene(engine::World& world, const GameData& data);
// Registers "MainMenu" (the game data of the assets folder; without it the scene says why).
void RegisterLevelSelectScene();

// The race screen's button that opens the selection: a round button with a grid mark at the top
// left of `canvas`, beside the pause button, loading "MainMenu" through the scene-loader asset
// "LevelSelectLoader".
engine::Button& BuildLevelSelectButton(engine::Transform& canvas);
// What the pause panel's "Levels" does (PauseMenu::openLevels): the same load of "MainMenu".
void OpenLevelSelect();

}  // namespace scenes
