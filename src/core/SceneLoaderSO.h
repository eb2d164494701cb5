#pragma once
// Loads a scene after a delay: Play(delay) schedules a delayed call `delay` seconds of real time
// from now (the time scale does not slow it) that loads m_SceneName in place of the loaded scenes.
// Each play schedules its own call; nothing cancels one, and a scheduled call survives scene
// loads. An unknown scene name is reported by the scene loader when the call runs.

#include <string>

#include "core/PlayAbleSO.h"

namespace Vorning {

class SceneLoaderSO : public PlayAbleSO<float> {
 public:
  std::string m_SceneName;  // designer

  void Play(float delay) override;
};

}  // namespace Vorning
