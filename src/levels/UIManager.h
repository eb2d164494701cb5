#pragma once
// Answers the new-scene channel, while enabled, by re-announcing to the interface what it shows
// from outside the scene: the cash (m_EconomySO's RaiseEvents, read from the store) and then the
// application's version text on m_AppVersionEventSO.

#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "economy/EconomySO.h"
#include "engine/Component.h"

namespace Vorning {

class UIManager : public engine::Component {
 public:
  // Designer.
  engine::Ref<VoidEventChannelSO> m_OnNewSceneLoad;
  engine::Ref<EconomySO> m_EconomySO;
  engine::Ref<StringEventChannelSO> m_AppVersionEventSO;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnNewSceneLoad();

  engine::Ref<VoidEventChannelSO> m_Subscribed;  // the channel OnEnable subscribed to
};

}  // namespace Vorning
