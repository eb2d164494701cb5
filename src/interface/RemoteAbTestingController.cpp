/*
 * Turns one remote text into an integer level and stores it once per device. Awake either reads
 * the stored level back or subscribes to the analytics notification, whose handler stores the
 * level and then drops the subscription. A nonzero m_Subscription marks a live subscription.
 */
#include "interface/RemoteAbTestingController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "monetization/Data_Tallowick.h"
#include "prefs/Prefs.h"
#include "services/Analytics.h"
#include "services/Services.h"

using engine::services::Services;

// The comparison is exact, so "03" or " 2" gives 1.
int RemoteAbTestingController::LevelOf(const std::string& remote) {
  if (remote == "0") return 0;
  if (remote == "1") return 1;
  if (remote == "2") return 2;
  if (remote == "3") return 3;
  return 1;
}

void RemoteAbTestingController::Awake() {
  if (gameObject().transform().parent() == nullptr) world().DontDestroyOnLoad(gameObject());
  if (!s_Instance) s_Instance = this;
  if (!engine::Prefs::HasKey(kStoredKey)) {
    // The callback checks a Ref instead of using a bare this, so a notification that comes after
    // the component is gone does nothing.
    engine::Ref<RemoteAbTestingController> self(this);
    m_Subscription = Services::gameAnalytics().remoteConfigsUpdated.Subscribe([self] {
      if (RemoteAbTestingController* me = self.Get()) me->MyOnRemoteConfigsUpdateFunction();
    });
  } else {
    Data_Tallowick::showPanelAtLevel = engine::Prefs::GetInt(kStoredKey, 0);
  }
}

void RemoteAbTestingController::MyOnRemoteConfigsUpdateFunction() {
  engine::services::GameAnalytics& analytics = Services::gameAnalytics();
  const std::string remote = analytics.GetRemoteConfigsValueAsString(kRemoteKey, "0");
  engine::Log::Info("ABResult = " + remote);
  const int level = LevelOf(remote);
  engine::Prefs::SetInt(kStoredKey, level);
  Data_Tallowick::showPanelAtLevel = level;
  // Fixed on this device from now on.
  StopListening();
}

void RemoteAbTestingController::OnDestroy() { StopListening(); }

void RemoteAbTestingController::StopListening() {
  // Zero means not subscribed, which makes OnDestroy harmless after the handler has already
  // unsubscribed.
  if (m_Subscription == 0) return;
  Services::gameAnalytics().remoteConfigsUpdated.Unsubscribe(m_Subscription);
  m_Subscription = 0;
}
