#include "core/SceneLoaderSO.h"

#include "scene/SceneManager.h"
#include "tween/Tween.h"

namespace Vorning {

void SceneLoaderSO::Play(float delay) {
  // The name is taken now: the call must not reach back into an asset that may be gone by then.
  engine::Tweens::DelayedCall(
      delay, [scene = m_SceneName] { engine::SceneManager::LoadScene(scene); }, true);
}

}  // namespace Vorning
