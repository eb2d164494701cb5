#pragma once
// An on/off switch: a click flips isOn. Every change of isOn (by a click or by SetIsOn) invokes
// onValueChanged once with the new value and shows or hides the checkmark graphic; setting the
// value it already has does nothing. Changes are traced as {"event": "toggle", "value": ...}.

#include "engine/Operations.h"
#include "ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ResponseListT<bool> onValueChanged;
  // The checkmark: fully shown while on, hidden while off.
  Ref<Graphic> graphic;

  bool isOn() const { return m_IsOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void ShowGraphic();
  bool m_IsOn = true;
};

}  // namespace engine
