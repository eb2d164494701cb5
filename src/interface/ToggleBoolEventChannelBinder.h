#pragma once
// Two-way binder between the toggle on its own object and a bool channel (the sound, music and
// vibration switches). A tap on the toggle raises the channel once; a value raised by someone else
// sets the toggle once and is raised once more on the channel, so every other listener hears it.
//
// m_LastState is the echo guard: the handler stops at once for the value it saw last. Setting the
// toggle calls the handler again through the toggle's value-changed event, and raising the channel
// calls it again through the channel; both stop there.
//
// When enabled: m_LastState takes the toggle's state, the handler joins the toggle's value-changed
// event and is subscribed to the channel through its list property (a cached channel with
// m_RaiseOnSubChange set replays its value now, which may set the toggle). When disabled it leaves
// both. Main thread only.

#include "core/BehaviourComponent.h"
#include "core/EventChannels.h"
#include "interface/GenericEventChannelBinder.h"
#include "ui/Toggle.h"

namespace Vorning {

class ToggleBoolEventChannelBinder : public BehaviourComponent<engine::Toggle> {
 public:
  engine::Ref<BoolEventChannelSO> m_BoolEventChannelSO;  // designer

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueChanged(bool value);

  bool m_LastState = false;
  detail::BoundChannel<BoolEventChannelSO> m_Bound;
  engine::Ref<engine::Toggle> m_Listened;  // the toggle the handler was added to
  int m_ListenerId = 0;
};

}  // namespace Vorning
