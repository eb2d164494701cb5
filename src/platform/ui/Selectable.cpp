/*
 * Keeps the pressed and hovered flags from pointer events and derives the target graphic's tint
 * from them. Everything goes through UpdateTint except OnDisable, which writes the normal colour
 * itself.
 */
#include "ui/Selectable.h"

#include "engine/GameObject.h"
#include "ui/CanvasGroup.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  RectTransform::Of(gameObject());
  // A graphic assigned before Awake is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

RectTransform& Selectable::rectTransform() const { return RectTransform::Of(gameObject()); }

void Selectable::SetInteractable(bool on) {
  m_Interactable = on;
  // Drops the press, so that the control does not come back looking pressed when it is enabled
  // again.
  if (!on) m_Pressed = false;
  UpdateTint();
}

bool Selectable::IsInteractable() const {
  return m_Interactable && isActiveAndEnabled() && !IsPendingDestroy() &&
         CanvasGroup::InteractableFor(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  m_Pressed = true;
  EventSystem::Of(world()).SetSelectedGameObject(&gameObject());
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  m_Pressed = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData& e) {
  m_Hovered = true;
  UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData& e) {
  m_Hovered = false;
  UpdateTint();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  m_Pressed = false;
  m_Hovered = false;
  // UpdateTint would pick the disabled colour here, since a disabled component is not
  // interactable.
  if (Graphic* g = targetGraphic.Get(); g && tintTransition) g->SetTint(colors.normalColor);
}

// Polled because a canvas group above can change interactability without a call to this object.
void Selectable::Update() { UpdateTint(); }

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.Get();
  if (!g || !tintTransition) return;
  // Order matters: disabled wins over pressed, and pressed over hovered.
  if (!IsInteractable()) {
    g->SetTint(colors.disabledColor);
  } else if (m_Pressed) {
    g->SetTint(colors.pressedColor);
  } else if (m_Hovered) {
    g->SetTint(colors.highlightedColor);
  } else {
    g->SetTint(colors.normalColor);
  }
}

}  // namespace engine
