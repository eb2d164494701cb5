/*
 * Turns the enabling of a component into a request for the splash scene.
 */
#include "levels/Init.h"

#include "levels/Scenes.h"
#include "scene/SceneManager.h"

namespace Vorning {

void Init::OnEnable() { engine::SceneManager::LoadScene(SceneName(Scenes::Splash)); }

}  // namespace Vorning
