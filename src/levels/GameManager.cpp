#include "levels/GameManager.h"

#include "scene/SceneManager.h"

namespace Vorning {

void GameManager::Awake() {
  // Dropped by the scene loader once this component is removed.
  engine::SceneManager::AddLoadedListener(
      *this, [this](const engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
}

void GameManager::OnSceneLoaded() {
  VoidEventChannelSO* channel = m_OnNewSceneLoad.Get();
  if (channel && !channel->OnEventRaised.IsNone()) channel->RaiseEvent();
}

}  // namespace Vorning
