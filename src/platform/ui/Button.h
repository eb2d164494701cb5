#pragma once
// A button: a click on it (press and release over it) while it is interactable invokes onClick,
// the designer's entries first, then the listeners added by code. Clicks are traced as
// {"kind": "ui", "event": "click", "path": ...}.

#include "engine/Operations.h"
#include "ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ResponseList onClick;

  void OnPointerClick(PointerEventData& e) override;
  // What a click does, for callers that press it without a pointer (keyboard, tests). Nothing
  // happens while the button is not interactable.
  void Press();
};

}  // namespace engine
