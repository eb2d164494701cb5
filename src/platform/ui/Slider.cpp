/*
 * Keeps a clamped value and mirrors it in the anchors of the fill and handle. Setters and pointer
 * input all end in Set, which clamps, moves the visuals and then notifies. Pointer input takes the
 * opposite route to UpdateVisuals: from a position to a fraction, then to a value.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "ui/RectTransform.h"
#include "ui/UiTrace.h"

namespace engine {

void Slider::SetRange(float min, float max) {
  // A maximum below the minimum collapses the range: SetRange(5, 2) gives 5 to 5, where
  // normalizedValue returns 0 instead of dividing by zero.
  m_Min = min;
  m_Max = std::max(min, max);
  Set(m_Value, true);
}

float Slider::Clamp(float v) const {
  v = std::clamp(v, m_Min, m_Max);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  if (m_Max - m_Min <= 0.0f) return 0.0f;
  return (m_Value - m_Min) / (m_Max - m_Min);
}

void Slider::SetNormalizedValue(float t) { SetValue(m_Min + (m_Max - m_Min) * Mathf::Clamp01(t)); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == m_Value) {
    // The visuals still need a refresh, as the range may have changed: 0.5 fills half of 0 to 1
    // but a quarter of 0 to 2.
    UpdateVisuals();
    return;
  }
  m_Value = v;
  // Value and visuals are both up to date before the listeners run, so they can read the slider.
  UpdateVisuals();
  if (!notify) return;
  TraceUi("slider", gameObject(), {{"value", v}});
  onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 min(0.0f), max(1.0f);
    if (reverse) {
      // At t = 0.25 a reversed fill spans 0.75 to 1, growing from the far end.
      min[axis] = 1.0f - t;
    } else {
      max[axis] = t;
    }
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 min(0.0f), max(1.0f);
    min[axis] = max[axis] = reverse ? 1.0f - t : t;
    handle->SetAnchors(min, max);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  // The area the value spans: the fill's or handle's parent, else the slider itself.
  RectTransform* area = &RectTransform::Of(gameObject());
  // The parent is measured because the fill and handle themselves move with the value.
  if (RectTransform* f = fillRect.Get(); f && f->parentRect())
    area = f->parentRect();
  else if (RectTransform* h = handleRect.Get(); h && h->parentRect())
    area = h->parentRect();
  Vector2 local;
  if (!area->ScreenPointToLocal(screen, local)) return;
  const Rect r = area->rect();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // Local space has the pivot at its origin, so the rect's start is subtracted: for a 200 wide
  // area with a centred pivot, local x 50 gives (50 + 100) / 200 = 0.75.
  float t = vertical ? (r.height > 0.0f ? (local.y - r.y) / r.height : 0.0f)
                     : (r.width > 0.0f ? (local.x - r.x) / r.width : 0.0f);
  t = Mathf::Clamp01(t);
  SetNormalizedValue(reverse ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  e.useDragThreshold = false;
  SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  SetFromPointer(e.position);
}

}  // namespace engine
