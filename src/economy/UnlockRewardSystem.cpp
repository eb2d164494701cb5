/*
 * Counts one showing of the current reward and then animates the result. OnEnable does all the
 * bookkeeping at once: it reads the stored entry and count, advances them and saves them, then
 * hands the outcome to PlayOverlayFillAnim after a delay. The animation ends either in OnUnLock
 * with the claim button or in the OK button alone. Because saving comes first, leaving the panel
 * in the middle of the animation loses no progress.
 */
#include "economy/UnlockRewardSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "prefs/Prefs.h"
#include "tween/Tween.h"
#include "ui/RectTransform.h"

namespace Vorning {
namespace {
constexpr float kShowDelay = 1.0f;  // real time before the fill animation
constexpr float kFillDuration = 1.0f;

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

// Count 1 of 3 gives 66.67. A count of 0 stands for a completed entry: 100 - 0 is 100, which the
// modulo turns into 0, so the overlay opens fully. `required` must not be 0; OnEnable raises it to
// at least 1.
float UnlockRewardSystem::CoveredPercentage(int count, int required) {
  return std::fmod(100.0f - static_cast<float>(count) / static_cast<float>(required) * 100.0f, 100.0f);
}

void UnlockRewardSystem::OnEnable() {
  // The buttons stay hidden until the animation has ended, whichever way it goes.
  Show(noThanksBtnOnUnlock, false);
  Show(m_GetBtnObj, false);
  Show(m_OkBtnObj, false);
  m_UnlockedIndex = -1;
  if (m_UnlockItems.empty()) {
    engine::Log::Error("UnlockRewardSystem on '" + gameObject().name() + "' has no rewards (m_UnlockItems)");
    return;
  }
  // A showing still animating when the panel comes up again is over: this one takes its place.
  engine::Tweens::Kill(*this);
  // The punch from OnUnLock runs on the picture's transform, a different target from this
  // component, so it needs a Kill of its own.
  if (engine::Image* img = m_OriginalImg.Get()) engine::Tweens::Kill(img->rectTransform().transform(), true);

  const int entries = static_cast<int>(m_UnlockItems.size());
  int i = engine::Prefs::GetInt(m_UnlockItemKey, 0);
  int stored = engine::Prefs::GetInt(m_UnlockItemViewCountKey, 0);
  if (i < 0 || i >= entries) {
    // The list is shorter than when the index was stored: the first entry, counted afresh.
    engine::Log::Warning("UnlockRewardSystem: stored reward " + std::to_string(i) + " is not in the list of " +
                         std::to_string(entries) + "; starting again at the first");
    i = 0;
    stored = 0;
    // Only the index is written here; the fresh count reaches the store with the regular write
    // below.
    engine::Prefs::SetInt(m_UnlockItemKey, 0);
  }
  const RewardMetaData& entry = m_UnlockItems[static_cast<std::size_t>(i)];
  int required = entry.LevelsRequiredToUnlock;
  if (required < 1) {
    engine::Log::Error("UnlockRewardSystem: reward '" + entry.rewardName + "' needs " + std::to_string(required) +
                       " showings; counted as 1");
    required = 1;
  }
  // Wraps to 0 exactly when the entry is complete: with 4 required, a stored 0 becomes 1, and a
  // stored 3 becomes 4 % 4 = 0, an unlock. With 1 required, every showing unlocks. A negative
  // stored count is taken as 0.
  const int count = (std::max(0, stored) + 1) % required;
  engine::Prefs::SetInt(m_UnlockItemViewCountKey, count);

  if (engine::Image* img = m_OriginalImg.Get()) img->sprite = entry.RewardSprite;
  if (engine::Image* img = m_OverLayImg.Get()) {
    img->sprite = entry.RewardSprite;
    img->SetFillAmount(1.0f);
  }
  if (engine::Text* name = m_ShapeNameTxt.Get()) name->SetText(entry.rewardName);
  if (engine::Text* label = m_UiTxt.Get()) label->SetText("100%");

  const bool unlocked = count == 0;
  if (unlocked) {
    m_UnlockedIndex = i;
    // The count saved above is already 0, so the next entry starts afresh. In a list of 3, index 2
    // moves on to 0.
    engine::Prefs::SetInt(m_UnlockItemKey, (i + 1) % entries);
  }

  const float percentage = CoveredPercentage(count, required);
  // The outcome is captured by value because the store may already point to the next entry when
  // the animation starts.
  engine::Tweens::DelayedCall(kShowDelay, [this, percentage, unlocked] { PlayOverlayFillAnim(percentage, unlocked); })
      .SetTarget(*this);
}

void UnlockRewardSystem::PlayOverlayFillAnim(float percentage, bool unLocked) {
  // Whole percents drive both label and overlay: 66.67 becomes 66, so the label stops at "66%
  // Completed" and the fill at 0.66.
  const int target = static_cast<int>(std::floor(percentage));
  engine::Tweens::ToInt([] { return 100; },
                        [this](int v) {
                          if (engine::Text* label = m_UiTxt.Get()) label->SetText(std::to_string(v) + "% Completed");
                          if (engine::Image* img = m_OverLayImg.Get()) img->SetFillAmount(static_cast<float>(v) / 100.0f);
                        },
                        target, kFillDuration)
      .SetEase(engine::Ease::Linear)
      .SetTarget(*this)
      .OnComplete([this, unLocked] {
        if (unLocked) {
          OnUnLock();
          Show(m_GetBtnObj, true);
        } else {
          Show(m_OkBtnObj, true);
        }
      });
}

void UnlockRewardSystem::OnUnLock() {
  Show(noThanksBtnOnUnlock, true);
  OnUnlock.Invoke();
  if (engine::Image* img = m_OriginalImg.Get())
    engine::DOPunchScale(img->rectTransform().transform(), {2.0f, 2.0f, 2.0f}, 0.3f, 10, 1.0f);
  if (engine::Text* label = m_UiTxt.Get()) label->SetText("New Reward Unlocked");
}

}  // namespace Vorning
