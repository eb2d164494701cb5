#pragma once
// A computer racer: owns one shape object per used shape, like the player's racer (RacerShapes,
// the same catalogue), with the same motion controllers on them. The motion controllers look for
// it on a shape's parents to tell an AI shape from the player's: an AI shape never completes the
// player's level.
//
// Instead of taps it decides by itself, on every physics tick (game time):
// - while the player has not left the start (its currDistance is within 5 cm of 0: a body at rest
//   settles by a few millimetres), it switches to a random offered shape every 1 to 3 s, paused
//   or not;
// - otherwise, once the game is running, every time more than a reaction time drawn from
//   actualTimeToSwitchShape has passed since its last decision, it probes the terrain below and
//   ahead of its active shape and picks a shape by the rules of DecideShape (AiDecision.h).
// A switch announces the incoming shape on m_OnAiShapeChangeEventSO at once and completes at the
// tweening library's next update (real time), without waiting for the reverse transition.
//
// While a trace is recorded every decision is a line of kind "ai" (event "decision": racer, rule,
// shape, the tags ahead and below, z of the active shape) and every start-line switch one more
// (event "shuffle": racer, shape).
//
// Until the race starts (the player's isGamePaused, cleared when the shape buttons' reveal ends)
// the racer's shape bodies are held in place: the start-line shuffle changes shapes, but a
// vehicle it brings up does not drive off before the others. The hold locks the bodies' position
// axes and gives back their own constraints when the race starts (and again whenever the player's
// pause flag is set and cleared).
//
// Lifecycle: when first active it takes the human shape as the active one (the scene holds the
// human shape active and the others inactive), announces it, and finds the scene's
// PlayerController for the pause flag.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EventChannels.h"
#include "core/RangedFloat.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "race/AiDecision.h"
#include "race/ShapeCatalogue.h"
#include "race/ShapeProbes.h"
#include "race/Shapes.h"
#include "tween/Tween.h"

class PlayerController;

class AIController : public engine::Component, public RacerShapes {
 public:
  // Designer data.
  engine::Ref<Vorning::TransformEventChannelSO> m_OnAiShapeChangeEventSO;
  // Read for its progress currDistance.
  engine::Ref<PlayerController> player;
  // Layers the probes ignore.
  engine::LayerMask IgnoreMe = 0;
  // Reaction time range, seconds.
  Vorning::RangedFloat actualTimeToSwitchShape;

  // The scene's PlayerController, found when first active; read for isGamePaused.
  engine::Ref<PlayerController> controller;
  Shapes currentShape = Shapes::Human;
  // The level's offered shapes, written by the shape buttons.
  std::vector<int> indexesToSwitch;

  // Seconds since the last decision, seconds towards a start-line switch, and the threshold
  // drawn for the present tick.
  float TimeToSwitchShape = 0.0f;
  float delayTimeToSwitchShape = 0.0f;
  float currrentTimeToSwitchShape = 0.0f;

  // The incoming (after completion: active) and the outgoing shape object, and the active body.
  engine::Ref<engine::GameObject> newShapeObject;
  engine::Ref<engine::GameObject> currentShapeObject;
  engine::Ref<engine::Rigidbody> rb;
  // The last probe results.
  ProbeHit hitDown;
  ProbeHit hitForward;

  // The probes, from the active shape's position; offsets in world axes.
  static constexpr ProbeSettings kGroundProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 2.1f};
  static constexpr ProbeSettings kFrontProbe{{-0.5f, 0.5f, -0.5f}, 0.0f, 2.0f};
  // The ground check of a completing switch, from the outgoing shape.
  static constexpr ProbeSettings kPlacementProbe{{0.0f, 1.0f, 0.01f}, 0.05f, 5.0f};

  // Switches to the `Shapes` value `index`; nothing when it is the current shape or not a shape
  // value. A switch whose completion has not run yet is completed first, so exactly one shape
  // object stays active.
  void SwitchShape(int index);
  // Deactivates this racer 1 s of game time later (timed invocation of DeactivateObject).
  // `other` is not used; for scenes that bind it to a trigger.
  void OnLevelSelection(engine::Collider* other);
  void DeactivateObject();

  // What the probes of the active shape see now.
  AiSenses Sense();
  // One decision: probes, the rules, and the switch they name.
  void Decide();
  // Whether a switch is waiting for its completion.
  bool IsSwitchPending() const { return m_Completion.IsActive(); }
  // Whether the shape bodies are held on the line (the race has not started).
  bool IsHeld() const { return m_Held; }

  void Start() override;
  void FixedUpdate() override;

 private:
  void CompleteSwitch(int index);
  int RandomOffered() const;
  void Hold(bool on);

  engine::TweenHandle m_Completion;
  int m_PendingIndex = -1;
  bool m_Held = false;
  // The constraints each held body had of its own, given back when the hold ends.
  std::vector<std::pair<engine::Ref<engine::Rigidbody>, std::uint32_t>> m_OwnConstraints;
};
