/*
 * Loads the data in a fixed order, look, tuning, animators, then levels, and stops at the first
 * part that fails, handing on its error and errors. Both public loaders take this path and differ
 * only in the callable that supplies the levels.
 */
#include "scenes/GameData.h"

#include <utility>

namespace scenes {

namespace {

// The look and the tuning of the folder, then the levels `loadLevels` reads.
template <class F>
Loaded<GameData> LoadGameData(const std::string& assetsFolder, F&& loadLevels) {
  Loaded<GameData> out;
  GameData data;
  data.assets = assetsFolder;
  Loaded<Look> look = LoadLookFile(assetsFolder + "/look.json");
  if (!look) {
    out.error = look.error;
    out.errors = look.errors;
    return out;
  }
  data.look = std::move(*look.value);
  Loaded<Tuning> tuning = LoadTuningFile(assetsFolder + "/tuning.json");
  if (!tuning) {
    out.error = tuning.error;
    out.errors = tuning.errors;
    return out;
  }
  data.tuning = std::move(*tuning.value);
  Loaded<Animators> animators =
      LoadAnimatorFolder(assetsFolder + "/animators", {"runner", "shape", "audience", "stars"});
  if (!animators) {
    out.error = animators.error;
    out.errors = animators.errors;
    return out;
  }
  data.animators = std::move(*animators.value);
  // Runs last, so a bad look, tuning or animator is reported before any level file is read.
  Loaded<std::vector<LevelData>> levels = loadLevels();
  if (!levels) {
    out.error = levels.error;
    out.errors = levels.errors;
    return out;
  }
  data.levels = std::move(*levels.value);
  // The value is set only here, so every early return carries errors without half-filled data.
  out.value = std::move(data);
  return out;
}

}  // namespace

AnimatorPtr GameData::animator(std::string_view name) const {
  auto it = animators.find(name);
  return it == animators.end() ? nullptr : it->second;
}

Loaded<GameData> GameData::Load(const std::string& assetsFolder) {
  return LoadGameData(assetsFolder, [&] { return LoadLevelFolder(assetsFolder + "/levels"); });
}

Loaded<GameData> GameData::LoadWithLevel(const std::string& assetsFolder, const std::string& levelFile) {
  return LoadGameData(assetsFolder, [&] {
    Loaded<std::vector<LevelData>> out;
    Loaded<LevelData> level = LoadLevelFile(levelFile);
    // Copied before the test, so a failed file still passes its messages on; a good one becomes a
    // list of one, at index 0.
    out.error = level.error;
    out.errors = level.errors;
    if (level) out.value = std::vector<LevelData>{std::move(*level.value)};
    return out;
  });
}

}  // namespace scenes
