#pragma once
// Template bodies of EventSystem.h.

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

namespace detail {
template <class T>
bool Handles(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
    if (dynamic_cast<T*>(c.get())) return true;
  }
  return false;
}
}  // namespace detail

template <class T>
GameObject* GetEventHandler(GameObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
    if (!t->gameObject().activeInHierarchy()) continue;
    if (detail::Handles<T>(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

template <class T, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn) {
  GameObject* target = GetEventHandler<T>(start);
  if (!target) return nullptr;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components()) {
    if (!c->IsPendingDestroy() && c->isActiveAndEnabled() && dynamic_cast<T*>(c.get()))
      handlers.emplace_back(c.get());
  }
  // A handler may deactivate the object or destroy others: each is checked before its call.
  for (auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c || c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<T*>(c));
  }
  return target;
}

}  // namespace engine
