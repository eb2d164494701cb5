#pragma once
// The hint for a player who is stuck: when the player's racer has stood still for `patience`
// seconds of game time while the race runs (the car at the foot of stairs, the boat at the
// shore), the shape button that crosses what holds it pulses, until the player switches or moves
// again. The shape that crosses it is the one the computer racers' rules name for what the
// player's shape sees below and ahead (DecideShape); where they name none of the buttons, the
// next button after the current shape's pulses, so the player always has a way on.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "physics/Physics.h"

class PlayerController;
class VornButtons;

namespace scenes {

class ShapeHint : public engine::Component {
 public:
  engine::Ref<PlayerController> player;
  engine::Ref<VornButtons> buttons;
  // The layers the probes ignore (the racers' and the decorations').
  engine::LayerMask IgnoreMe = 0;
  // Seconds of game time standing still before the hint.
  float patience = 1.5f;
  // A move of less than this (world units) is standing still.
  float minMove = 0.5f;
  // The pulse: the button grows by `amplitude` of its size and back, once every `period` seconds
  // of real time.
  float period = 0.8f;
  float amplitude = 0.15f;

  // The button pulsing now: 0 to 2, or -1 for none.
  int pulsing() const { return m_Button; }

  void Update() override;
  void OnDisable() override;

 private:
  void StartPulse(int button);
  void StopPulse();
  // The button the hint points at now; -1 when none can be named.
  int HintButton() const;

  engine::Vector3 m_From{0.0f};
  bool m_Watching = false;
  float m_Still = 0.0f;
  int m_Button = -1;
  engine::Vector3 m_BaseScale{1.0f};
  float m_PulseTime = 0.0f;
};

}  // namespace scenes
