#include "scenes/AutoPilot.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "physics/Rigidbody.h"
#include "race/AIController.h"
#include "race/AiDecision.h"
#include "race/PlayerController.h"
#include "race/ShapeProbes.h"

namespace scenes {

namespace {

ProbeSight SightOf(const ProbeHit& hit) {
  if (!hit.hit()) return ProbeSight::Nothing();
  return ProbeSight::Tagged(hit.gameObject()->tag());
}

}  // namespace

void AutoPilot::Start() {
  if (!player) player = GetComponent<PlayerController>();
  m_Threshold = reactionTime.GetRandom();
}

void AutoPilot::FixedUpdate() {
  PlayerController* p = player.Get();
  if (!p || p->isGamePaused || p->indexesToSwitch.empty() || p->isSwitching) return;
  m_Waited += engine::Time::deltaTime();
  if (m_Waited <= m_Threshold) return;
  m_Waited = 0.0f;
  m_Threshold = reactionTime.GetRandom();

  engine::GameObject* shape = p->newShapeObject.Get();
  if (!shape || !shape->activeInHierarchy()) return;
  AiSenses senses;
  senses.below = SightOf(CastDown(shape->transform(), AIController::kGroundProbe, IgnoreMe));
  senses.ahead = SightOf(CastForward(shape->transform(), AIController::kFrontProbe, IgnoreMe));
  if (const auto* body = shape->GetComponent<engine::Rigidbody>())
    senses.speed = glm::length(body->velocity());

  const std::vector<int>& offered = p->indexesToSwitch;
  const AiDecision decision = DecideShape(senses, p->currentShape, offered);
  int wanted = -1;
  if (decision.kind == AiDecision::Kind::Switch) {
    wanted = static_cast<int>(decision.shape);
  } else if (decision.kind == AiDecision::Kind::RandomOffered) {
    wanted = offered[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(offered.size())))];
  }
  if (wanted >= 0 && (tap ? tap(wanted) : p->SwitchShape(wanted))) ++taps;
}

}  // namespace scenes
