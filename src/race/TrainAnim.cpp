#include "race/TrainAnim.h"

#include <algorithm>

#include "audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "race/PlayerController.h"

bool TrainAnim::IsPlayerShape(const engine::Collider& other) {
  // The shape object is the collider's body's object (the collider's own object when it has no
  // body); its parent is the racer.
  const engine::Rigidbody* body = other.attachedRigidbody();
  const engine::GameObject& shape = body ? body->gameObject() : other.gameObject();
  const engine::Transform* parent = shape.transform().parent();
  return parent && parent->gameObject().GetComponent<PlayerController>() != nullptr;
}

void TrainAnim::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerShape(other)) return;
  if (std::find(m_Inside.begin(), m_Inside.end(), &other) != m_Inside.end()) return;
  m_Inside.push_back(&other);
  if (m_Inside.size() == 1) SetSounds(true);
}

void TrainAnim::OnTriggerExit(engine::Collider& other) {
  const auto it = std::find(m_Inside.begin(), m_Inside.end(), &other);
  if (it == m_Inside.end()) return;
  m_Inside.erase(it);
  if (m_Inside.empty()) SetSounds(false);
}

void TrainAnim::OnDisable() {
  // Contacts no longer reach a crossing that is off: it falls silent and forgets who was inside.
  if (!m_Inside.empty()) SetSounds(false);
  m_Inside.clear();
}

void TrainAnim::SetSounds(bool on) {
  for (const auto& ref : {whistleSound, trainSound}) {
    engine::AudioSource* source = ref.Get();
    if (!source) continue;
    if (on) {
      source->Play();
    } else {
      source->Stop();
    }
  }
}
