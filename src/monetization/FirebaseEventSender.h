#pragma once
// Level start and level complete events for both analytics services, on the game-start and
// level-complete channels, with the level stored under "Demo_Levels" when the object was made.
// Nothing goes out without the bootstrap (firebasecall). Lives with its scene.

#include <cstdint>

#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace Vorning {

class FirebaseEventSender : public engine::Component {
 public:
  engine::Ref<VoidEventChannelSO> onGameStart;     // designer
  engine::Ref<VoidEventChannelSO> onGameComplete;  // designer
  std::int32_t currLevel = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SendGameStartEvent();
  void SendGameCompleteEvent();
};

}  // namespace Vorning
