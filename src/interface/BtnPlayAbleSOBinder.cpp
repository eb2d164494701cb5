/*
 * Turns button clicks into plays of one asset with a minimum interval between them, keeping the
 * button and the listener id from OnEnable so that OnDisable can undo exactly that subscription.
 */
#include "interface/BtnPlayAbleSOBinder.h"

#include "engine/GameObject.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "interface/GenericEventChannelBinder.h"

namespace Vorning {
namespace {
const bool kOps =
    engine::Operations::Define<BtnPlayAbleSOBinder>({{"OnClick", &BtnPlayAbleSOBinder::OnClick}});
}  // namespace

void BtnPlayAbleSOBinder::Awake() {
  (void)kOps;
  BehaviourComponent::Awake();
  if (!m_Component) detail::ReportMissing("BtnPlayAbleSOBinder", gameObject(), "Button on its own object");
}

void BtnPlayAbleSOBinder::OnEnable() {
  if (engine::Button* button = m_Component.Get()) {
    // Remembered separately so that OnDisable leaves this button even if m_Component has changed
    // by then.
    m_Listened = button;
    m_ListenerId = button->onClick.AddListener([this] { OnClick(); });
  }
}

void BtnPlayAbleSOBinder::OnDisable() {
  if (engine::Button* button = m_Listened.Get()) button->onClick.RemoveListener(m_ListenerId);
  m_Listened = nullptr;
  m_ListenerId = 0;
}

void BtnPlayAbleSOBinder::OnClick() {
  const float t = static_cast<float>(engine::Time::time());
  if (t < m_NextClickTime) return;
  // Set before the asset is checked, so a click without an asset also starts the delay.
  m_NextClickTime = t + m_Delay;
  if (PlayAbleSO<>* playable = m_PlayAble.Get()) {
    playable->Play();
  } else {
    detail::ReportMissing("BtnPlayAbleSOBinder", gameObject(), "playable asset (m_PlayAble)");
  }
}

}  // namespace Vorning
