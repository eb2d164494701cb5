/*
 * Bridges a channel raise to m_Response through a routine: OnEnable subscribes OnEventRaised,
 * which starts RespondAfter, and OnDisable takes the same handler off again.
 */
#include "core/VoidChannelListener.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Vorning {
namespace {
const bool kOps =
    engine::Operations::Define<VoidChannelListener>({{"OnEventRaised", &VoidChannelListener::OnEventRaised}});
}  // namespace

void VoidChannelListener::OnEnable() {
  (void)kOps;
  if (!m_VoidChannelSO) {
    engine::Log::Error("VoidChannelListener on '" + gameObject().name() +
                       "' has no channel (m_VoidChannelSO).");
    return;
  }
  // Kept apart from m_VoidChannelSO so that OnDisable unsubscribes from the channel that was
  // subscribed to, even if the designer field has been reassigned in between.
  m_Subscribed = m_VoidChannelSO;
  m_Subscribed->OnEventRaised += Handler<>(this, &VoidChannelListener::OnEventRaised);
}

void VoidChannelListener::OnDisable() {
  if (m_Subscribed) m_Subscribed->OnEventRaised -= Handler<>(this, &VoidChannelListener::OnEventRaised);
  m_Subscribed = nullptr;
}

void VoidChannelListener::OnEventRaised() { StartRoutine(RespondAfter(m_Delay)); }

engine::Routine VoidChannelListener::RespondAfter(float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  m_Response.Invoke();
}

}  // namespace Vorning
