#pragma once
// A plain level switcher behind a panel of level buttons: a button's response list calls
// onLevelSelected with its level's index, which shows that level object alone and hides the panel.
// Not in any scene yet: the game scene plays its levels through Demo_LevelManager (whose header
// says how the level records relate); this waits for the level-selection screen.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class LevelManager : public engine::Component {
 public:
  // Designer data.
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<engine::GameObject> LevelPanel;

  // Deactivates every level object, first to last, activates levels[i], then deactivates the
  // panel. An index outside the list (or naming an empty entry) changes nothing and logs an error.
  void onLevelSelected(int i);
};
