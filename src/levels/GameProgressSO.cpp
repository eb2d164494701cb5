/*
 * Reads and advances one stored index into the level list. CurrentLevel and NextLevel both go
 * through CurrentIndex, so a stored value outside the list is brought into range before it is
 * used.
 */
#include "levels/GameProgressSO.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "prefs/Prefs.h"

namespace Vorning {

int GameProgressSO::CurrentIndex() const {
  const int count = static_cast<int>(m_levels.size());
  if (count == 0) return 0;
  // With 3 levels, a stored 7 reads as 2 and a stored -4 as 0; the store itself is not rewritten
  // here.
  return std::clamp(engine::Prefs::GetInt(LEVEL_PROGRESS_KEY, 0), 0, count - 1);
}

LevelSO* GameProgressSO::CurrentLevel() const {
  if (m_levels.empty()) {
    engine::Log::Error("GameProgressSO '" + name() + "' lists no level assets; there is no current level.");
    return nullptr;
  }
  LevelSO* level = m_levels[static_cast<std::size_t>(CurrentIndex())].Get();
  if (!level) {
    engine::Log::Error("GameProgressSO '" + name() + "': level asset " + std::to_string(CurrentIndex()) +
                       " is not set.");
  }
  return level;
}

void GameProgressSO::NextLevel() {
  const int count = static_cast<int>(m_levels.size());
  if (count == 0) {
    engine::Log::Error("GameProgressSO '" + name() + "' lists no level assets; the progress stays as it is.");
    return;
  }
  // Steps from the clamped index, not the raw one: with 3 levels a stored 7 counts as 2 and wraps
  // to 0.
  engine::Prefs::SetInt(LEVEL_PROGRESS_KEY, (CurrentIndex() + 1) % count);
}

std::vector<ShapeSO*> GameProgressSO::Shapes() const {
  std::vector<ShapeSO*> out;
  out.reserve(m_shapes.size());
  for (const auto& shape : m_shapes) out.push_back(shape.Get());
  return out;
}

}  // namespace Vorning
