/*
 * Works out the player's finishing place by counting arrivals in playerPos until the player's own
 * arrival raises it as text. Awake clears the shared counters, and playerReached then closes the
 * count.
 */
#include "race/FinishPoint.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/Collider.h"
#include "race/AIController.h"
#include "race/PlayerController.h"

namespace {

// A component already marked for destruction can still be found on its object, so it is treated as
// absent.
template <class T>
bool CarriesLive(const engine::GameObject& racer) {
  const T* c = racer.GetComponent<T>();
  return c && !c->IsPendingDestroy();
}

}  // namespace

std::string FinishPoint::GetPosWithPostfix(int pos) {
  const char* postfix = pos == 1 ? "st" : pos == 2 ? "nd" : pos == 3 ? "rd" : "th";
  return std::to_string(pos) + postfix;
}

void FinishPoint::Awake() {
  playerReached = false;
  playerPos = 0;
  arrived.clear();
}

void FinishPoint::OnTriggerEnter(engine::Collider& other) {
  if (playerReached) return;
  engine::Transform* parent = other.transform().parent();
  if (!parent) return;
  engine::GameObject& racer = parent->gameObject();
  if (CarriesLive<PlayerController>(racer)) {
    playerReached = true;
    // The player counts too: after two AI arrivals playerPos goes from 2 to 3, raised as "3rd".
    ++playerPos;
    if (auto* channel = m_PlayerPosTxt.Get()) channel->RaiseEvent(GetPosWithPostfix(playerPos));
  }
  if (CarriesLive<AIController>(racer)) {
    for (const auto& r : arrived) {
      if (r.Get() == &racer) return;
    }
    arrived.emplace_back(racer);
    ++playerPos;
  }
}
