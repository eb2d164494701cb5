/*
 * Runs a computer racer from the physics tick. FixedUpdate sets or lifts the hold, draws the
 * waiting time, and then shuffles at the start line or, when not paused, decides from the probes.
 * Both paths end in SwitchShape, which announces the new shape and leaves the exchange of objects
 * to CompleteSwitch, run by a tween call. newShapeObject and currentShapeObject carry the incoming
 * and outgoing shapes between the two, while rb follows only at completion. Nothing is chosen on a
 * tick until indexesToSwitch has been filled.
 */
#include "race/AIController.h"

#include <string>

#include "animation/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "race/PlayerController.h"
#include "race/TerrainTags.h"

namespace {

[[maybe_unused]] const bool kOperations = engine::Operations::Define<AIController>({
    {"SwitchShape", &AIController::SwitchShape},
    {"OnLevelSelection", &AIController::OnLevelSelection},
    {"DeactivateObject", &AIController::DeactivateObject},
});

constexpr const char* kReverseTransition = "ReverseTransition";
// Start-line shuffle: a random offered shape every 1 to 3 s while the player stands at the start.
constexpr float kShuffleMin = 1.0f;
constexpr float kShuffleMax = 3.0f;
constexpr float kDeactivateDelay = 1.0f;
// The player still stands on its start while its tracked shape is this near it: a body resting on
// the ground settles by a few millimetres, which is no start.
constexpr float kStartLineTolerance = 0.05f;

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* go = object.Get();
  return go ? &go->transform() : nullptr;
}

// A hit whose collider reference is empty counts as nothing seen.
ProbeSight SightOf(const ProbeHit& hit) {
  const engine::Collider* c = hit.collider.Get();
  return c ? ProbeSight::Tagged(c->tag()) : ProbeSight::Nothing();
}

}  // namespace

void AIController::Start() {
  // There is no outgoing shape yet: currentShapeObject stays unset until the first switch.
  newShapeObject = humanShape;
  if (auto* channel = m_OnAiShapeChangeEventSO.Get()) channel->RaiseEvent(TransformOf(humanShape));
  if (engine::GameObject* human = humanShape.Get()) rb = human->GetComponent<engine::Rigidbody>();
  controller = world().FindObjectOfType<PlayerController>();
  if (!player) {
    engine::Log::Error("AIController '" + gameObject().name() +
                       "': no player set; it shuffles shapes at the start line for ever.");
  }
}

void AIController::Hold(bool on) {
  // Called on every tick, but acts only on a change. Without this a second call would save the
  // already frozen constraints as the bodies' own, and the release would leave them locked.
  if (on == m_Held) return;
  m_Held = on;
  if (!on) {
    for (const auto& [body, own] : m_OwnConstraints) {
      if (engine::Rigidbody* b = body.Get()) b->SetConstraints(own);
    }
    m_OwnConstraints.clear();
    return;
  }
  for (const ShapeCatalogueEntry& entry : ShapeCatalogue()) {
    engine::GameObject* shape = entry.field ? (this->*entry.field).Get() : nullptr;
    engine::Rigidbody* body = shape ? shape->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) continue;
    // Saved before the freeze is added, so the release restores exactly what was there.
    m_OwnConstraints.emplace_back(body, body->constraints());
    body->SetConstraints(body->constraints() | engine::kFreezePosition);
  }
}

void AIController::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  const PlayerController* p = player.Get();
  const PlayerController* c = controller.Get();
  // Without a controller there is neither hold nor pause.
  Hold(c && c->isGamePaused);

  if (p && p->currDistance > kStartLineTolerance) {
    currrentTimeToSwitchShape = actualTimeToSwitchShape.GetRandom();
  } else {
    // Drawn afresh on every tick, not once per wait: with 1.5 s accumulated, a draw of 1.4
    // switches now and a draw of 2.0 waits for the next tick.
    currrentTimeToSwitchShape = engine::Random::Range(kShuffleMin, kShuffleMax);
    delayTimeToSwitchShape += dt;
    if (delayTimeToSwitchShape > currrentTimeToSwitchShape && !indexesToSwitch.empty()) {
      // The decision timer restarts as well, so Decide does not follow in this tick: it will hold
      // one dt against a threshold of at least 1 s.
      TimeToSwitchShape = 0.0f;
      delayTimeToSwitchShape = 0.0f;
      const int shape = RandomOffered();
      if (engine::Trace::On()) {
        engine::Trace::Emit("ai", {{"event", "shuffle"},
                                   {"racer", gameObject().name()},
                                   {"shape", std::string(ShapeName(static_cast<Shapes>(shape)))}});
      }
      SwitchShape(shape);
    }
  }

  // Placed after the shuffle, which runs during the pause, and before the decision timer, which
  // stands still until the race runs.
  if (c && c->isGamePaused) return;

  TimeToSwitchShape += dt;
  if (TimeToSwitchShape <= currrentTimeToSwitchShape) return;
  // The timer is not reset here, so the first decision comes on the first tick after shapes are
  // offered.
  if (indexesToSwitch.empty()) return;
  TimeToSwitchShape = 0.0f;
  Decide();
}

AiSenses AIController::Sense() {
  AiSenses senses;
  engine::GameObject* shape = newShapeObject.Get();
  // Without a shape the senses stay at nothing ahead, nothing below and speed 0, and hitDown and
  // hitForward keep their last results.
  if (!shape) return senses;
  hitDown = CastDown(shape->transform(), kGroundProbe, IgnoreMe);
  hitForward = CastForward(shape->transform(), kFrontProbe, IgnoreMe);
  senses.below = SightOf(hitDown);
  senses.ahead = SightOf(hitForward);
  // While a switch is pending, rb is still the previous shape's body although the probes already
  // start from the incoming one.
  if (const engine::Rigidbody* body = rb.Get()) senses.speed = glm::length(body->velocity());
  return senses;
}

void AIController::Decide() {
  const AiSenses senses = Sense();
  const AiDecision decision = DecideShape(senses, currentShape, indexesToSwitch);
  // -1 stands for no switch; it is traced as an empty shape name.
  int shape = -1;
  switch (decision.kind) {
    case AiDecision::Kind::Keep: break;
    case AiDecision::Kind::Switch: shape = static_cast<int>(decision.shape); break;
    case AiDecision::Kind::RandomOffered: shape = RandomOffered(); break;
  }
  if (engine::Trace::On()) {
    const engine::GameObject* active = newShapeObject.Get();
    engine::Trace::Emit("ai",
                        {{"event", "decision"},
                         {"racer", gameObject().name()},
                         {"rule", decision.rule},
                         {"shape", std::string(shape >= 0 ? ShapeName(static_cast<Shapes>(shape)) : "")},
                         {"ahead", senses.ahead.hit ? senses.ahead.tag : ""},
                         {"below", senses.below.hit ? senses.below.tag : ""},
                         {"z", active ? active->transform().position().z : 0.0f}});
  }
  if (shape >= 0) SwitchShape(shape);
}

// The list must not be empty. FixedUpdate checks this before the shuffle and before Decide; any
// other caller of Decide must do so too, since rule 8 leads here.
int AIController::RandomOffered() const {
  return indexesToSwitch[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(indexesToSwitch.size())))];
}

void AIController::SwitchShape(int index) {
  // currentShape already names the incoming shape while a switch is pending, so asking for the
  // same shape again changes nothing.
  if (index == static_cast<int>(currentShape)) return;
  if (!IsShapeValue(index)) {
    engine::Log::Error("AIController '" + gameObject().name() + "': " + std::to_string(index) +
                       " is not a shape value.");
    return;
  }
  // Two switches in one tick (the start-line shuffle and a decision) would otherwise both complete
  // on the same incoming object and leave the first outgoing one active: finish the first now.
  if (m_Completion.IsActive()) {
    // Killed before completing by hand, so that the delayed call does not complete the same switch
    // again.
    m_Completion.Kill();
    CompleteSwitch(m_PendingIndex);
  }

  // The outgoing object is looked up while currentShape still holds the old value. A shape without
  // an object leaves the reference as it was.
  if (engine::GameObject* outgoing = ShapeObject(currentShape)) currentShapeObject = outgoing;
  if (engine::GameObject* incoming = ShapeObject(index)) newShapeObject = incoming;

  // Announced where the racer is: a shape not used before still stands on the start point, and
  // the name tag and the level bar follow the announced transform at once.
  engine::GameObject* incoming = newShapeObject.Get();
  engine::GameObject* outgoing = currentShapeObject.Get();
  if (incoming && outgoing && incoming != outgoing && !incoming->activeSelf()) {
    incoming->transform().SetPosition(outgoing->transform().position());
  }
  if (auto* channel = m_OnAiShapeChangeEventSO.Get()) channel->RaiseEvent(TransformOf(newShapeObject));

  if (outgoing) {
    if (auto* anim = outgoing->GetComponentInChildren<engine::Animator>(/*includeInactive=*/true)) {
      anim->SetTrigger(kReverseTransition);
    }
  }

  m_PendingIndex = index;
  // With this component as target, the call is dropped when the component is destroyed, and the
  // captured `this` is not used afterwards.
  m_Completion = engine::Tweens::DelayedCall(0.0f, [this, index] { CompleteSwitch(index); }).SetTarget(*this);
  currentShape = static_cast<Shapes>(index);
}

void AIController::CompleteSwitch(int index) {
  m_PendingIndex = -1;
  engine::GameObject* incoming = newShapeObject.Get();
  engine::GameObject* outgoing = currentShapeObject.Get();
  if (!incoming) return;
  engine::Transform& in = incoming->transform();
  // Read again here, because the outgoing shape may have moved since the switch was announced.
  const engine::Vector3 from = outgoing ? outgoing->transform().position() : in.position();
  in.SetPositionAndRotation(from, engine::kIdentity);

  // Probed from the outgoing shape before it is deactivated below; the result also replaces the
  // last ground probe in hitDown.
  hitDown = outgoing ? CastDown(outgoing->transform(), kPlacementProbe, IgnoreMe) : ProbeHit{};
  const bool vehicle =
      index == static_cast<int>(Shapes::ZombieTruck) || index == static_cast<int>(Shapes::Car);
  if (vehicle && hitDown.IsTagged(TerrainTag::StairSlope)) {
    // Nose up the slope, a little above it.
    in.SetPosition(from + engine::Vector3{0.0f, 0.2f, 0.0f});
    in.SetEulerAngles({-45.0f, 0.0f, 0.0f});
  }
  // The plane starts a little above and behind: from (0, 2, 50) it is placed at (0, 2.2, 49).
  if (index == static_cast<int>(Shapes::AirPlane)) in.SetPosition(from + engine::Vector3{0.0f, 0.2f, -1.0f});

  rb = incoming->GetComponent<engine::Rigidbody>();
  // Off first, then on: if both references name the same object it ends active, where the reverse
  // order would leave it inactive.
  if (outgoing) outgoing->SetActive(false);
  incoming->SetActive(true);
}

void AIController::OnLevelSelection(engine::Collider* /*other*/) {
  Invoke("DeactivateObject", kDeactivateDelay);
}

void AIController::DeactivateObject() { gameObject().SetActive(false); }
