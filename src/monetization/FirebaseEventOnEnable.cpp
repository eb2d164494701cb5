/*
 * Each enable sends the designer's named event through the bootstrap and then a fixed
 * interstitial-show ad event. Without a bootstrap it does nothing, silently; with one but no event
 * name it warns and sends neither.
 */
#include "monetization/FirebaseEventOnEnable.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "monetization/firebasecall.h"
#include "services/Services.h"

using engine::services::GAAdAction;
using engine::services::GAAdType;
using engine::services::Services;

namespace Vorning {

void FirebaseEventOnEnable::OnEnable() {
  firebasecall* fb = firebasecall::Instance();
  if (!fb) return;
  if (!m_EventNameSO) {
    engine::Log::Warning("FirebaseEventOnEnable on '" + gameObject().name() + "' has no event name");
    return;
  }
  fb->Event(m_EventNameSO->Name());
  Services::gameAnalytics().NewAdEvent(GAAdAction::Show, GAAdType::Interstitial, "max", "max_inter_show");
}

}  // namespace Vorning
