/*
 * Moves one value of a UI element between m_From and m_To, opening on enable and closing on
 * request. TweenWidget holds the shared sequence, TweenElement supplies the reads, writes and
 * tweens for each kind, and the kind's row selects the variations. RowOf indexes the table by enum
 * value, so the rows must stay in enum order.
 */
#include "interface/TweenWidgets.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/UiTweens.h"

namespace Vorning {

namespace {

float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -450 gives -90 and then 270. A tiny negative such as
  // -0.000001 rounds to exactly 360 after the addition, which the last line turns into 0.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

template <class W>
bool DefineCloseOperation() {
  return engine::Operations::Define<W>({{"Close", &W::Close}});
}

// The variable exists so that its initializer registers Close for each widget type at startup.
[[maybe_unused]] const bool kOps = DefineCloseOperation<DoFade>() && DefineCloseOperation<DoImageFill>() &&
                                   DefineCloseOperation<DoMove>() && DefineCloseOperation<DoRotate>() &&
                                   DefineCloseOperation<DoScale>();

}  // namespace

float TweenElement<TweenWidgetKind::Fade>::Get(Element& e) { return e.alpha(); }
void TweenElement<TweenWidgetKind::Fade>::Set(Element& e, Value v) { e.SetAlpha(v); }
engine::TweenHandle TweenElement<TweenWidgetKind::Fade>::To(Element& e, Value v, float d) {
  return engine::DOFade(e, v, d);
}

float TweenElement<TweenWidgetKind::ImageFill>::Get(Element& e) { return e.fillAmount(); }
void TweenElement<TweenWidgetKind::ImageFill>::Set(Element& e, Value v) { e.SetFillAmount(v); }
engine::TweenHandle TweenElement<TweenWidgetKind::ImageFill>::To(Element& e, Value v, float d) {
  return engine::DOFillAmount(e, v, d);
}

engine::Vector3 TweenElement<TweenWidgetKind::Move>::Get(Element& e) { return e.anchoredPosition3D(); }
void TweenElement<TweenWidgetKind::Move>::Set(Element& e, Value v) { e.SetAnchoredPosition3D(v); }
engine::TweenHandle TweenElement<TweenWidgetKind::Move>::To(Element& e, Value v, float d) {
  return engine::DOAnchorPos3D(e, v, d).SetSnapping(false);
}

engine::Vector3 TweenElement<TweenWidgetKind::Rotate>::Get(Element& e) {
  engine::Vector3 a = e.localEulerAngles();
  return {Wrap360(a.x), Wrap360(a.y), Wrap360(a.z)};
}
void TweenElement<TweenWidgetKind::Rotate>::Set(Element& e, Value v) { e.SetLocalEulerAngles(v); }
engine::TweenHandle TweenElement<TweenWidgetKind::Rotate>::To(Element& e, Value v, float d) {
  return engine::DOLocalRotate(e.transform(), v, d);
}

engine::Vector3 TweenElement<TweenWidgetKind::Scale>::Get(Element& e) { return e.localScale(); }
void TweenElement<TweenWidgetKind::Scale>::Set(Element& e, Value v) { e.SetLocalScale(v); }
engine::TweenHandle TweenElement<TweenWidgetKind::Scale>::To(Element& e, Value v, float d) {
  return engine::DOScale(e.transform(), v, d);
}

template <TweenWidgetKind K>
void TweenWidget<K>::Awake() {
  m_Element = GetComponent<Element>();
  // The other methods test m_Element themselves and return when it is null. Close then makes no
  // tween, so onClose is not invoked either.
  if (!m_Element) {
    engine::Log::Error(std::string(kRow.widget) + " on '" + gameObject().name() +
                       "' needs its element on the same object; it does nothing");
  }
}

template <TweenWidgetKind K>
void TweenWidget<K>::OnEnable() {
  Element* e = m_Element.Get();
  if (!e) return;
  // The start value is written at once, so the element already shows it during the delay.
  Access::Set(*e, m_From);
  auto tween = Access::To(*e, m_To, duration).SetDelay(delay).SetEase(ease).SetUpdate(kRow.openingIgnoresTimeScale);
  // Decided at compile time from the row; a kind without the flag gets no completion callback at
  // all.
  if constexpr (RowOf(K).openingCallsOnComplete) {
    engine::Ref<TweenWidget> self(*this);
    tween.OnComplete([self] {
      if (self) self->onComplete.Invoke();
    });
  }
}

template <TweenWidgetKind K>
void TweenWidget<K>::OnDisable() {
  if (Element* e = m_Element.Get()) Access::Set(*e, m_From);
}

template <TweenWidgetKind K>
void TweenWidget<K>::Close() {
  Element* e = m_Element.Get();
  if (!e) return;
  // The widget may be destroyed before the tween ends, so the callback tests a Ref. With a
  // closeDelay of 0.2 and the default closeDuration of 0.5, ClosingDone runs about 0.7 seconds of
  // game time after this call.
  engine::Ref<TweenWidget> self(*this);
  Access::To(*e, m_From, closeDuration)
      .SetDelay(closeDelay)
      .SetEase(closeEase)
      .SetUpdate(false)
      .OnComplete([self] {
        if (self) self->ClosingDone();
      });
}

template <TweenWidgetKind K>
void TweenWidget<K>::SnapshotFrom() {
  // Overwrites the value that OnEnable, OnDisable and Close all use.
  if (Element* e = m_Element.Get()) m_From = Access::Get(*e);
}

template <TweenWidgetKind K>
void TweenWidget<K>::SnapshotTo() {
  if (Element* e = m_Element.Get()) m_To = Access::Get(*e);
}

template <TweenWidgetKind K>
void TweenWidget<K>::ApplyTo()
  requires(RowOf(K).hasApplyTo)
{
  if (Element* e = m_Element.Get()) Access::Set(*e, m_To);
}

// Replaces the immediate onClose of the base class. The Ref is tested again because the widget can
// also go away during this extra wait.
void DoScale::ClosingDone() {
  engine::Ref<DoScale> self(*this);
  engine::Tweens::DelayedCall(closeCallBackDelay, [self] {
    if (self) self->onClose.Invoke();
  }).SetTarget(*this);
}

// The template members are defined here and not in the header, so these lines supply their code to
// other users. A new kind needs a line here and its extern declaration in the header.
template class TweenWidget<TweenWidgetKind::Fade>;
template class TweenWidget<TweenWidgetKind::ImageFill>;
template class TweenWidget<TweenWidgetKind::Move>;
template class TweenWidget<TweenWidgetKind::Rotate>;
template class TweenWidget<TweenWidgetKind::Scale>;

}  // namespace Vorning
