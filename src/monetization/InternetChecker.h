#pragma once
// Once per completed level, the online or the offline reactions: subscribed to the level-complete
// channel while enabled; reachable means through carrier data or a local network.

#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Operations.h"

namespace Vorning {

class InternetChecker : public engine::Component {
 public:
  engine::Ref<VoidEventChannelSO> m_OnLevelCompleteEventSO;
  engine::ResponseList m_OnNoInternet;
  engine::ResponseList m_OnInternet;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLevelComplete();
};

}  // namespace Vorning
