/*
 * Gives UI elements their press scaling, click sounds, outside taps, spin, muting and inverted
 * masks, in classes that do not call one another. Pointer handlers only set a flag or invoke a
 * response, while Update does the movement frame by frame on a rect fetched once in Awake or
 * Start.
 */
#include "interface/ButtonFeel.h"

#include <algorithm>
#include <map>

#include "audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "ui/Button.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace Vorning {

// --- BtnPressAnim

void BtnPressAnim::Awake() {
  m_Rect = &engine::RectTransform::Of(gameObject());
  m_InitialScale = m_Rect->localScale();
}

void BtnPressAnim::OnPointerDown(engine::PointerEventData&) { m_IsPressing = true; }
void BtnPressAnim::OnPointerUp(engine::PointerEventData&) { m_IsPressing = false; }

void BtnPressAnim::Update() {
  if (!m_Rect) return;
  if (!m_IsPressing) {
    m_Rect->SetLocalScale(m_InitialScale);
    return;
  }
  // With the default curve and 0.3, each frame covers 30% of the way left: from 1.0 towards 0.9
  // the scale goes to 0.97, then 0.949.
  float t = std::clamp(m_AnimCurve.Evaluate(engine::Time::deltaTime()) * m_SmoothTime, 0.0f, 1.0f);
  engine::Vector3 current = m_Rect->localScale();
  m_Rect->SetLocalScale(current + (m_TargetScale - current) * t);
}

// --- BtnsClickSound

void BtnsClickSound::Awake() {
  BehaviourComponent::Awake();
  // The listeners are not removed when this object goes, so they hold a Ref and test it; a
  // captured this would dangle.
  engine::Ref<BtnsClickSound> self(*this);
  for (engine::Button* button : gameObject().world().FindObjectsOfType<engine::Button>(true)) {
    button->onClick.AddListener([self] {
      if (self && self->m_AudioPlayAbleSO) self->m_AudioPlayAbleSO->Play(self->m_Component.Get());
    });
  }
}

// --- ClickOutSideHandler

void ClickOutSideHandler::OnPointerClick(engine::PointerEventData& e) {
  double now = engine::Time::time();
  if (now < m_TimeToAllowNextClick) return;
  // A click inside the child returns before the delay is renewed. With no child set, a click
  // anywhere on the element counts as outside.
  if (m_ChildRect && m_ChildRect->ContainsScreenPoint(e.position)) return;
  OnClick.Invoke();
  m_TimeToAllowNextClick = now + delay;
}

// --- RotateUIElement

void RotateUIElement::Start() { m_UiElement = &engine::RectTransform::Of(gameObject()); }

void RotateUIElement::Update() {
  if (!m_UiElement) return;
  m_UiElement->transform().Rotate(m_Direction * (m_RotationSpeed * engine::Time::deltaTime()));
}

// --- MuteAudio

void MuteAudio::OnEnable() {
  // Keeps the channel that was really joined, so OnDisable leaves that one even if the designer
  // field has changed.
  m_Subscribed = m_VoidEventChannelSO;
  if (m_Subscribed) m_Subscribed->OnEventRaised += Handler<>(this, &MuteAudio::Mute);
}

void MuteAudio::OnDisable() {
  if (m_Subscribed) m_Subscribed->OnEventRaised -= Handler<>(this, &MuteAudio::Mute);
  m_Subscribed = nullptr;
}

void MuteAudio::Mute() {
  if (m_Component) m_Component->SetMute(true);
}

// --- CutOutMaskUI

std::shared_ptr<engine::Material> CutOutMaskUI::GetModifiedMaterial(std::shared_ptr<engine::Material> base) {
  std::shared_ptr<engine::Material> masked = Image::GetModifiedMaterial(std::move(base));
  if (!masked) return masked;
  struct Entry {
    std::weak_ptr<engine::Material> base;
    std::shared_ptr<engine::Material> copy;
  };
  static std::map<const engine::Material*, Entry> copies;
  auto it = copies.find(masked.get());
  // The key is a bare address, which a new material can reuse once the old one is freed. Comparing
  // the locked base tells them apart, so a stale copy is not handed out.
  if (it != copies.end() && it->second.base.lock() == masked) return it->second.copy;
  // Entries of dead materials are swept only on a miss, which keeps the usual lookup cheap.
  std::erase_if(copies, [](const auto& p) { return p.second.base.expired(); });
  auto copy = masked->Clone();
  copy->SetName(masked->name() + " (cut out)");
  copy->SetInt(engine::UiMaterials::kStencilComp, static_cast<int>(engine::CompareFunction::NotEqual));
  copies[masked.get()] = {masked, copy};
  return copy;
}

}  // namespace Vorning
