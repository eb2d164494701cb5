/*
 * Starts tweens on UI components. Each function gives the tween system a getter for the current
 * value, a setter for the values in between, the end value and the duration, then names the
 * component as the target. The returned handle belongs to a tween that already has its target.
 */
#include "ui/UiTweens.h"

#include "engine/Object.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace engine {

// The setters hold references so that a tween whose component is gone never runs: the tween
// system drops a tween as soon as its target is destroyed.

TweenHandle DOFade(CanvasGroup& group, float to, float duration) {
  Ref<CanvasGroup> g(group);
  // The fallback value only gives the getter something to return when the component is gone; the
  // setter then does nothing.
  return Tweens::To([g] { return g ? g->alpha() : 0.0f; },
                    [g](float a) {
                      if (g) g->SetAlpha(a);
                    },
                    to, duration)
      .SetTarget(group);
}

// Writes only the alpha, so red, green and blue can be changed by other code while the fade runs.
TweenHandle DOFade(Graphic& graphic, float to, float duration) {
  Ref<Graphic> g(graphic);
  return Tweens::To([g] { return g ? g->color.a : 0.0f; },
                    [g](float a) {
                      if (g) g->color.a = a;
                    },
                    to, duration)
      .SetTarget(graphic);
}

TweenHandle DOColor(Graphic& graphic, const Color& to, float duration) {
  Ref<Graphic> g(graphic);
  // One tween of the blend factor, from the colour it has when the tween starts.
  auto from = std::make_shared<Color>();
  return Tweens::To(
             [g, from] {
               // The getter has a side effect: it records the start colour and reports a blend
               // factor of 0. It has to run before the first setter call, or the blend would start
               // from a default Color.
               if (g) *from = g->color;
               return 0.0f;
             },
             [g, from, to](float t) {
               // Replaces the whole colour, alpha included, so a DOFade on the same graphic at the
               // same time would be overwritten or overwrite it. With red going from 0.2 to 1, t =
               // 0.5 gives 0.6.
               if (g) g->color = Color::Lerp(*from, to, t);
             },
             1.0f, duration)
      .SetTarget(graphic);
}

TweenHandle DOFillAmount(Image& image, float to, float duration) {
  Ref<Image> i(image);
  return Tweens::To([i] { return i ? i->fillAmount() : 0.0f; },
                    [i](float v) {
                      if (i) i->SetFillAmount(v);
                    },
                    to, duration)
      .SetTarget(image);
}

TweenHandle DOAnchorPos(RectTransform& rect, Vector2 to, float duration) {
  Ref<RectTransform> r(rect);
  return Tweens::ToVector2([r] { return r ? r->anchoredPosition() : Vector2(0.0f); },
                           [r](Vector2 p) {
                             if (r) r->SetAnchoredPosition(p);
                           },
                           to, duration)
      .SetTarget(rect);
}

// Unlike DOAnchorPos, this takes a target for z as well.
TweenHandle DOAnchorPos3D(RectTransform& rect, Vector3 to, float duration) {
  Ref<RectTransform> r(rect);
  return Tweens::ToVector3([r] { return r ? r->anchoredPosition3D() : Vector3(0.0f); },
                           [r](Vector3 p) {
                             if (r) r->SetAnchoredPosition3D(p);
                           },
                           to, duration)
      .SetTarget(rect);
}

TweenHandle DOSizeDelta(RectTransform& rect, Vector2 to, float duration) {
  Ref<RectTransform> r(rect);
  return Tweens::ToVector2([r] { return r ? r->sizeDelta() : Vector2(0.0f); },
                           [r](Vector2 s) {
                             if (r) r->SetSizeDelta(s);
                           },
                           to, duration)
      .SetTarget(rect);
}

}  // namespace engine
