#pragma once
// The scenes of the game by role. A scene is loaded by the text of its member's name
// (SceneName(Scenes::GamePlay) is "GamePlay"); the builders in src/scenes register them under
// those names.

#include <string>

namespace Vorning {

enum class Scenes { Splash = 0, MainMenu = 1, Controller = 2, GamePlay = 3 };

// "Splash", "MainMenu", "Controller", "GamePlay"; "" for a value that is not a member.
std::string SceneName(Scenes scene);

}  // namespace Vorning
