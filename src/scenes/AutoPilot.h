#pragma once
// Plays the player's racer by the computer racers' rules, as a fourth racer of their skill: on
// every physics tick of a running race it draws a threshold from its reaction range afresh and
// counts the time since its last decision; once that passes the threshold it looks at the terrain
// below and ahead of the player's shape with the computer racers' probes, picks a shape by their
// rules (DecideShape) and asks for it. Its racer switches as theirs do, without waiting for the
// outgoing shape's reverse transition (PlayerController::waitForTransition off). Like the computer
// racers it may take a shape the level does not offer where their rules do (the tank at an
// obstacle, the zombie truck at a balloon, the runner when a vehicle stalls). For headless
// play-throughs and tests.
//
// With `lookAhead` it plays as a good player does: no reaction time, and it taps each shape as its
// stretch comes into view, early by the time the switch takes (the outgoing shape's reverse
// transition), so the new shape takes over where the stretch begins. It reads the same rules,
// with the probes moved to where the switch would complete: the ground where the racer will
// stand (a little behind, so it never leaves a stretch early) and whatever stands ahead up to
// there (a little beyond, so it never meets a wall or stairs late). Where the rules leave a runner
// or a tank on plain ground it takes the fastest road vehicle offered, and a glider that has
// landed takes that, the tank or the runner, as a player would.

#include <functional>

#include "core/RangedFloat.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "physics/Physics.h"
#include "race/ShapeProbes.h"
#include "race/AiDecision.h"

class PlayerController;

namespace scenes {

class AutoPilot : public engine::Component {
 public:
  // The player's controller; the one on this object when left empty.
  engine::Ref<PlayerController> player;
  engine::LayerMask IgnoreMe = 0;
  Vorning::RangedFloat reactionTime{0.3f, 0.8f};
  bool lookAhead = false;
  // Look-ahead margins, in world units: the ground is read this much short of the point where a
  // switch would complete, things ahead this much beyond it.
  float groundMargin = 1.5f;
  float aheadMargin = 1.5f;
  // The look ahead reaches at least this far (what a fast shape covers during a switch).
  float minAheadReach = 7.0f;
  // Seconds a vehicle must stay stalled before the look-ahead pilot leaves it.
  float stallPatience = 0.5f;
  // How the pilot asks for the shape it wants; true when the switch began. Left empty it asks the
  // player's controller (SwitchShape); the game scene's autoplay taps the shape buttons instead.
  std::function<bool(int shape)> tap;
  // Switches asked for and accepted so far.
  int taps = 0;

  void Start() override;
  void FixedUpdate() override;

 private:
  // Where the racer stands when a switch begun now completes: its forward speed times the switch's
  // transition (0 at rest).
  float SwitchReach(const PlayerController& p, const engine::GameObject& shape) const;
  AiSenses Sense(const PlayerController& p, const engine::GameObject& shape) const;
  // The front probe reaching as far ahead as the look-ahead reads.
  ProbeSettings LongFront(const PlayerController& p, const engine::GameObject& shape) const;
  // A car that took over from `shape` now would land right before a wall.
  bool LandsBeforeAWall(const engine::GameObject& shape) const;
  // The shape the pilot wants now; -1 for none.
  int Want(const PlayerController& p, const engine::GameObject& shape);
  // Asks for `wanted` (none for -1 or the current shape).
  void Ask(PlayerController& p, int wanted);

  float m_Waited = 0.0f;
  float m_Threshold = 0.0f;
  float m_Stalled = 0.0f;
};

}  // namespace scenes
