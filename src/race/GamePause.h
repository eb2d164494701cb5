#pragma once
// The race screen's answer to the application pausing (its window minimised or losing focus, a
// full-screen ad, a script's `pause`): on a phone the system freezes a game in the background;
// here the game freezes itself. On the paused notification it remembers the time scale and the
// player's pause flag, sets the time scale to 0 (game time, physics, the race and the level bar
// stop) and the flag (the bot and the runner hold), and shows `overlay` ("PAUSED", which also keeps
// taps off the controls below). On the resumed notification it gives both back exactly as they
// were and hides the overlay. Disabled or destroyed while frozen (the scene goes), it gives back
// the time scale, so the next scene does not start frozen.
//
// `takesPause`, when set, is asked first on each paused notification: answering true takes that
// pause off its hands (the game scene's pause panel takes the player's leaving the game and stays
// up after the return; the pauses of the game's own full-screen ads stay here).

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class PlayerController;

class GamePause : public engine::Component {
 public:
  // Designer data.
  engine::Ref<PlayerController> player;
  engine::Ref<engine::GameObject> overlay;
  std::function<bool()> takesPause;

  bool IsFrozen() const { return m_Frozen; }

  void OnApplicationPause(bool paused) override;
  void OnDisable() override;

 private:
  void Freeze();
  void Thaw();

  bool m_Frozen = false;
  float m_TimeScale = 1.0f;
  bool m_PlayerPaused = false;
};
