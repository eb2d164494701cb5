#include "scenes/AutoPilot.h"

#include <algorithm>
#include <initializer_list>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "physics/Rigidbody.h"
#include "race/AIController.h"
#include "race/AiDecision.h"
#include "race/PlayerController.h"
#include "race/ShapeProbes.h"
#include "race/TerrainTags.h"

namespace scenes {

namespace {

// The road vehicles the rules never take on plain ground, fastest first.
constexpr std::initializer_list<Shapes> kRoadVehicles = {Shapes::HeavyBike, Shapes::SnowBus, Shapes::QuadBike,
                                                        Shapes::Scooter};
// The rule that leaves a stalled vehicle for the runner.
constexpr int kStalledRule = 14;
// The rule that takes the car from a balloon high above the ground.
constexpr int kBalloonToCarRule = 1;
// How deep under a balloon the pilot looks for where a car would land, and how far ahead of that
// for a wall.
constexpr float kLandingLook = 60.0f;
constexpr float kWallLook = 3.0f;
// How far past a gate at the water's end the pilot reads the bank.
constexpr float kBankLook = 2.0f;

ProbeSight SightOf(const ProbeHit& hit) {
  if (!hit.hit()) return ProbeSight::Nothing();
  return ProbeSight::Tagged(hit.gameObject()->tag());
}

}  // namespace

void AutoPilot::Start() {
  if (!player) player = GetComponent<PlayerController>();
  // The plain pilot's racer switches as a computer racer's does, without waiting for the reverse
  // transition.
  if (PlayerController* p = player.Get(); p && !lookAhead) p->waitForTransition = false;
}

void AutoPilot::FixedUpdate() {
  PlayerController* p = player.Get();
  if (!p) return;
  if (lookAhead) {
    if (p->isGamePaused || p->indexesToSwitch.empty() || p->isSwitching) return;
    engine::GameObject* shape = p->newShapeObject.Get();
    if (!shape || !shape->activeInHierarchy()) return;
    Ask(*p, Want(*p, *shape));
    return;
  }
  // The computer racers' tick (AIController): a threshold drawn afresh on every tick, the time
  // since the last decision counted on every tick of the running race, and a decision once it
  // passes the threshold, whatever it decides.
  m_Threshold = reactionTime.GetRandom();
  if (p->isGamePaused) return;
  m_Waited += engine::Time::deltaTime();
  if (m_Waited <= m_Threshold) return;
  if (p->indexesToSwitch.empty()) return;
  m_Waited = 0.0f;
  engine::GameObject* shape = p->newShapeObject.Get();
  if (!shape) return;
  Ask(*p, Want(*p, *shape));
}

void AutoPilot::Ask(PlayerController& p, int wanted) {
  if (wanted < 0 || wanted == static_cast<int>(p.currentShape)) return;
  if (tap ? tap(wanted) : p.SwitchShape(wanted)) ++taps;
}

float AutoPilot::SwitchReach(const PlayerController& p, const engine::GameObject& shape) const {
  const auto* body = shape.GetComponent<engine::Rigidbody>();
  const float forward = body ? std::max(0.0f, body->velocity().z) : 0.0f;
  return forward * p.TransitionTime();
}

AiSenses AutoPilot::Sense(const PlayerController& p, const engine::GameObject& shape) const {
  const engine::Transform& t = shape.transform();
  AiSenses senses;
  if (const auto* body = shape.GetComponent<engine::Rigidbody>()) senses.speed = glm::length(body->velocity());
  if (!lookAhead) {
    senses.below = SightOf(CastDown(t, AIController::kGroundProbe, IgnoreMe));
    senses.ahead = SightOf(CastForward(t, AIController::kFrontProbe, IgnoreMe));
    return senses;
  }
  const float reach = SwitchReach(p, shape);
  // The ground where the racer will stand, read from high enough to find it on stairs that rise
  // up to there (45 degrees at most), and no deeper under the racer than the computer racers read.
  // Straight down in the world: a shape pitched nose up (a tank climbing debris) would otherwise
  // cast backwards under itself and see no ground.
  const ProbeSettings& ground = AIController::kGroundProbe;
  const float along = std::max(0.0f, reach - groundMargin);
  engine::RaycastHit raw;
  const engine::Vector3 from = t.position() + ground.offset + engine::Vector3{0.0f, along, along};
  if (engine::Physics::SphereCast(from, ground.radius, {0.0f, -1.0f, 0.0f}, raw, ground.maxDistance + along,
                                  ~IgnoreMe) &&
      raw.collider) {
    senses.below = ProbeSight::Tagged(raw.collider->tag());
  }
  senses.ahead = SightOf(CastForward(t, LongFront(p, shape), IgnoreMe));
  return senses;
}

ProbeSettings AutoPilot::LongFront(const PlayerController& p, const engine::GameObject& shape) const {
  // At least as far as a fast shape reaches: a shape just switched in is slow for a moment, and
  // would otherwise lose sight of what it was taken for.
  ProbeSettings front = AIController::kFrontProbe;
  front.maxDistance += std::max(SwitchReach(p, shape), minAheadReach) + aheadMargin;
  return front;
}

bool AutoPilot::LandsBeforeAWall(const engine::GameObject& shape) const {
  engine::RaycastHit ground;
  const engine::Vector3 from = shape.transform().position();
  if (!engine::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, ground, kLandingLook, ~IgnoreMe) || !ground.collider)
    return false;
  engine::RaycastHit wall;
  return engine::Physics::Raycast(ground.point + engine::Vector3{0.0f, 0.5f, -0.5f}, {0.0f, 0.0f, 1.0f}, wall,
                                  kWallLook, ~IgnoreMe) &&
         wall.collider;
}

int AutoPilot::Want(const PlayerController& p, const engine::GameObject& shape) {
  const std::vector<int>& offered = p.indexesToSwitch;
  const AiSenses senses = Sense(p, shape);
  const AiDecision decision = DecideShape(senses, p.currentShape, offered);
  if (lookAhead && decision.rule == kStalledRule) {
    // A vehicle just switched in, or one that bumped into something, is slow for a moment: only
    // one that stays stalled is left for the runner.
    m_Stalled += engine::Time::deltaTime();
    if (m_Stalled < stallPatience) return -1;
  } else {
    m_Stalled = 0.0f;
  }
  // A balloon that has risen along a wall sees nothing ahead and nothing below: a good player
  // takes the car once it would land beyond the wall, not at its foot.
  if (lookAhead && decision.rule == kBalloonToCarRule && LandsBeforeAWall(shape)) return -1;
  if (decision.kind == AiDecision::Kind::Switch) return static_cast<int>(decision.shape);
  if (lookAhead && decision.kind == AiDecision::Kind::Keep && !senses.ahead.hit &&
      senses.below.Is(TerrainTag::Untagged)) {
    auto firstOffered = [&offered](std::initializer_list<Shapes> shapes) {
      for (Shapes s : shapes) {
        for (int o : offered) {
          if (o == static_cast<int>(s)) return o;
        }
      }
      return -1;
    };
    const int road = firstOffered(kRoadVehicles);
    if (p.currentShape == Shapes::Human || p.currentShape == Shapes::Tank) {
      if (road >= 0) return road;
    } else if (p.currentShape == Shapes::Parachute) {
      // A glider that has landed crawls along the ground.
      return road >= 0 ? road : firstOffered({Shapes::Tank, Shapes::Human});
    }
  }
  if (decision.kind != AiDecision::Kind::RandomOffered) return -1;
  if (lookAhead) {
    // A gate where the water ends: a good player takes the shape for the ground beyond it (the
    // runner when the rules name none, or only the boat), not any shape at all.
    const ProbeHit gate = CastForward(shape.transform(), LongFront(p, shape), IgnoreMe);
    AiSenses bank;
    bank.speed = senses.speed;
    if (gate.hit()) {
      engine::RaycastHit raw;
      const engine::Vector3 beyond = gate.point + engine::Vector3{0.0f, 4.0f, kBankLook};
      if (engine::Physics::Raycast(beyond, {0.0f, -1.0f, 0.0f}, raw, 10.0f, ~IgnoreMe) && raw.collider)
        bank.below = ProbeSight::Tagged(raw.collider->tag());
    }
    const AiDecision next = DecideShape(bank, p.currentShape, offered);
    if (next.kind == AiDecision::Kind::Switch && next.shape != Shapes::Boat) return static_cast<int>(next.shape);
    for (int v : {static_cast<int>(Shapes::Human), -1}) {
      for (int o : offered) {
        if (o != static_cast<int>(Shapes::Boat) && (v < 0 || o == v)) return o;
      }
    }
  }
  return offered[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(offered.size())))];
}

}  // namespace scenes
