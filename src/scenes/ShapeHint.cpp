/*
 * Pulses one shape button when the player's shape has hardly moved for a while. Each update
 * measures the distance from a remembered anchor point and adds up the time spent near it; past
 * the patience limit it picks a button through the same decision rules fed with ground and front
 * probes, then swells and shrinks it. Moving on, a pause, a switch or disabling ends the pulse and
 * puts the button's scale back.
 */
#include "scenes/ShapeHint.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "physics/Rigidbody.h"
#include "race/AIController.h"
#include "race/AiDecision.h"
#include "race/PlayerController.h"
#include "race/ShapeProbes.h"
#include "race/VornButtons.h"
#include "ui/Image.h"

namespace scenes {

namespace {

ProbeSight SightOf(const ProbeHit& hit) {
  if (!hit.hit()) return ProbeSight::Nothing();
  return ProbeSight::Tagged(hit.gameObject()->tag());
}

// The button object of slot `i` when it is shown.
engine::GameObject* ButtonObject(const VornButtons& b, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= b.BgImages.size()) return nullptr;
  engine::Image* face = b.BgImages[static_cast<std::size_t>(i)].Get();
  return face && face->gameObject().activeInHierarchy() ? &face->gameObject() : nullptr;
}

}  // namespace

void ShapeHint::Update() {
  PlayerController* p = player.Get();
  VornButtons* b = buttons.Get();
  engine::GameObject* shape = p ? p->newShapeObject.Get() : nullptr;
  if (!p || !b || !shape || p->isGamePaused || b->IsAnimationPlaying || p->isSwitching) {
    StopPulse();
    m_Watching = false;
    return;
  }
  const engine::Vector3 at = shape->transform().position();
  // The anchor moves only once the shape is minMove away from it, so slow creeping adds up over
  // frames instead of counting as standing still.
  if (!m_Watching || glm::distance(at, m_From) >= minMove) {
    StopPulse();
    m_Watching = true;
    m_From = at;
    m_Still = 0.0f;
    return;
  }
  m_Still += engine::Time::deltaTime();
  // A result of -1 starts nothing and leaves m_Button negative, so the choice is tried again next
  // frame.
  if (m_Button < 0 && m_Still >= patience) StartPulse(HintButton());
  if (m_Button < 0) return;
  engine::GameObject* button = ButtonObject(*b, m_Button);
  if (!button) {
    StopPulse();
    return;
  }
  m_PulseTime += engine::Time::unscaledDeltaTime();
  // Runs from 0 at the start to 1 at half a period and back to 0, so the scale starts at its base
  // without a jump.
  const float phase = 0.5f - 0.5f * std::cos(2.0f * 3.14159265f * m_PulseTime / period);
  button->transform().SetLocalScale(m_BaseScale * (1.0f + amplitude * phase));
}

void ShapeHint::OnDisable() { StopPulse(); }

// Needs the player, its shape object and the buttons to be present; Update checks them before
// calling.
int ShapeHint::HintButton() const {
  const PlayerController* p = player.Get();
  const VornButtons* b = buttons.Get();
  const engine::GameObject* shape = p->newShapeObject.Get();
  AiSenses senses;
  senses.below = SightOf(CastDown(shape->transform(), AIController::kGroundProbe, IgnoreMe));
  senses.ahead = SightOf(CastForward(shape->transform(), AIController::kFrontProbe, IgnoreMe));
  if (const auto* body = shape->GetComponent<engine::Rigidbody>()) senses.speed = glm::length(body->velocity());
  const AiDecision decision = DecideShape(senses, p->currentShape, p->indexesToSwitch);
  const int slots[] = {b->Shape1Index, b->Shape2Index, b->Shape3Index};
  const int current = static_cast<int>(p->currentShape);
  if (decision.kind == AiDecision::Kind::Switch && static_cast<int>(decision.shape) != current) {
    for (int i = 0; i < 3; ++i) {
      if (slots[i] == static_cast<int>(decision.shape) && ButtonObject(*b, i)) return i;
    }
  }
  // The rules name no button: the next one after the current shape's.
  int own = -1;
  for (int i = 0; i < 3; ++i) {
    if (slots[i] == current) own = i;
  }
  // With own = 2 the slots tried are 0, 1, 2; with no match (-1) they are also 0, 1, 2.
  for (int step = 1; step <= 3; ++step) {
    const int i = (own + step + 3) % 3;
    if (slots[i] != current && ButtonObject(*b, i)) return i;
  }
  return -1;
}

void ShapeHint::StartPulse(int button) {
  const VornButtons* b = buttons.Get();
  engine::GameObject* object = b ? ButtonObject(*b, button) : nullptr;
  if (!object) return;
  m_Button = button;
  // Taken only while no pulse runs, so it is never a swollen scale.
  m_BaseScale = object->transform().localScale();
  m_PulseTime = 0.0f;
}

void ShapeHint::StopPulse() {
  if (m_Button < 0) return;
  const VornButtons* b = buttons.Get();
  // Goes to the image directly because ButtonObject gives null for a hidden button, whose scale
  // must be restored too.
  if (b && static_cast<std::size_t>(m_Button) < b->BgImages.size()) {
    if (engine::Image* face = b->BgImages[static_cast<std::size_t>(m_Button)].Get())
      face->transform().SetLocalScale(m_BaseScale);
  }
  m_Button = -1;
}

}  // namespace scenes
