/*
 * Answers each level-complete event with one reachability check, made at that moment, and fires
 * exactly one of the two reaction lists; OnDisable removes the handler that OnEnable added.
 */
#include "monetization/InternetChecker.h"

#include "monetization/CheckInternet.h"

namespace Vorning {

void InternetChecker::OnEnable() {
  if (auto* channel = m_OnLevelCompleteEventSO.Get()) {
    channel->OnEventRaised += Handler<>(this, &InternetChecker::OnLevelComplete);
  }
}

void InternetChecker::OnDisable() {
  if (auto* channel = m_OnLevelCompleteEventSO.Get()) {
    channel->OnEventRaised -= Handler<>(this, &InternetChecker::OnLevelComplete);
  }
}

void InternetChecker::OnLevelComplete() {
  if (CheckInternet::Reachable()) {
    m_OnInternet.Invoke();
  } else {
    m_OnNoInternet.Invoke();
  }
}

}  // namespace Vorning
