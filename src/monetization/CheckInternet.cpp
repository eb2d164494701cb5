#include "monetization/CheckInternet.h"

#include "audio/AudioSource.h"
#include "engine/Operations.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/Application.h"

namespace {
const bool kOps = engine::Operations::Define<CheckInternet>({
    {"Retry", &CheckInternet::Retry},
    {"FirstEvent", &CheckInternet::FirstEvent},
});
}  // namespace

bool CheckInternet::Reachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void CheckInternet::Awake() {
  (void)kOps;
  if (gameObject().transform().parent() == nullptr) world().DontDestroyOnLoad(gameObject());
}

void CheckInternet::Start() {
  engine::Time::SetTimeScale(1.0f);
  StartRoutine(Check());
  // On real time like the check: the first check freezes the game at the same moment.
  StartRoutine([](CheckInternet* self) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime{5.0f};
    self->FirstEvent();
  }(this));
}

void CheckInternet::FirstEvent() {
  CurrentConnection = Reachable() ? InternetConnection::Connected : InternetConnection::NotConnected;
}

engine::Routine CheckInternet::Check() {
  Running = true;
  // Real time: the wait goes on while the game is frozen by this very check.
  co_await engine::WaitForSecondsRealtime{waitTime};
  if (Reachable()) {
    Running = true;
    if (engine::GameObject* panel = PanelToShow.Get()) panel->SetActive(false);
    waitTime = 10.0f;
    if (CurrentConnection == InternetConnection::NotConnected) {
      CurrentConnection = InternetConnection::Connected;
      retryClicked = false;
    }
    StartRoutine(Check());
  } else {
    engine::Time::SetTimeScale(0.0f);
    m_Holds = true;
    if (engine::GameObject* panel = PanelToShow.Get()) panel->SetActive(true);
    Running = false;
    if (CurrentConnection == InternetConnection::Connected) CurrentConnection = InternetConnection::NotConnected;
    retryClicked = false;
  }
}

void CheckInternet::Retry() {
  if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
  if (Running) return;
  retryClicked = true;
  waitTime = 0.1f;
  StartRoutine(Check());
  if (!Reachable()) return;
  m_Holds = false;
  // A game paused behind the panel stays paused: its own pause gives the time back.
  if (!(keepsFrozen && keepsFrozen())) engine::Time::SetTimeScale(1.0f);
}
