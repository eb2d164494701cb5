/*
 * Keeps a toggle and a bool channel at the same value through one handler that serves both.
 * OnEnable connects it to each side, and OnDisable disconnects it.
 */
#include "interface/ToggleBoolEventChannelBinder.h"

#include "engine/GameObject.h"

namespace Vorning {

void ToggleBoolEventChannelBinder::Awake() {
  BehaviourComponent::Awake();
  if (!m_Component)
    detail::ReportMissing("ToggleBoolEventChannelBinder", gameObject(), "Toggle on its own object");
}

void ToggleBoolEventChannelBinder::OnEnable() {
  if (engine::Toggle* toggle = m_Component.Get()) {
    // Read before the channel is bound, because a value replayed by Bind is compared with it.
    m_LastState = toggle->isOn();
    m_Listened = toggle;
    m_ListenerId = toggle->onValueChanged.AddListener([this](bool value) { OnValueChanged(value); });
  }
  if (!m_Bound.Bind(m_BoolEventChannelSO, Handler(this, &ToggleBoolEventChannelBinder::OnValueChanged))) {
    detail::ReportMissing("ToggleBoolEventChannelBinder", gameObject(), "channel (m_BoolEventChannelSO)");
  }
}

void ToggleBoolEventChannelBinder::OnDisable() {
  if (engine::Toggle* toggle = m_Listened.Get()) toggle->onValueChanged.RemoveListener(m_ListenerId);
  m_Listened = nullptr;
  m_ListenerId = 0;
  m_Bound.Unbind(Handler(this, &ToggleBoolEventChannelBinder::OnValueChanged));
}

void ToggleBoolEventChannelBinder::OnValueChanged(bool value) {
  if (value == m_LastState) return;
  // Must be set before the two calls below. On a change from false to true, SetIsOn(true) and
  // RaiseEvent(true) re-enter with true, match m_LastState and return.
  m_LastState = value;
  // Each of these calls back into this handler, which now stops at the guard.
  if (engine::Toggle* toggle = m_Component.Get()) toggle->SetIsOn(value);
  if (BoolEventChannelSO* channel = m_BoolEventChannelSO.Get()) channel->RaiseEvent(value);
}

}  // namespace Vorning
