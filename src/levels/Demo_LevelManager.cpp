#include "levels/Demo_LevelManager.h"

#include "engine/Operations.h"

namespace {
[[maybe_unused]] const bool kOperations =
    engine::Operations::Define<Demo_LevelManager>({{"NextLevel", &Demo_LevelManager::NextLevel}});
}  // namespace

void Demo_LevelManager::NextLevel() {
  if (!canGoNextLevel) return;
  canGoNextLevel = false;
}
