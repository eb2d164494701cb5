#pragma once
// The game scene, "GamePlay": the level played (the level manager picks it and builds its object;
// the other levels of the game data are not built), the player's racer and the three computer racers, the
// race camera, the level manager with the levels' music, and the race screen (GameHud.h): shape buttons,
// level bar, level title, name tags, the place at the finish and the level-complete panel whose "Next" button
// goes back through "Splash" to the next level, the shape preview of the level's shapes (ShapePreview.h)
// and the button to the level selection (LevelSelectScreen.h). With the launch flag "autoplay" a bot taps
// the shape buttons and the "Next" button.
//
// The wiring, which channel asset each field points to, is RaceAssets: one asset per role, the
// same assets on every visit of the scene.

#include <array>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/SceneLoaderSO.h"
#include "core/VoidEventChannelSO.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "scenes/GameData.h"

class AIController;
class CameraController;
class Demo_LevelManager;
class GamePause;
class PlayerController;
class VornButtons;

namespace scenes {

class PauseMenu;
class StartScreen;

// Racer i of every list below: 0 the player, 1 blue, 2 green, 3 red.
inline constexpr std::size_t kRacerCount = 4;

struct RaceAssets {
  // "ShapeChange_Player", "ShapeChange_Blue", ...: each racer's shape-change channel.
  std::array<Vorning::TransformEventChannelSO*, kRacerCount> shapeChange{};
  // "Progress_Player", ...: each racer's progress, 0 to 100 (replays its last value).
  std::array<Vorning::FloatEventChannelSO*, kRacerCount> progress{};
  // "RacerName_Player", ...: the name on each racer's tag (replays its last value). The player's
  // is the stored "Settings_UserName" ("YOU" when none), the others Faker's.
  std::array<Vorning::StringEventChannelSO*, kRacerCount> racerName{};
  // "LevelTitle": "LEVEL 1" (replays).
  Vorning::StringEventChannelSO* levelTitle = nullptr;
  // "PlayerPlaceText": "1st" when the player finishes first (replays; cleared to "" when the
  // scene is built, so a later level never shows the last one's place).
  Vorning::StringEventChannelSO* placeText = nullptr;
  // "LevelComplete".
  Vorning::VoidEventChannelSO* levelComplete = nullptr;
  Vorning::VoidEventChannelSO* gameStart = nullptr;  // "GameStart": a race starts
  // "NextLevelLoader": loads "Splash", which brings the game scene up again with the next level.
  Vorning::SceneLoaderSO* nextLevel = nullptr;

  // Made and set up on first use.
  static RaceAssets Get();
};

// What the builder made, for tests and tools.
struct GameSceneObjects {
  // Its `levels` has one entry per level of the game data; once it has woken, the entry of the level
  // played holds that level's object and the others are empty.
  Demo_LevelManager* manager = nullptr;
  PlayerController* player = nullptr;
  std::array<AIController*, 3> ais{};
  CameraController* camera = nullptr;
  VornButtons* buttons = nullptr;
  engine::GameObject* completePanel = nullptr;
  GamePause* pause = nullptr;
  PauseMenu* pauseMenu = nullptr;
  StartScreen* startScreen = nullptr;  // with GameSceneOptions::startScreen
};

struct GameSceneOptions {
  // The level's start screen (StartScreen.h) before the race: the race waits for "PLAY". The
  // registered scene has it; tools and tests that race at once leave it out.
  bool startScreen = false;
};

// Builds the game scene from `data` into `world` (inside the scene loader's construction scope, or
// its own). `data` must outlive the scene.
GameSceneObjects BuildGameScene(engine::World& world, const GameData& data, GameSceneOptions options = {});

// The game data of the assets folder (Application::dataPath()), read and checked once per process
// (a read that failed is tried again on the next call); nullptr with `error` set when it cannot be
// read.
const GameData* SharedGameData(std::string* error = nullptr);
// Makes the game scene play `data` instead of the assets folder's (`vorning level try`: one level
// file); before the first scene loads.
void UseGameData(GameData data);

// Registers "GamePlay". Without readable game data the scene shows what is wrong.
void RegisterGameScene();

}  // namespace scenes
