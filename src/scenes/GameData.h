#pragma once
// Everything the game scene is built from, read and checked once at start-up from the assets
// folder: the look (assets/look.json), the tuning (assets/tuning.json), the animator controllers
// (assets/animators/*.json; the racers' "runner" and "shape", the crowd's "audience" and the rate
// prompt's "stars" must be there) and every level (assets/levels/*.json, in file-name order: the first file is level 0). A
// bad file gives one message naming the file, the field and what was expected, and no data at all.

#include <string>
#include <string_view>
#include <vector>

#include "scenes/AnimatorData.h"
#include "scenes/LevelData.h"
#include "scenes/Look.h"
#include "scenes/Tuning.h"

namespace scenes {

struct GameData {
  // The assets folder the data was read from.
  std::string assets;
  Look look;
  Tuning tuning;
  Animators animators;
  std::vector<LevelData> levels;

  // The controller of assets/animators/<name>.json; nullptr when there is none.
  AnimatorPtr animator(std::string_view name) const;

  static Loaded<GameData> Load(const std::string& assetsFolder);
  // The look and tuning of the assets folder with the one level of `levelFile` in place of the
  // folder's levels (`vorning level try`).
  static Loaded<GameData> LoadWithLevel(const std::string& assetsFolder, const std::string& levelFile);
};

}  // namespace scenes
