/*
 * Carries out the changes to a scene object that its world must hear about, and walks the
 * transform tree to find its scene or search its descendants.
 */
#include "engine/GameObject.h"

#include "engine/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : Object(std::move(name)), m_World(&world) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { m_Layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  m_World->RefreshActivation(*this);
}

int GameObject::scene() const {
  const Transform* t = m_Transform;
  while (t->parent()) t = t->parent();
  // Only the root's value counts; a child's own m_Scene is not consulted.
  return t->gameObject().m_Scene;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->m_GameObject = this;
  Component& ref = *c;
  m_Components.push_back(std::move(c));
  // Must come before the world is told: callbacks run from there may look components up, and a
  // remembered "none" would hide this one.
  ForgetLookups();
  m_World->OnComponentAttached(ref);
}

void GameObject::FindInChildren(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
  // Pre-order, explicit stack so deep trees are fine.
  std::vector<const Transform*> stack{m_Transform};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    GameObject& go = t->gameObject();
    // Skipping an object also skips everything below it.
    if (go.m_Removed) continue;
    if (!includeInactive && !go.m_Live) continue;
    if (visit(go)) return;
    const auto& kids = t->children();
    // Pushed in reverse so the first child is popped first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace engine
