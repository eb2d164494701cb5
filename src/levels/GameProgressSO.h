#pragma once
// The asset-based progress record: the level assets in play order, every shape asset of the game,
// and the index of the current level asset, kept in the preferences store under
// "GameProgressSO_LEVEL" (0 when absent). Main thread only.
//
// A stored index outside m_levels (the list got shorter between versions, or the store was edited)
// is read as the nearest valid one: below 0 as the first level, past the end as the last; the
// next level after that is the first again, as after any last level.

#include <string_view>
#include <vector>

#include "core/SO.h"
#include "engine/Object.h"
#include "levels/LevelSO.h"
#include "core/ShapeSO.h"

namespace Vorning {

class GameProgressSO : public SO {
 public:
  static constexpr std::string_view LEVEL_PROGRESS_KEY = "GameProgressSO_LEVEL";

  // Designer data; m_levels must not be empty.
  std::vector<engine::Ref<LevelSO>> m_levels;
  std::vector<engine::Ref<ShapeSO>> m_shapes;

  // The level asset at the stored index; nullptr (with an error in the log) when m_levels is
  // empty or that entry is none.
  LevelSO* CurrentLevel() const;
  // Stores (index + 1) modulo the number of level assets; with none it logs an error and stores
  // nothing.
  void NextLevel();
  // The stored index as CurrentLevel reads it, in [0, m_levels.size()); 0 for an empty list.
  int CurrentIndex() const;
  // The shape assets in order. Each call starts again at the first (a fresh sequence).
  std::vector<ShapeSO*> Shapes() const;
};

}  // namespace Vorning
