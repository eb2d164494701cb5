/*
 * Ties a channel subscription to the component's enabled state and, on each raise, sends the
 * wallet and version values out again. OnEnable records the channel it used in m_Subscribed and
 * OnDisable removes the handler from that one, so reassigning m_OnNewSceneLoad in between leaves
 * no handler behind.
 */
#include "levels/UIManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/Application.h"

namespace Vorning {

void UIManager::OnEnable() {
  m_Subscribed = m_OnNewSceneLoad;
  if (!m_Subscribed) {
    engine::Log::Error("UIManager on '" + gameObject().name() +
                       "' has no new-scene channel (m_OnNewSceneLoad).");
    return;
  }
  m_Subscribed->OnEventRaised += Handler<>(this, &UIManager::OnNewSceneLoad);
}

void UIManager::OnDisable() {
  if (VoidEventChannelSO* channel = m_Subscribed.Get()) {
    channel->OnEventRaised -= Handler<>(this, &UIManager::OnNewSceneLoad);
  }
  m_Subscribed = nullptr;
}

void UIManager::OnNewSceneLoad() {
  // A missing wallet is logged without returning, so the version is still announced.
  if (EconomySO* economy = m_EconomySO.Get()) {
    economy->RaiseEvents();
  } else {
    engine::Log::Error("UIManager on '" + gameObject().name() + "' has no wallet (m_EconomySO).");
  }
  if (StringEventChannelSO* version = m_AppVersionEventSO.Get()) {
    version->RaiseEvent(engine::Application::version());
  } else {
    engine::Log::Error("UIManager on '" + gameObject().name() +
                       "' has no version channel (m_AppVersionEventSO).");
  }
}

}  // namespace Vorning
