#pragma once
// Tweens of UI values, on top of Tweens::To. Each tween's target is the component it changes, so
// Tweens::Kill(component) stops it and it stops silently once that component is destroyed. Like
// every tween they run on scaled game time unless SetUpdate(true).
//
//   engine::DOFade(group, 1.0f, 0.3f).SetUpdate(true);
//   engine::DOAnchorPos(panel, {0, 0}, 0.5f).SetEase(engine::Ease::OutBack);

#include "graphics/Color.h"
#include "tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Alpha of a canvas group.
TweenHandle DOFade(CanvasGroup& group, float to, float duration);
// Alpha of a graphic's colour.
TweenHandle DOFade(Graphic& graphic, float to, float duration);
// A graphic's whole colour, alpha included.
TweenHandle DOColor(Graphic& graphic, const Color& to, float duration);
// Fill amount of an image (0 to 1).
TweenHandle DOFillAmount(Image& image, float to, float duration);
// Anchored position: 2D keeps the depth, 3D moves it too.
TweenHandle DOAnchorPos(RectTransform& rect, Vector2 to, float duration);
TweenHandle DOAnchorPos3D(RectTransform& rect, Vector3 to, float duration);
TweenHandle DOSizeDelta(RectTransform& rect, Vector2 to, float duration);

}  // namespace engine
