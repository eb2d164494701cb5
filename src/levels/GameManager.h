#pragma once
// Turns the scene loader's loaded notification into the new-scene channel: after every scene load,
// whatever its mode, m_OnNewSceneLoad is raised, provided it is set and someone listens. Listens
// from its creation (Awake, so the load that built it counts) to its removal.

#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"

namespace Vorning {

class GameManager : public engine::Component {
 public:
  engine::Ref<VoidEventChannelSO> m_OnNewSceneLoad;  // designer

  void Awake() override;

 private:
  void OnSceneLoaded();
};

}  // namespace Vorning
