/*
 * Runs the player's shape switches in two stages. SwitchShape records the outgoing and incoming
 * objects, announces the incoming one, starts the reverse transition and schedules CompleteSwitch,
 * which swaps the active objects and retargets the camera. Between the two, isSwitching blocks
 * further switches and makes LateUpdate carry the inactive object along with the racer. The
 * distance is always measured from newShapeObject, so that object's position has to be right
 * before each measurement.
 */
#include "race/PlayerController.h"

#include <string>

#include "animation/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "race/CameraController.h"
#include "tween/Tween.h"

namespace {

// Registers these methods under text names, so the strings must stay in step with whatever refers
// to them.
[[maybe_unused]] const bool kOperations = engine::Operations::Define<PlayerController>({
    {"OnLevelSelection", &PlayerController::OnLevelSelection},
    {"SetIsGamePaused", &PlayerController::SetIsGamePaused},
});

constexpr const char* kReverseTransition = "ReverseTransition";
// The physics tick interval while the player runs, and for every other shape.
constexpr float kHumanTickInterval = 0.01f;
constexpr float kShapeTickInterval = 0.02f;

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* go = object.Get();
  return go ? &go->transform() : nullptr;
}

}  // namespace

void PlayerController::Start() {
  engine::Time::SetTargetFrameRate(60);
  startingPoint = transform().position();
  newShapeObject = humanShape;
  if (auto* channel = onPlayerShapeChangeEventSO.Get()) channel->RaiseEvent(TransformOf(humanShape));
}

// The incoming object is moved first, so the distance uses this frame's position and not the last
// one's.
void PlayerController::LateUpdate() {
  KeepIncomingWithTheRacer();
  UpdateDistance();
}

void PlayerController::KeepIncomingWithTheRacer() {
  if (!isSwitching) return;
  engine::GameObject* incoming = newShapeObject.Get();
  engine::GameObject* outgoing = currentShapeObject.Get();
  // An incoming object that is already active moves by itself, and one that is also the outgoing
  // object needs no copy.
  if (!incoming || !outgoing || incoming == outgoing || incoming->activeSelf()) return;
  incoming->transform().SetPosition(outgoing->transform().position());
}

void PlayerController::UpdateDistance() {
  if (engine::GameObject* tracked = newShapeObject.Get()) {
    currDistance = glm::distance(startingPoint, tracked->transform().position());
  }
}

bool PlayerController::SwitchShape(int index) {
  // Refusing a switch while one is under way keeps both object references unchanged until
  // CompleteSwitch reads them.
  if (index == static_cast<int>(currentShape) || isSwitching) return false;
  if (!IsShapeValue(index)) {
    engine::Log::Error("PlayerController: " + std::to_string(index) + " is not a shape value.");
    return false;
  }
  isSwitching = true;

  // A shape without an object leaves the matching reference as it was.
  if (engine::GameObject* outgoing = ShapeObject(currentShape)) currentShapeObject = outgoing;
  if (engine::GameObject* incoming = ShapeObject(index)) newShapeObject = incoming;

  KeepIncomingWithTheRacer();
  if (auto* channel = onPlayerShapeChangeEventSO.Get()) channel->RaiseEvent(TransformOf(newShapeObject));

  // Global: it holds for every racer until the player's next switch.
  engine::Time::SetFixedDeltaTime(index == static_cast<int>(Shapes::Human) ? kHumanTickInterval
                                                                           : kShapeTickInterval);

  // Called even when waitForTransition is off, because it also fires the animation trigger. It
  // must run before currentShape changes below, since the animator speed is looked up by the shape
  // being left.
  const float transition = SwitchDelay(currentShapeObject.Get());
  const float delay = waitForTransition ? transition : 0.0f;

  // Ignoring the time scale lets the switch complete even while game time stands still.
  engine::Tweens::DelayedCall(
      delay, [this] { CompleteSwitch(); }, /*ignoreTimeScale=*/true)
      .SetTarget(*this);

  // Changes at once, before the objects swap, so during a switch it already names the incoming
  // shape.
  currentShape = static_cast<Shapes>(index);
  return true;
}

// Fires the outgoing shape's reverse transition and returns how long it plays (TransitionOf).
float PlayerController::SwitchDelay(engine::GameObject* outgoing) const {
  engine::Animator* anim = outgoing ? outgoing->GetComponentInChildren<engine::Animator>() : nullptr;
  if (!anim) {
    engine::Log::Error("PlayerController: the shape being left has no animator; switching at once.");
    return 0.0f;
  }
  anim->SetTrigger(kReverseTransition);
  const auto value = static_cast<std::size_t>(currentShape);
  // Written as a negation so that a NaN speed is reported too, along with zero, negative and
  // absent entries.
  if (!(value < animSpeeds.size() && animSpeeds[value] > 0.0f)) {
    engine::Log::Error("PlayerController: no positive animSpeeds entry for " +
                       std::string(ShapeName(currentShape)) + "; playing the transition at speed 1.");
  }
  return TransitionOf(outgoing);
}

// The length of the outgoing shape's "ReverseTransition" clip (the last one of that name) over the
// animator speed of the shape being left (1 when it has no positive one); 0 without such a clip.
float PlayerController::TransitionOf(const engine::GameObject* outgoing) const {
  const engine::Animator* anim = outgoing ? outgoing->GetComponentInChildren<engine::Animator>() : nullptr;
  if (!anim) return 0.0f;
  const auto value = static_cast<std::size_t>(currentShape);
  float speed = value < animSpeeds.size() ? animSpeeds[value] : 0.0f;
  // Keeps the division below valid. A clip of 1 second at speed 2 gives a delay of 0.5; without a
  // usable speed it gives 1.
  if (!(speed > 0.0f)) speed = 1.0f;
  float delay = 0.0f;
  for (const auto& clip : anim->clips()) {
    if (clip.name == kReverseTransition) delay = clip.length / speed;
  }
  return delay;
}

// Only computes the time: unlike SwitchDelay, it fires no trigger and logs nothing.
float PlayerController::TransitionTime() const { return TransitionOf(newShapeObject.Get()); }

// Reads the objects from the members SwitchShape set, and clears isSwitching first so a new switch
// can be accepted again.
void PlayerController::CompleteSwitch() {
  isSwitching = false;
  engine::GameObject* incoming = newShapeObject.Get();
  engine::GameObject* outgoing = currentShapeObject.Get();
  if (incoming && outgoing) {
    // Position carries over from the outgoing shape but rotation does not: the incoming shape
    // starts upright, facing along the world axes.
    incoming->transform().SetPositionAndRotation(outgoing->transform().position(), engine::kIdentity);
  } else if (incoming) {
    incoming->transform().SetRotation(engine::kIdentity);
  }
  // The motion controllers store their velocities when switched out and restore them when in.
  if (outgoing) outgoing->SetActive(false);
  // Activation comes after deactivation, so if both references name the same object it ends up
  // active.
  if (incoming) incoming->SetActive(true);
  // Refreshes the distance at once, without waiting for the next LateUpdate.
  UpdateDistance();
  if (CameraController* cam = camController.Get()) cam->m_Target = TransformOf(newShapeObject);
}

void PlayerController::OnLevelSelection() {
  // The camera is released before the responses run, so a response that sets a new target is not
  // overridden here.
  if (CameraController* cam = camController.Get()) cam->m_Target = nullptr;
  onReachedFinish.Invoke();
}

void PlayerController::SetIsGamePaused(bool val) { isGamePaused = val; }
