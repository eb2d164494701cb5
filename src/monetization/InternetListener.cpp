#include "monetization/InternetListener.h"

#include "monetization/CheckInternet.h"

namespace Vorning {

void InternetListener::OnEnable() { StartRoutine(Poll()); }

void InternetListener::OnDisable() { StopAllRoutines(); }

// The wait comes before the check, so even with the network present the reactions come m_TimeOut
// seconds after enabling at the earliest.
engine::Routine InternetListener::Poll() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{m_TimeOut};
    if (CheckInternet::Reachable()) {
      m_OnInternetConnected.Invoke();
      co_return;
    }
  }
}

}  // namespace Vorning
