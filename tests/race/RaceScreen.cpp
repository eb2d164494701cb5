/*
 * Builds the race screen in two stages: blank sprites first, then the canvas, buttons and level
 * that use them. The level points at the buttons, and the buttons at the player and the three AIs,
 * so one call wires the whole chain. The returned struct keeps the sprites for tests to compare
 * against.
 */
#include "RaceScreen.h"

#include <string>

#include "audio/AudioSource.h"
#include "race/AIController.h"
#include "race/Level.h"
#include "race/PlayerController.h"
#include "race/VornButtons.h"
#include "scenes/GameSounds.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Sprites.h"
#include "ui/UiFactory.h"

using namespace engine;

namespace race_test {

namespace {
SpritePtr Plain(const std::string& name) {
  // Every sprite has the same white pixels, so only its name or its pointer tells it apart.
  SpritePainter painter(2, 2);
  painter.Clear(Colors::white);
  return painter.ToSprite(name);
}
}  // namespace

RaceScreen BuildRaceScreen(World& world, PlayerController& player, const std::array<AIController*, 3>& ais,
                           Shapes s1, Shapes s2, Shapes s3, int icons, int levelIdx) {
  RaceScreen screen;
  // Names follow the index: the default 17 icons run from icon0 to icon16.
  for (int i = 0; i < icons; ++i) screen.icons.push_back(Plain("icon" + std::to_string(i)));
  screen.selected = Plain("selected");
  screen.notSelected = Plain("notSelected");

  // Opened before the first object, so the fields assigned below are set by the time OnEnable
  // runs.
  World::ConstructionScope scope(world);
  Canvas& canvas = CreateCanvas(world);
  GameObject& panel = world.CreateObject("ShapeButtons", &canvas.transform());
  auto& tick = panel.AddComponent<AudioSource>();
  tick.playOnAwake = false;
  tick.SetClip(scenes::GameSounds::Make("tick"));
  VornButtons& buttons = panel.AddComponent<VornButtons>();
  for (int i = 0; i < 3; ++i) {
    Image& bg = CreateImage(canvas.transform(), "Button" + std::to_string(i), {200, 200}, Colors::white,
                            screen.notSelected);
    Image& icon = CreateImage(bg.transform(), "Icon" + std::to_string(i), {150, 150});
    // Both lists grow together, so one index means the same button in each.
    buttons.BgImages.emplace_back(&bg);
    buttons.TargetImages.emplace_back(&icon);
  }
  buttons.shapesSprites = screen.icons;
  buttons.SelectedShape = screen.selected;
  buttons.NotSelectedShape = screen.notSelected;
  buttons._playerController = &player;
  // Callers must pass the AIs in the order blue, green, red.
  buttons._AiBlueController = ais[0];
  buttons._AiGreenController = ais[1];
  buttons._AiRedController = ais[2];

  Level& level = world.CreateObject("Level").AddComponent<Level>();
  level.vornButtons = &buttons;
  level.Shape1Index = s1;
  level.Shape2Index = s2;
  level.Shape3Index = s3;
  level.levelIdx = levelIdx;

  screen.buttons = &buttons;
  screen.level = &level;
  return screen;
}

}  // namespace race_test
