#pragma once
// The world's systems: a platform module's share of the frame (physics, input, tweens, animation,
// rendering), one per module, made on first use through World::System<T>() and run in the order
// they were made.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Step 2: one physics step of exactly `interval` seconds, then its contact callbacks.
  virtual void PhysicsStep(float interval) {}
  // Step 3: pointer and keyboard events.
  virtual void Input() {}
  // Step 6.
  virtual void TweenUpdate() {}
  // Step 7.
  virtual void AnimationUpdate() {}
  // Step 9 (only when there is a window).
  virtual void Render() {}
  // Called after objects were removed at the end of a frame.
  virtual void AfterRemoval() {}
  // After step 11, once the frame is over (World::InFrame() reads false): the scene loader
  // applies the loads asked for during the frame here.
  virtual void FrameEnd() {}
};

class SystemList {
 public:
  // The first system that is a T; nullptr when there is none.
  template <class T>
  T* Find() const {
    // Systems are only ever added, so answers are remembered per type until the next one is.
    const void* key = &detail::kLookupKey<T>;
    for (const auto& [type, found] : m_Lookups) {
      if (type == key) return static_cast<T*>(found);
    }
    T* found = nullptr;
    for (auto& s : m_Systems) {
      if (auto* t = dynamic_cast<T*>(s.get())) {
        found = t;
        break;
      }
    }
    m_Lookups.emplace_back(key, found);
    return found;
  }
  // Appends a system made by the caller (its constructor may have made others first).
  template <class T>
  T& Add(std::unique_ptr<T> owned) {
    T& ref = *owned;
    m_Systems.push_back(std::move(owned));
    m_Lookups.clear();  // a remembered "none" may be this one now
    return ref;
  }
  // One step of every system. A system created during the pass (a first Play, a first tween from
  // a callback) takes part from the next pass on.
  template <class... A>
  void Each(void (Subsystem::*step)(A...), A... args) {
    const std::size_t n = m_Systems.size();
    for (std::size_t i = 0; i < n; ++i) (m_Systems[i].get()->*step)(args...);
  }
  std::size_t size() const { return m_Systems.size(); }
  Subsystem& operator[](std::size_t i) { return *m_Systems[i]; }
  // Destroys every system (the world going away); a system's destructor finds none remembered.
  void Clear() {
    m_Lookups.clear();
    m_Systems.clear();
    m_Lookups.clear();
  }

 private:
  std::vector<std::unique_ptr<Subsystem>> m_Systems;
  // Find's answers: (&detail::kLookupKey<T>, the T* found or nullptr).
  mutable std::vector<std::pair<const void*, void*>> m_Lookups;
};

}  // namespace engine
