#pragma once
// Everything the game scene is built from, read and checked once at start-up from the assets
// folder: the look (assets/look.json), the tuning (assets/tuning.json) and every level
// (assets/levels/*.json, in file-name order: the first file is level 0). A bad file gives one
// message naming the file, the field and what was expected, and no data at all.

#include <string>
#include <vector>

#include "scenes/Look.h"
#include "scenes/LevelData.h"
#include "scenes/Tuning.h"

namespace scenes {

struct GameData {
  // The assets folder (animator controllers are read from its "animators" folder).
  std::string assets;
  Look look;
  Tuning tuning;
  std::vector<LevelData> levels;

  static Loaded<GameData> Load(const std::string& assetsFolder);
  // The look and tuning of the assets folder with the one level of `levelFile` in place of the
  // folder's levels (`vorning level try`).
  static Loaded<GameData> LoadWithLevel(const std::string& assetsFolder, const std::string& levelFile);
};

}  // namespace scenes
