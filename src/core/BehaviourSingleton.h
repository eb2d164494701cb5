#pragma once
// Base of the managers of which one instance at most may live (the sound manager, the camera, the
// level manager, ...). T is the subclass itself:
//
//   class CameraController : public Vorning::BehaviourSingleton<CameraController> {
//     void Awake() override {
//       BehaviourSingleton::Awake();  // the base's creation step first
//       ...
//     }
//   };
//   if (auto* camera = CameraController::Instance()) ...
//
// Instance() returns the registered instance; when there is none (or it has been destroyed) it
// searches the loaded scenes for an active T and registers the first one found, so reading it
// before the instance's own Awake works. Awake registers this component, unless another live
// instance is registered already: then it destroys its own scene object (the one created second
// loses), sends a message to the game's Logger, and returns; a subclass's own Awake code after the
// base call still runs in that case, while the object waits for removal at the end of the frame.
// OnDestroy clears the registration, whichever instance it held; the next Instance() read finds the
// survivor again by the search. An instance whose object is already marked for destruction (an
// outgoing scene's manager) counts as gone, so the incoming scene's instance takes over at once.
// Main thread only; one registration per T.

#include <type_traits>

#include "core/Logger.h"
#include "core/TypeName.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace Vorning {

template <class T>
class BehaviourSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (!IsLive(m_instance.Get())) {
      engine::World* world = engine::World::CurrentOrNull();
      m_instance = world ? world->template FindObjectOfType<T>() : nullptr;
    }
    return m_instance.Get();
  }

  // The creation step.
  void Awake() override {
    static_assert(std::is_base_of_v<BehaviourSingleton<T>, T>, "T must derive from BehaviourSingleton<T>");
    T* self = static_cast<T*>(this);
    T* registered = m_instance.Get();
    if (IsLive(registered) && registered != self) {
      Logger::Error("Attempt to create another instance of '" + ShortTypeName<T>() + "' on game object '" +
                    gameObject().name() + "'");
      world().Destroy(gameObject());
      return;
    }
    m_instance = self;
  }

  // The destruction step.
  void OnDestroy() override { m_instance = nullptr; }

 private:
  static bool IsLive(const T* instance) { return instance && !instance->IsPendingDestroy(); }

  static inline engine::Ref<T> m_instance;
};

}  // namespace Vorning
