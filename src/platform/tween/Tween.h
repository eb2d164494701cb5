#pragma once
// Tweens and delayed calls. A tween moves a value from where it is when the tween starts (after
// its delay) to an end value over a duration, along an ease; a delayed call runs a callback after
// a number of seconds. Both are advanced once per frame by the TweenSystem, at the tweening step
// of the frame (after routines and timed invocations, before animation), on the main thread.
//
//   engine::DOMoveY(shape, shape.position().y + 0.7f, 0.35f)
//       .SetEase(engine::Ease::Linear)
//       .OnComplete([this] { IsclimbEnding = false; });
//   engine::Tweens::DelayedCall(1.5f, [this] { shouldStop = false; }).SetTarget(*this);
//
// Clocks: tweens run on scaled game time (frozen by a time scale of 0) unless SetUpdate(true);
// delayed calls run on real time unless asked otherwise.
//
// Lifetime: a tween of a transform stops silently (no callback) once that transform's object is
// destroyed; so does any tween or delayed call whose SetTarget object is destroyed. A callback that
// captures a component should SetTarget that component, so it never runs after the component is
// gone. Tweens without a target (a plain delayed call, Tweens::To) outlive scene loads.
//
// Timing: a tween created before the tweening step of a frame first advances in that step, by the
// frame's delta; one created during the step (inside a callback) or after it, in the next frame.
// A tween completes in the first update in which its time reaches its duration (a duration of 0
// completes in its first update): the end value is written exactly, then OnUpdate, then OnComplete.
// Start values are read when the tween starts, that is in its first update after the delay.

#include <functional>
#include <memory>

#include "engine/Math.h"
#include "engine/Object.h"
#include "tween/Ease.h"

namespace engine {

class Transform;
class World;

namespace detail {
class TweenCore;
}

// A cheap copyable handle on one tween or delayed call. Every method is safe on a handle whose
// tween has ended (it then does nothing). The setters return the handle, for chaining; call them
// right after creating the tween (SetDelay and SetEase on a running tween apply from now on).
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : m_Core(std::move(core)) {}

  TweenHandle SetEase(Ease ease) const;
  // Seconds to wait before the tween starts (added to a delayed call's own delay).
  TweenHandle SetDelay(float seconds) const;
  // true: real time, independent of the time scale; false: scaled game time.
  TweenHandle SetUpdate(bool ignoreTimeScale) const;
  // Rounds every written value to whole numbers. Off by default.
  TweenHandle SetSnapping(bool snapping) const;
  // The object the tween belongs to: Tweens::Kill(target) finds it, and it stops silently when
  // that object is destroyed. A transform tween keeps watching its transform as well.
  TweenHandle SetTarget(const Object& target) const;
  // Called after every update that wrote a value (also the last one).
  TweenHandle OnUpdate(std::function<void()> fn) const;
  // Called once, after the end value was written.
  TweenHandle OnComplete(std::function<void()> fn) const;

  // Stops the tween. With `complete` it first jumps to the end value and runs OnUpdate and
  // OnComplete once (unless it already completed); without, no callback ever runs.
  void Kill(bool complete = false) const;
  // Waiting for its delay or playing; false once completed, killed or its target destroyed.
  bool IsActive() const;
  // Seconds played since the delay ended (0 before), and the duration.
  float Elapsed() const;
  float Duration() const;

 private:
  std::shared_ptr<detail::TweenCore> Live() const;
  std::weak_ptr<detail::TweenCore> m_Core;
};

// Transform tweens (the target is the transform). Positions and rotations in world or local
// space; the per-axis moves change one axis and leave the others to whatever else moves them.
TweenHandle DOMove(Transform& t, const Vector3& to, float duration);
TweenHandle DOMoveX(Transform& t, float to, float duration);
TweenHandle DOMoveY(Transform& t, float to, float duration);
TweenHandle DOMoveZ(Transform& t, float to, float duration);
TweenHandle DOLocalMove(Transform& t, const Vector3& to, float duration);
TweenHandle DOLocalMoveX(Transform& t, float to, float duration);
TweenHandle DOLocalMoveY(Transform& t, float to, float duration);
TweenHandle DOLocalMoveZ(Transform& t, float to, float duration);
// Euler angles in degrees; each axis turns the shortest way (never more than 180 degrees).
TweenHandle DORotate(Transform& t, const Vector3& euler, float duration);
TweenHandle DOLocalRotate(Transform& t, const Vector3& euler, float duration);
// Local scale.
TweenHandle DOScale(Transform& t, const Vector3& to, float duration);
TweenHandle DOScale(Transform& t, float to, float duration);
// Shakes the local scale out towards start + punch and back, `vibrato` oscillations per second,
// dying away; `elasticity` (0 to 1) is how far it swings past the start scale on the way back.
// Ends exactly at the scale it started from.
TweenHandle DOPunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10,
                         float elasticity = 1.0f);

namespace Tweens {

// Any value through a getter (read once, when the tween starts) and a setter (every update).
// Without SetTarget these have no owner: bind them to the object their setter writes.
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
// Whole values only: each update passes the nearest integer to the eased value, the last one `end`.
TweenHandle ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
TweenHandle ToVector2(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                      float duration);
TweenHandle ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration);

// Runs `fn` once, `delay` seconds from now: real time by default, scaled game time when
// `ignoreTimeScale` is false. A delay of 0 runs at the next tweening update, never inside this call.
TweenHandle DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);

// Stops every tween and delayed call whose target is `target` (the transform itself for transform
// tweens), in the order they were made; see TweenHandle::Kill. Returns how many were stopped.
int Kill(const Object& target, bool complete = false);

}  // namespace Tweens

}  // namespace engine
