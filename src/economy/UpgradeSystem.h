#pragma once
// The upgrade panel of one of the level's offered shapes (currIdx 0, 1 or 2): levels 1 to 7, each
// bought by watching a rewarded ad (reward index 2), "MAX" at the last. The level is kept as a cost
// in the preferences store under "UpgradeCost_" + the shape's member name: startCost at level 1,
// times multiplyFactor per upgrade; the level shown is worked out from it by a logarithm. Panels
// of the same shape share the stored value. The panel object carries a button and the descendants
// "Price" (a direct child, with a text), "Cash", "Free" and "Level" (with a text).
//
// The last panel tapped is CurrentInstance(): the watched ad upgrades that one.

#include <functional>
#include <string>
#include <vector>

#include "core/VoidEventChannelSO.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "race/Shapes.h"

namespace Vorning {

class UpgradeSystem : public engine::Component {
 public:
  static constexpr const char* kKeyPrefix = "UpgradeCost_";

  // Designer.
  engine::Ref<VoidEventChannelSO> OnCashChange;
  std::vector<engine::Ref<engine::GameObject>> spriteImiges;  // one picture per Shapes value
  int startCost = 50;
  int multiplyFactor = 2;
  int currIdx = 0;

  // Code.
  int maxLevel = 7;
  Shapes shape = Shapes::Human;
  std::function<void()> UpgradeAction;
  std::string playerPrefsKey;

  static UpgradeSystem* CurrentInstance() { return m_Instance.Get(); }
  // The level of a stored cost: the whole part of ln(cost / startCost) / ln(factor) + 1, in single
  // precision (50, 100, ... 3200 -> 1 to 7 with the defaults); a cost below startCost reads as 1.
  static int LevelOf(int storedCost, int startCost, int multiplyFactor);
  // "UpgradeCost_" + the member name of `shape`.
  static std::string KeyOf(Shapes shape);

  // Works out the level from the stored cost and redraws the panel.
  void Rerender();
  // The button's listener: runs UpgradeAction.
  void Upgrade();
  // The watched ad's grant: the stored cost times multiplyFactor, then Rerender.
  void UpgradeItem();
  // The level shown now.
  int level() const { return m_Level; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine StartUp();
  void RequestUpgrade();
  engine::GameObject* Child(const char* name) const;

  static inline engine::Ref<UpgradeSystem> m_Instance;
  int m_UpgradeListener = 0;
  bool m_Subscribed = false;
  int m_Level = 1;
};

}  // namespace Vorning
