#pragma once
// A value between minValue and maxValue (0 and 1 by default) shown by a fill rect and a handle
// rect that follow it. Pressing or dragging on the slider while it is interactable sets the
// value from the pointer. Every change of the value invokes onValueChanged once; changes are
// traced as {"event": "slider", "value": ...}.

#include "engine/Operations.h"
#include "ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
 public:
  ResponseListT<float> onValueChanged;
  // Stretched from the start to the value (its anchors are set); the handle sits at the value.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;

  float minValue() const { return m_Min; }
  float maxValue() const { return m_Max; }
  void SetRange(float min, float max);
  float value() const { return m_Value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

  // Moves the fill and handle to the value.
  void UpdateVisuals();

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 screen);
  float m_Min = 0.0f;
  float m_Max = 1.0f;
  float m_Value = 0.0f;
};

}  // namespace engine
