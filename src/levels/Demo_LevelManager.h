#pragma once
// The game scene's level manager (one per scene). It completes the level the player is playing:
// NextLevel completes it once per manager and ignores later calls.

#include "core/BehaviourSingleton.h"

class Demo_LevelManager : public Vorning::BehaviourSingleton<Demo_LevelManager> {
 public:
  // Completes the current level, once per manager. Called when the player's shape reaches the
  // finish.
  void NextLevel();

  // True until the level has been completed.
  bool canGoNextLevel = true;
};
