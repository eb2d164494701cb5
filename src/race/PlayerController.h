#pragma once
// The player's racer: owns one shape object per used shape (RacerShapes), switches between them
// when a shape button asks, announces the incoming shape on the player's shape-change channel,
// keeps the race camera on the active shape, measures how far the player has come, and says when
// the player's shape reaches the finish (the game scene wires that to the level manager).
//
// Lifecycle: when first active it records its start, takes the human shape as the active one
// (the scene holds the human shape active and the others inactive) and announces it. A switch
// completes after the outgoing shape's reverse transition, counted in real time (the time scale
// does not slow it), from the tweening library's update; never inside SwitchShape.

#include <vector>

#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "race/ShapeCatalogue.h"
#include "race/Shapes.h"

class CameraController;

class PlayerController : public engine::Component, public RacerShapes {
 public:
  // Designer data.
  engine::Ref<Vorning::TransformEventChannelSO> onPlayerShapeChangeEventSO;
  engine::Ref<CameraController> camController;
  // Playback speed of each shape's animator, indexed by `Shapes` value; every value that can be
  // current needs a positive entry.
  std::vector<float> animSpeeds;
  // Called when the player's shape reaches the finish: the game scene wires the level manager's
  // NextLevel here, so the race knows nothing of levels.
  engine::ResponseList onReachedFinish;

  // The shape chosen last.
  Shapes currentShape = Shapes::Human;
  // The level's offered shapes, written by the shape buttons.
  std::vector<int> indexesToSwitch;
  // Read by the runner and the AI; cleared by the shape buttons when their reveal ends.
  bool isGamePaused = true;
  // The shape being switched to (after completion: the active one) and the one being left.
  engine::Ref<engine::GameObject> newShapeObject;
  engine::Ref<engine::GameObject> currentShapeObject;
  // The racer's own world position when it first became active.
  engine::Vector3 startingPoint{0.0f};
  // Straight-line distance from startingPoint to newShapeObject, updated after every frame tick.
  // During a switch the incoming object (inactive) is kept where the outgoing one stands, from the
  // announcement on, so the distance and the announced transform are the racer's: a shape not
  // used before would otherwise still stand on the start point until the switch completes.
  float currDistance = 0.0f;
  bool isSwitching = false;
  // A switch completes after the outgoing shape's reverse transition. Off, it completes at the
  // tweening library's next update, as a computer racer's does (the transition still plays): for a
  // racer played by the computer racers' rules (the plain autoplay bot).
  bool waitForTransition = true;

  // Starts a switch to the `Shapes` value `index`; returns false and changes nothing when `index`
  // is the current shape, a switch is under way, or `index` is not a `Shapes` value. Does not look
  // at the pause flag or at the offered shapes.
  bool SwitchShape(int index);
  // The player's shape has reached the finish: the camera stops following, then onReachedFinish
  // runs (with nothing wired, only the camera is released).
  void OnLevelSelection();
  void SetIsGamePaused(bool val);
  // How long a switch started now would take, in real time: the active shape's reverse transition
  // over the current shape's animator speed (what a player who taps ahead has to allow for).
  float TransitionTime() const;

  void Start() override;
  void LateUpdate() override;

 private:
  void CompleteSwitch();
  float SwitchDelay(engine::GameObject* outgoing) const;
  float TransitionOf(const engine::GameObject* outgoing) const;
  void UpdateDistance();
  void KeepIncomingWithTheRacer();
};
