#pragma once
// The level's start screen, over the race view before the race ("Canvas/StartScreen"): with the
// level title and the cash counter of the race screen above it, the upgrade cards of the level's
// offered shapes ("Upgrade0" to "Upgrade2"; a slot the level leaves empty shows none), "PLAY",
// and "SETTINGS" (the settings panel); the banner shows below. The shape buttons and the pause
// button wait: "PLAY" hides the screen and brings the shape buttons in, whose reveal starts the
// race. Keys 1 to 3 and a controller's confirm button ("Confirm", Enter) press "PLAY" too.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class Transform;
}

namespace scenes {

class PauseMenu;

class StartScreen : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> screen;
  engine::Ref<engine::GameObject> shapeButtons;
  engine::Ref<engine::GameObject> pauseButton;
  engine::Ref<engine::GameObject> upgrades[3];
  // The shape preview card: it belongs to the screen before the race and goes with it at "PLAY".
  engine::Ref<engine::GameObject> preview;

  bool played() const { return m_Played; }
  // By name: "PLAY".
  void Play();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool m_Played = false;
  int m_Listener = 0;
};

// The start screen on `canvas`; the shape buttons and the pause button are hidden until "PLAY".
StartScreen& BuildStartScreen(engine::Transform& canvas, engine::GameObject& shapeButtons, PauseMenu& pause);

inline constexpr const char* kStartScreenPath = "Canvas/StartScreen";
inline constexpr const char* kPlayButtonPath = "Canvas/StartScreen/Play";

}  // namespace scenes
