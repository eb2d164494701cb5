/*
 * Brings the services up and gates the game's named events on the result. Awake starts the
 * dependency check, its main-thread answer runs InitializeFirebase, and from then on Event lets
 * names through. The first live bootstrap becomes the shared instance, yet later ones also run
 * their own check.
 */
#include "monetization/firebasecall.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "monetization/FirebaseRemoteConfiguration.h"
#include "services/Application.h"
#include "services/Services.h"

using engine::Log;
using engine::services::DependencyStatus;
using engine::services::EventAnalytics;
using engine::services::Services;

namespace {
// The name must stay equal to the string that InitializeFirebase hands to Invoke.
const bool kOps = engine::Operations::Define<firebasecall>({
    {"SendInternetConnectionEvent", &firebasecall::SendInternetConnectionEvent},
});
}  // namespace

void firebasecall::Awake() {
  (void)kOps;
  // Only the bootstrap that becomes the instance looks up its remote configuration; in a later one
  // RemoteConfig stays empty.
  if (!s_Instance) {
    s_Instance = this;
    RemoteConfig = GetComponent<FirebaseRemoteConfiguration>();
  }
  // Every bootstrap checks for itself, the first one and any later one.
  engine::Ref<firebasecall> self(this);
  Services::bootstrap().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
      [self](const engine::services::Task<DependencyStatus>& task) {
        firebasecall* me = self.Get();
        if (!me) return;  // the scene went before the answer came
        // A canceled or failed check has no result to read, so it counts as UnavailableOther.
        me->dependencyStatus = task.IsCompletedSuccessfully() ? task.Result() : DependencyStatus::UnavailableOther;
        if (me->dependencyStatus == DependencyStatus::Available) {
          me->InitializeFirebase();
        } else {
          Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                     engine::services::ToString(me->dependencyStatus));
        }
      });
}

void firebasecall::InitializeFirebase() {
  EventAnalytics& events = Services::eventAnalytics();
  Log::Info("Enabling data collection.");
  events.SetAnalyticsCollectionEnabled(true);
  Log::Info("Set user properties.");
  events.SetUserProperty(EventAnalytics::kUserPropertySignUpMethod, "Google");
  // Set before the delayed call below, whose event goes through Event and would be dropped
  // otherwise.
  firebaseInitialized = true;
  (void)Services::bootstrap().DefaultInstance();
  events.LogEvent(EventAnalytics::kEventLevelStart);
  Invoke("SendInternetConnectionEvent", 2.0f);
  // RemoteConfig is empty in a bootstrap that is not the instance, so that one starts no fetch.
  if (FirebaseRemoteConfiguration* remote = RemoteConfig.Get()) remote->StartRemoteConfig();
}

void firebasecall::Event(const std::string& name) {
  if (!firebaseInitialized) return;
  Services::eventAnalytics().LogEvent(name);
}

void firebasecall::SendInternetConnectionEvent() {
  const int c = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable ? 1 : 0;
  const std::string name = "internetConnection" + std::to_string(c);
  // The first bootstrap sends it; a later one whose first has gone sends its own.
  if (firebasecall* first = Instance()) {
    first->Event(name);
  } else {
    Event(name);
  }
  // Logged even when Event dropped the name because the bootstrap it went to was not ready.
  Log::Info(name);
}

void firebasecall::ResetForTests() { s_Instance = nullptr; }
