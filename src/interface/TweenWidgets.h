#pragma once
// The tween widgets: a panel, button or badge that animates in when it is enabled and out again on
// Close(). One implementation, TweenWidget<kind>; the five members differ only by the row of
// kTweenWidgetRows below (which element and value, which clock the opening runs on, whether the
// opening's completion calls onComplete, whether onClose waits closeCallBackDelay more).
//
//   When created: the element is taken from the same object (an error when it has none).
//   When enabled: the element jumps to `from`, then tweens to `to` over `duration` after `delay`
//   with `ease`; the opening of DoMove and DoScale runs on real time (it plays while the game is
//   frozen), the others on game time.
//   When disabled: the element jumps back to `from` (a running tween is left to finish).
//   Close(): tweens back to `from` over `closeDuration` after `closeDelay` with `closeEase`, on game
//   time, then calls onClose (DoScale: closeCallBackDelay seconds of real time later).
//
// The capture operations (SnapshotFrom, SnapshotTo, ApplyTo) are for screen and level tools:
// they read the element into `from` or `to`, or set it to `to`. DoScale has no ApplyTo.
// Main thread only; the completions run in the tweening step of the frame.

#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Operations.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace Vorning {

enum class TweenWidgetKind { Fade, ImageFill, Move, Rotate, Scale };

// One member of the family, as data.
struct TweenWidgetRow {
  TweenWidgetKind kind;
  std::string_view widget;
  bool openingIgnoresTimeScale;  // the opening runs on real time
  bool openingCallsOnComplete;   // the opening's completion invokes onComplete
  bool closeCallBackDelayed;     // onClose waits closeCallBackDelay after the closing tween
  bool hasApplyTo;               // offers the "set the element to `to`" operation
};

inline constexpr std::array<TweenWidgetRow, 5> kTweenWidgetRows{{
    {TweenWidgetKind::Fade, "DoFade", false, false, false, true},
    {TweenWidgetKind::ImageFill, "DoImageFill", false, true, false, true},
    {TweenWidgetKind::Move, "DoMove", true, true, false, true},
    {TweenWidgetKind::Rotate, "DoRotate", false, true, false, true},
    {TweenWidgetKind::Scale, "DoScale", true, true, true, false},
}};

constexpr const TweenWidgetRow& RowOf(TweenWidgetKind kind) { return kTweenWidgetRows[static_cast<int>(kind)]; }

// How each kind reads, writes and tweens its element.
template <TweenWidgetKind K>
struct TweenElement;
template <>
struct TweenElement<TweenWidgetKind::Fade> {
  using Element = engine::CanvasGroup;
  using Value = float;
  static Value Get(Element& e);
  static void Set(Element& e, Value v);
  static engine::TweenHandle To(Element& e, Value v, float duration);
};
template <>
struct TweenElement<TweenWidgetKind::ImageFill> {
  using Element = engine::Image;
  using Value = float;
  static Value Get(Element& e);
  static void Set(Element& e, Value v);
  static engine::TweenHandle To(Element& e, Value v, float duration);
};
template <>
struct TweenElement<TweenWidgetKind::Move> {
  using Element = engine::RectTransform;
  using Value = engine::Vector3;
  static Value Get(Element& e);
  static void Set(Element& e, Value v);
  static engine::TweenHandle To(Element& e, Value v, float duration);
};
// Euler angles in degrees, read back each in [0, 360); tweened each axis the shortest way.
template <>
struct TweenElement<TweenWidgetKind::Rotate> {
  using Element = engine::RectTransform;
  using Value = engine::Vector3;
  static Value Get(Element& e);
  static void Set(Element& e, Value v);
  static engine::TweenHandle To(Element& e, Value v, float duration);
};
template <>
struct TweenElement<TweenWidgetKind::Scale> {
  using Element = engine::RectTransform;
  using Value = engine::Vector3;
  static Value Get(Element& e);
  static void Set(Element& e, Value v);
  static engine::TweenHandle To(Element& e, Value v, float duration);
};

template <TweenWidgetKind K>
class TweenWidget : public engine::Component {
 public:
  using Access = TweenElement<K>;
  using Element = typename Access::Element;
  using Value = typename Access::Value;
  static constexpr const TweenWidgetRow& kRow = RowOf(K);

  // Designer fields. The members name from/to as the screens do (fromAlpha, fromRotation, ...).
  Value m_From{};
  Value m_To{};
  float duration = 0.5f;
  engine::Ease ease = engine::kDefaultEase;
  float delay = 0.0f;
  engine::ResponseList onComplete;  // not called by DoFade (its row)
  float closeDelay = 0.0f;
  float closeDuration = 0.5f;
  engine::Ease closeEase = engine::kDefaultEase;
  engine::ResponseList onClose;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Tweens the element back to `from`; onClose when done.
  void Close();

  void SnapshotFrom();
  void SnapshotTo();
  void ApplyTo()
    requires(RowOf(K).hasApplyTo);

  Element* element() const { return m_Element.Get(); }

 protected:
  // onClose, after the closing tween (DoScale adds its callback delay).
  virtual void ClosingDone() { onClose.Invoke(); }

  engine::Ref<Element> m_Element;
};

class DoFade final : public TweenWidget<TweenWidgetKind::Fade> {
 public:
  DoFade() { m_To = 1.0f; }
  float& fromAlpha = m_From;
  float& toAlpha = m_To;
};

class DoImageFill final : public TweenWidget<TweenWidgetKind::ImageFill> {
 public:
  DoImageFill() { m_To = 1.0f; }
  float& fromFillAmount = m_From;
  float& toFillAmount = m_To;
};

class DoMove final : public TweenWidget<TweenWidgetKind::Move> {
 public:
  engine::Vector3& from = m_From;
  engine::Vector3& to = m_To;
};

class DoRotate final : public TweenWidget<TweenWidgetKind::Rotate> {
 public:
  engine::Vector3& fromRotation = m_From;
  engine::Vector3& toRotation = m_To;
};

class DoScale final : public TweenWidget<TweenWidgetKind::Scale> {
 public:
  engine::Vector3& from = m_From;
  engine::Vector3& to = m_To;
  float closeCallBackDelay = 0.0f;  // seconds of real time between the shrink's end and onClose

 protected:
  void ClosingDone() override;
};

extern template class TweenWidget<TweenWidgetKind::Fade>;
extern template class TweenWidget<TweenWidgetKind::ImageFill>;
extern template class TweenWidget<TweenWidgetKind::Move>;
extern template class TweenWidget<TweenWidgetKind::Rotate>;
extern template class TweenWidget<TweenWidgetKind::Scale>;

}  // namespace Vorning
