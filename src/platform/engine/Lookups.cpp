/*
 * Scans the caller's span from front to back on each call and returns borrowed pointers, or null
 * or an empty vector when nothing matches. Objects marked for destruction are passed over, and
 * nothing is cached.
 */
#include "engine/Lookups.h"

namespace engine {

GameObject* Lookups::FirstWithTag(Objects objects, std::string_view tag) {
  for (auto& go : objects) {
    if (go->m_Live && !go->m_PendingDestroy && go->m_Tag == tag) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> Lookups::AllWithTag(Objects objects, std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& go : objects) {
    if (go->m_Live && !go->m_PendingDestroy && go->m_Tag == tag) out.push_back(go.get());
  }
  return out;
}

GameObject* Lookups::FirstNamed(Objects objects, std::string_view name) {
  for (auto& go : objects) {
    if (go->m_Live && !go->m_PendingDestroy && go->name() == name) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> Lookups::Roots(Objects objects) {
  std::vector<GameObject*> out;
  for (auto& go : objects) {
    // Tests m_Removed where the other look-ups test m_Live, so inactive roots are returned too.
    if (!go->m_Removed && !go->m_PendingDestroy && !go->m_Transform->parent()) out.push_back(go.get());
  }
  return out;
}

}  // namespace engine
