/*
 * Switches level objects on request, checking the index and its entry before touching any object,
 * so a refused selection leaves the scene as it was.
 */
#include "levels/LevelManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Operations.h"

namespace {
// Initialising this constant performs the registration; its value is not read, hence maybe_unused.
[[maybe_unused]] const bool kOperations =
    engine::Operations::Define<LevelManager>({{"onLevelSelected", &LevelManager::onLevelSelected}});
}  // namespace

void LevelManager::onLevelSelected(int i) {
  if (i < 0 || i >= static_cast<int>(levels.size()) || !levels[static_cast<std::size_t>(i)]) {
    engine::Log::Error("LevelManager '" + gameObject().name() + "': no level object " + std::to_string(i) +
                       " among " + std::to_string(levels.size()) + "; the selection is ignored.");
    return;
  }
  for (const auto& level : levels) {
    if (level) level->SetActive(false);
  }
  levels[static_cast<std::size_t>(i)]->SetActive(true);
  if (LevelPanel) LevelPanel->SetActive(false);
}
