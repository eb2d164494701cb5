#pragma once
// The progress panel towards the next reward of a designer-made list. Every showing (enabling)
// counts one step for the current entry: its picture is covered by an overlay that shrinks from
// 100 % to what is left, with the percentage counting down; at the entry's required number of
// showings it is unlocked ("New Reward Unlocked", a punch of the picture, OnUnlock, the claim and
// decline buttons) and the list moves on to the next entry, after the last to the first again.
//
// Stored (integers, default 0): "UnlockRewardSystem_CurrUnlockItemIdx", the current entry, and
// "UnlockRewardSystem_CurrItemViewCount", the showings counted for it. A stored entry past the end
// of the list (a list shortened by a later version) starts again at the first entry.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "ui/Image.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace Vorning {

struct RewardMetaData {
  engine::SpritePtr RewardSprite;
  int LevelsRequiredToUnlock = 1;  // showings that unlock it, at least 1
  std::string rewardName;
};

class UnlockRewardSystem : public engine::Component {
 public:
  static constexpr const char* kUnlockItemKey = "UnlockRewardSystem_CurrUnlockItemIdx";
  static constexpr const char* kViewCountKey = "UnlockRewardSystem_CurrItemViewCount";

  // Designer.
  std::vector<RewardMetaData> m_UnlockItems;
  engine::Ref<engine::Image> m_OriginalImg;
  engine::Ref<engine::Image> m_OverLayImg;
  engine::Ref<engine::Text> m_UiTxt;
  engine::Ref<engine::Text> m_ShapeNameTxt;
  engine::ResponseList OnUnlock;
  engine::Ref<engine::GameObject> noThanksBtnOnUnlock;
  engine::Ref<engine::GameObject> m_GetBtnObj;
  engine::Ref<engine::GameObject> m_OkBtnObj;

  const std::string m_UnlockItemKey = kUnlockItemKey;
  const std::string m_UnlockItemViewCountKey = kViewCountKey;

  // The part of the picture still covered after `count` of `required` showings, in percent:
  // (100 - count / required * 100) modulo 100 in single precision (75, 50, 25, 0 for 4).
  static float CoveredPercentage(int count, int required);

  // The list entry this showing unlocks, or -1 when it unlocks none (known from OnEnable on).
  int unlockedIndex() const { return m_UnlockedIndex; }

  void OnEnable() override;

 private:
  int m_UnlockedIndex = -1;
  void PlayOverlayFillAnim(float percentage, bool unLocked);
  void OnUnLock();
};

}  // namespace Vorning
