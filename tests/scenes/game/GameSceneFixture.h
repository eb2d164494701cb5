#pragma once
// What the tests of the game scene built from the shipped game data share: the data, read once per
// test program; a fixture with a fresh world on a manual clock for a scene a test builds; and a race
// of one shipped level by the look-ahead bot, for tests that watch a whole race frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "prefs/Prefs.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "scenes/PlaySession.h"
#include "services/Application.h"

namespace gametest {

// The shipped game data (empty, and the test failed, where it does not load).
inline const scenes::GameData& Shipped() {
  static const scenes::GameData data = [] {
    auto loaded = scenes::GameData::Load(VORNING_SOURCE_ASSETS);
    if (!loaded) ADD_FAILURE() << loaded.error;
    return loaded ? std::move(*loaded.value) : scenes::GameData{};
  }();
  return data;
}

// What a game scene leaves behind it, cleared once its world is gone.
inline void ClearAfterGameScene() {
  engine::Assets::Clear();
  engine::SceneManager::ClearRegistry();
  engine::Prefs::DeleteAll();
  engine::Application::Reset();
  scenes::PlaySession::Reset();
}

// A portrait phone screen, a fresh play session and seeded random; the test builds the scene
// (Build, or BuildGameScene with its own data) into `world`, whose frames are 1/60 s or, where
// given, `fixedStep` seconds each.
struct GameSceneFixture : ::testing::Test {
  std::unique_ptr<engine::World> world;
  scenes::GameSceneObjects scene;

  explicit GameSceneFixture(double fixedStep = 0.0) {
    engine::Screen::SetSize(540, 960);
    engine::Application::Reset();
    scenes::PlaySession::Reset();
    engine::Random::Seed(3);
    world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>(fixedStep));
  }
  ~GameSceneFixture() override {
    world.reset();
    ClearAfterGameScene();
  }
  void Build() { scene = scenes::BuildGameScene(*world, Shipped()); }
};

// Shipped level `level` raced in the game scene with the player's racer driven by the look-ahead
// bot (random seeded with 1); the test steps `world` a frame at a time.
struct BotRace {
  std::unique_ptr<engine::World> world;
  scenes::GameSceneObjects scene;

  BotRace(const scenes::GameData& data, int level) {
    engine::Screen::SetSize(540, 960);
    engine::Application::Reset();
    scenes::PlaySession::Reset();
    engine::Random::Seed(1);
    engine::Prefs::SetInt("Demo_Levels", level);
    engine::Application::SetLaunchFlag("lookahead");
    engine::Application::SetLaunchFlag("autoplay");
    world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>());
    scene = scenes::BuildGameScene(*world, data);
  }
  ~BotRace() {
    world.reset();
    ClearAfterGameScene();
  }
  BotRace(const BotRace&) = delete;
  BotRace& operator=(const BotRace&) = delete;
};

}  // namespace gametest
