#pragma once
// The service bootstrap component: checks the services' dependencies, turns event analytics on,
// sets the user property, sends the first events and starts the remote configuration on the same
// object. It is also the game's sender of plain named events (Event), which go out only once the
// bootstrap succeeded; earlier ones are dropped, not queued. Lives with its scene.

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "services/ServiceBootstrap.h"

class FirebaseRemoteConfiguration;

class firebasecall : public engine::Component {
 public:
  // The first bootstrap created while none is alive; never replaced by a later one.
  static firebasecall* Instance() { return s_Instance.Get(); }

  engine::Ref<FirebaseRemoteConfiguration> RemoteConfig;  // on the same object (the first one's only)
  engine::services::DependencyStatus dependencyStatus = engine::services::DependencyStatus::UnavailableOther;
  bool firebaseInitialized = false;

  // A named event without parameters, once the bootstrap succeeded; else nothing.
  void Event(const std::string& name);
  // "internetConnection1" when the network is reachable, else "internetConnection0".
  void SendInternetConnectionEvent();

  void Awake() override;

  // No bootstrap (tests).
  static void ResetForTests();

 private:
  void InitializeFirebase();
  static inline engine::Ref<firebasecall> s_Instance;
};
