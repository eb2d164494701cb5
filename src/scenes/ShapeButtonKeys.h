#pragma once
// Keys 1, 2 and 3 press the race screen's three shape buttons as a tap would: through the button's
// click, so the shape buttons' own rules hold (nothing during the opening reveal, a refused switch
// changes no highlight). A hidden button (inactive) ignores its key, and every key is ignored while
// the game is paused or frozen (time scale 0: under its "PAUSED" cover, the pause panel or the
// no-connection panel). Listens to the event system's
// game keys while enabled (the window's digit keys, a script's `key 1`).

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Button.h"

namespace scenes {

class ShapeButtonKeys : public engine::Component {
 public:
  // Key "1" presses entry 0, and so on.
  std::vector<engine::Ref<engine::Button>> buttons;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnKey(const std::string& key);
  int m_Listener = 0;
};

}  // namespace scenes
