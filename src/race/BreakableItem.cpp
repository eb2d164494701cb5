/*
 * Break runs the response list before it looks for an animator, so those actions happen even when
 * none is found and an error is logged. CleanUp schedules the shrinking as a delayed tween call.
 */
#include "race/BreakableItem.h"

#include "animation/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tween/Tween.h"

namespace {
[[maybe_unused]] const bool kOperations = engine::Operations::Define<BreakableItem>({
    {"Break", &BreakableItem::Break},
    {"CleanUp", &BreakableItem::CleanUp},
});
}  // namespace

void BreakableItem::Break() {
  OnBreak.Invoke();
  if (engine::Animator* anim = GetComponentInParent<engine::Animator>()) {
    anim->SetTrigger("Break");
  } else {
    engine::Log::Error("BreakableItem: '" + gameObject().name() + "' has no animator to break with.");
  }
}

void BreakableItem::CleanUp() {
  // The delayed call gets its own copy of the references, so later changes to chunks do not affect
  // it; a piece destroyed in the meantime is skipped.
  std::vector<engine::Ref<engine::Transform>> pieces = chunks;
  engine::Tweens::DelayedCall(
      kCleanUpDelay,
      [pieces] {
        for (const auto& piece : pieces) {
          if (engine::Transform* t = piece.Get()) {
            engine::DOScale(*t, 0.0f, kShrinkSeconds).SetEase(engine::Ease::OutElastic);
          }
        }
      },
      /*ignoreTimeScale=*/true)
      .SetTarget(*this);
}
