/*
 * Routes pointer clicks through Press, which checks interactability, traces, then invokes onClick.
 */
#include "ui/Button.h"

#include "ui/UiTrace.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) { Press(); }

void Button::Press() {
  if (!IsInteractable()) return;
  TraceUi("click", gameObject());
  onClick.Invoke();
}

}  // namespace engine
