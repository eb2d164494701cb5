#pragma once
// Plays the player's racer by the computer racers' terrain rules: on the physics ticks of a
// running race it waits a reaction time drawn from its range, then looks at the terrain below and
// ahead of the player's active shape with the computer racers' probes, picks a shape by their
// rules (DecideShape) and asks the player's controller to switch to it (between switches only).
// Like the computer racers it may take a shape the level does not offer where their rules do (the
// tank at an obstacle, the zombie truck at a balloon, the runner when a vehicle stalls). For
// headless play-throughs and tests.

#include <functional>

#include "core/RangedFloat.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "physics/Physics.h"

class PlayerController;

namespace scenes {

class AutoPilot : public engine::Component {
 public:
  // The player's controller; the one on this object when left empty.
  engine::Ref<PlayerController> player;
  engine::LayerMask IgnoreMe = 0;
  Vorning::RangedFloat reactionTime{0.3f, 0.8f};
  // How the pilot asks for the shape it wants; true when the switch began. Left empty it asks the
  // player's controller (SwitchShape); the game scene's autoplay taps the shape buttons instead.
  std::function<bool(int shape)> tap;
  // Switches asked for and accepted so far.
  int taps = 0;

  void Start() override;
  void FixedUpdate() override;

 private:
  float m_Waited = 0.0f;
  float m_Threshold = 0.0f;
};

}  // namespace scenes
