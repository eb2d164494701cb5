#pragma once
// Look-ups over the world's objects and components, in creation order: by type, by tag, by name,
// and the root objects. Objects being destroyed are skipped. World::FindObjectOfType, Find,
// FindWithTag and RootObjects call these on the world's lists.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Lookups {
 public:
  using Objects = std::span<const std::unique_ptr<GameObject>>;
  using Components = std::span<Component* const>;

  // Not being destroyed, and live unless inactive ones are asked for.
  static bool Findable(const Component* c, bool includeInactive) {
    if (!c || c->m_Removed || c->m_PendingDestroy) return false;
    return includeInactive || c->m_GameObject->m_Live;
  }

  template <class T>
  static T* FirstOfType(Components components, bool includeInactive) {
    for (Component* c : components) {
      if (!Findable(c, includeInactive)) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <class T>
  static std::vector<T*> AllOfType(Components components, bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : components) {
      if (!Findable(c, includeInactive)) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }

  // Active objects only.
  static GameObject* FirstWithTag(Objects objects, std::string_view tag);
  static std::vector<GameObject*> AllWithTag(Objects objects, std::string_view tag);
  static GameObject* FirstNamed(Objects objects, std::string_view name);
  // Root objects, persistent ones included.
  static std::vector<GameObject*> Roots(Objects objects);
};

}  // namespace engine
