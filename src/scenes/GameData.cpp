#include "scenes/GameData.h"

#include <stdexcept>

namespace scenes {

Loaded<GameData> GameData::Load(const std::string& assetsFolder) {
  Loaded<GameData> out;
  GameData data;
  data.assets = assetsFolder;
  try {
    data.look = engine::Look::FromJsonFile(assetsFolder + "/look.json");
  } catch (const std::exception& e) {
    out.error = e.what();
    return out;
  }
  Loaded<Tuning> tuning = LoadTuningFile(assetsFolder + "/tuning.json");
  if (!tuning) {
    out.error = tuning.error;
    out.errors = tuning.errors;
    return out;
  }
  data.tuning = std::move(*tuning.value);
  Loaded<std::vector<LevelData>> levels = LoadLevelFolder(assetsFolder + "/levels");
  if (!levels) {
    out.error = levels.error;
    out.errors = levels.errors;
    return out;
  }
  data.levels = std::move(*levels.value);
  out.value = std::move(data);
  return out;
}

}  // namespace scenes
