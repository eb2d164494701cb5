/*
 * Mirrors the value in the checkmark's alpha, 1 or 0, without deactivating its object.
 */
#include "ui/Toggle.h"

#include "ui/Graphic.h"
#include "ui/UiTrace.h"

namespace engine {

void Toggle::OnPointerClick(PointerEventData& e) {
  if (!IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

void Toggle::SetIsOn(bool on) {
  if (on == m_IsOn) return;
  m_IsOn = on;
  // Value and checkmark are settled before listeners run, so a listener that sets the same value
  // again returns at once.
  ShowGraphic();
  TraceUi("toggle", gameObject(), {{"value", on}});
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  m_IsOn = on;
  ShowGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetRendererAlpha(m_IsOn ? 1.0f : 0.0f);
}

}  // namespace engine
