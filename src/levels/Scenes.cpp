/*
 * Maps scene roles to load names; a value matching no case falls past the switch to an empty
 * string.
 */
#include "levels/Scenes.h"

namespace Vorning {

std::string SceneName(Scenes scene) {
  switch (scene) {
    case Scenes::Splash: return "Splash";
    case Scenes::MainMenu: return "MainMenu";
    case Scenes::Controller: return "Controller";
    case Scenes::GamePlay: return "GamePlay";
  }
  return {};
}

}  // namespace Vorning
