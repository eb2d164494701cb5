#pragma once
// The tweening library's share of the frame: it owns every tween and delayed call of a world and
// advances them at step 6 (TweenUpdate). Created on first use by the tween functions
// (world.System<TweenSystem>()); game code rarely needs it directly.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "tween/Tween.h"

namespace engine {

namespace detail {

// One tween: its settings, its clock and its value. Subclasses read the start value (Begin) and
// write values (Apply); the system drives the rest.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Reads the start value; called once, when the delay is over.
  virtual void Begin() {}
  // Writes the value at eased progress `eased`; `atEnd` asks for the exact end value.
  virtual void Apply(float eased, bool atEnd) {}
  // The thing the tween writes to still exists (a transform tween's transform).
  virtual bool SubjectAlive() const { return true; }

  bool TargetAlive() const;
  bool Alive() const { return TargetAlive() && SubjectAlive(); }

  Ref<Object> target;
  bool hasTarget = false;
  float duration = 0.0f;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  bool ignoreTimeScale = false;
  bool snapping = false;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  double delayElapsed = 0.0;
  double elapsed = 0.0;
  bool started = false;
  bool done = false;  // completed or killed
};

}  // namespace detail

class TweenSystem : public Subsystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  // Step 6: advances every tween by this frame's scaled or real delta, in creation order.
  void TweenUpdate() override;

  TweenHandle Add(std::shared_ptr<detail::TweenCore> tween);
  // See Tweens::Kill.
  int Kill(const Object& target, bool complete);
  // Jumps a tween to its end (OnUpdate, OnComplete) or just stops it; nothing once it ended.
  static void Finish(detail::TweenCore& tween, bool complete);
  // Tweens and delayed calls that are waiting or playing.
  std::size_t ActiveCount() const;

 private:
  void Step(detail::TweenCore& tween, double dt);
  void Compact();

  World& m_World;
  std::vector<std::shared_ptr<detail::TweenCore>> m_Tweens;  // creation order
  int m_Updating = 0;
};

}  // namespace engine
