#pragma once
// The race screen of the game scene, on the screen canvas "Canvas" (1080 x 1920 reference units,
// portrait): the level title and the level bar at the top (one marker per racer in its colour,
// moved by the racer's progress), the three shape buttons at the bottom
// ("Canvas/ShapeButtons/Button0" to "Button2", keys 1 to 3 press them), the player's place in big
// letters once the player has finished, and the level-complete panel ("Canvas/LevelComplete",
// hidden until a second after the level-complete raise) with the place and the "Next" button
// ("Canvas/LevelComplete/Next"), which plays the next-level loader. While the game is paused (its
// window minimised or in the background) it is frozen (GamePause) and "Canvas/Paused" says so.
//
// Also the racers' name tags: a small world-space canvas per racer that floats above its active
// shape and faces the camera.

#include <array>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "scenes/Look.h"
#include "scenes/GameScene.h"

class AIController;
class GamePause;
class PlayerController;
class VornButtons;

namespace engine {
class RectTransform;
}

namespace scenes {

struct HudObjects {
  VornButtons* buttons = nullptr;
  // The controls the name tags keep clear of: the level bar (the title is above it) and the row
  // of shape buttons.
  engine::RectTransform* levelBar = nullptr;
  engine::RectTransform* buttonRow = nullptr;
  engine::GameObject* completePanel = nullptr;
  GamePause* pause = nullptr;
};

// The screen canvas and everything on it. The shape buttons are wired to the racers' controllers.
HudObjects BuildGameHud(engine::World& world, const Look& look, const RaceAssets& assets,
                        PlayerController& player, const std::array<AIController*, 3>& ais);

// The name tag of racer `racer` (0 the player, 1 to 3 blue, green, red), kept readable and clear
// of the race screen's controls (NameTagPlacement).
engine::GameObject& BuildNameTag(engine::World& world, const Look& look, const RaceAssets& assets,
                                 std::size_t racer, const HudObjects& hud);

// Names of the HUD's objects that tests and scripts look for.
inline constexpr const char* kCanvasName = "Canvas";
inline constexpr const char* kShapeButtonsName = "ShapeButtons";
inline constexpr const char* kLevelBarName = "LevelBar";
inline constexpr const char* kLevelTitleName = "LevelTitle";
inline constexpr const char* kPlaceTextName = "PlaceText";
inline constexpr const char* kCompletePanelName = "LevelComplete";
inline constexpr const char* kNextButtonName = "Next";
inline constexpr const char* kNextButtonPath = "Canvas/LevelComplete/Next";
inline constexpr const char* kPausedOverlayName = "Paused";

}  // namespace scenes
