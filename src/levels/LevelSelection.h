#pragma once
// The level-selection screen's manager (one per menu scene), and the preferences it keeps: the
// level picked for the next start of the game scene ("tempLevel", -1 for none) and one unlock flag
// per level ("Level" followed by the level index, 1 when unlocked). The static accessors are plain
// preference reads and writes, usable from any scene (the game scene's level manager and shape
// buttons use them) whether or not a selection screen exists. Main thread only.

#include <string>
#include <string_view>

#include "core/BehaviourSingleton.h"

class LevelSelection : public Vorning::BehaviourSingleton<LevelSelection> {
 public:
  static constexpr std::string_view kTempLevelKey = "tempLevel";
  static constexpr std::string_view kLevelKeyPrefix = "Level";

  // The stored "tempLevel"; -1 when absent.
  static int tempLevel();
  static void SetTempLevel(int level);
  // Stores `value` under "Level" followed by `num` in decimal digits.
  static void SetLevelUnlocked(int num, int value);
  // The stored flag of level `num`; 0 when absent.
  static int GetLevelvalue(int num);
  // "Level" followed by `num`.
  static std::string LevelKey(int num);
};
