#pragma once
// A scene object: name, tag, layer, its own active flag, a transform and components. Owned by the
// world; hold a Ref<GameObject> to keep track of one.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class World;

namespace detail {
// One per component type asked for: its address tells the types apart in the look-up cache.
template <class T>
inline char kLookupKey = 0;
}  // namespace detail

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *m_World; }
  Transform& transform() const { return *m_Transform; }

  const std::string& tag() const { return m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
  int layer() const { return m_Layer; }
  void SetLayer(int layer);

  bool activeSelf() const { return m_ActiveSelf; }
  // Active in the hierarchy: this object and all its parents are active (and it is built).
  bool activeInHierarchy() const { return m_Live; }
  void SetActive(bool active);
  bool IsPendingDestroy() const { return m_PendingDestroy; }

  // The scene this object belongs to (that of its root); kPersistentScene once kept across loads.
  int scene() const;

  // Adds a component. On a live object it gets Awake and OnEnable before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    // Answers are remembered per type (the none answer too) until a component is attached or
    // removed: the frame asks the same objects for the same types every time.
    const void* key = &detail::kLookupKey<T>;
    for (const Lookup& l : m_Lookups) {
      if (l.type == key) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (auto& c : m_Components) {
      if (c->m_Removed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    }
    if (m_Lookups.size() >= kMaxLookups) m_Lookups.clear();
    m_Lookups.push_back({key, found});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components) {
      if (c->m_Removed) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = m_Transform; t; t = t->parent()) {
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  // This object first, then everything below it, depth first; inactive objects only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    FindInChildren(
        [&found](GameObject& go) {
          found = go.GetComponent<T>();
          return found != nullptr;
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    FindInChildren(
        [&out](GameObject& go) {
          for (T* c : go.GetComponents<T>()) out.push_back(c);
          return false;
        },
        includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class Lookups;
  friend class SceneIds;
  void Attach(std::unique_ptr<Component> c);
  // The components changed: remembered look-ups no longer hold.
  void ForgetLookups() const { m_Lookups.clear(); }

  struct Lookup {
    const void* type;  // &detail::kLookupKey<T>
    void* found;       // the T* found, or nullptr
  };
  static constexpr std::size_t kMaxLookups = 16;
  mutable std::vector<Lookup> m_Lookups;
  // Pre-order walk; stops when `visit` returns true. Skips inactive subtrees unless asked.
  void FindInChildren(const std::function<bool(GameObject&)>& visit, bool includeInactive) const;

  World* m_World;
  Transform* m_Transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_Components;
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  int m_Scene = 0;
  bool m_ActiveSelf = true;
  bool m_Live = false;  // activation callbacks delivered for the current active state
  bool m_Building = false;
  bool m_PendingDestroy = false;
  bool m_Removed = false;
  std::uint64_t m_Order = 0;
};

template <class T>
T* Component::GetComponent() const {
  return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return m_GameObject->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
