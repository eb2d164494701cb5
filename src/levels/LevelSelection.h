#pragma once
// The level-selection screen's manager (one per selection screen), and the preferences it keeps:
// the level picked for the next start of the game scene ("tempLevel", -1 for none) and one unlock
// flag per level ("Level" followed by the level index, 1 when unlocked). The static accessors are
// plain preference reads and writes, usable from any scene (the game scene's level manager and
// shape buttons use them) whether or not a selection screen exists. Main thread only.
//
// Box i stands for level i. Each time the screen is enabled the first level is unlocked and the
// boxes refreshed: a box shows its lock while its level lies beyond the furthest level reached
// ("Demo_Levels") and was never unlocked; the highlight marks the level that waits for its
// rewarded ad when there is one (an ad closed early leaves it waiting), else the furthest level
// reached; then the waiting level is forgotten. The lock and the tap differ: a tap opens a level
// at once only when its own flag is set (the level reached gets it when it is first played), any
// other level asks for a rewarded ad with reward index 5 (Data_Tallowick::kLevelUnlock), and the
// reward calls GoingToPlayLevel on the live screen, which unlocks the level for good and opens it.
// Opening a level stores it in "tempLevel" and loads "Splash" (a full replacement), which brings
// the game scene up with that level.

#include <string>
#include <string_view>
#include <vector>

#include "core/BehaviourSingleton.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

// The two overlays of one level box, both designer data.
struct LevelBox {
  engine::Ref<engine::GameObject> LockedImage;    // the lock over a level not open yet
  engine::Ref<engine::GameObject> SelectedImage;  // the highlight of the current level
};

class LevelSelection : public Vorning::BehaviourSingleton<LevelSelection> {
 public:
  static constexpr std::string_view kTempLevelKey = "tempLevel";
  static constexpr std::string_view kLevelKeyPrefix = "Level";

  // Designer data: box i stands for level i; no more boxes than the game has levels.
  std::vector<LevelBox> LevelBoxes;

  // The level waiting for its rewarded ad, -1 for none. Kept in memory for the whole run (not in
  // the preferences); cleared by each refresh of the boxes.
  static inline int neededLevel = -1;

  // The stored "tempLevel"; -1 when absent.
  static int tempLevel();
  static void SetTempLevel(int level);
  // Stores `value` under "Level" followed by `num` in decimal digits.
  static void SetLevelUnlocked(int num, int value);
  // The stored flag of level `num`; 0 when absent.
  static int GetLevelvalue(int num);
  // "Level" followed by `num`.
  static std::string LevelKey(int num);

  // Puts the level reward in the rewarded-ad dispatch: it calls GoingToPlayLevel on the live
  // screen and reports a missing one as nothing granted.
  void Awake() override;
  // Unlocks the first level, refreshes the boxes, forgets the waiting level.
  void OnEnable() override;

  // The handler of box `num`'s button (operation by name, with the box's index): opens an
  // unlocked level, asks for a rewarded ad for any other.
  void WatchAdToPlayThisLevel(int num);
  // The reward of the ad asked for by WatchAdToPlayThisLevel: unlocks neededLevel for good and
  // opens it.
  void GoingToPlayLevel();

 private:
  void RefreshBoxes();
  static void OpenLevel(int num);
};
