/*
 * Turns the game-start and level-complete channels into analytics events named after the stored
 * level. The level is read once in Awake, and the handlers are on the channels only while the
 * component is enabled.
 */
#include "monetization/FirebaseEventSender.h"

#include <string>

#include "monetization/firebasecall.h"
#include "prefs/Prefs.h"
#include "services/Services.h"

using engine::services::GAProgressionStatus;
using engine::services::Services;

namespace Vorning {

// A later change of the preference does not reach currLevel; with 3 stored, this object sends
// "level_start_3" and "level_completed_3" for its whole life.
void FirebaseEventSender::Awake() { currLevel = engine::Prefs::GetInt("Demo_Levels", 0); }

void FirebaseEventSender::OnEnable() {
  if (VoidEventChannelSO* c = onGameStart.Get()) {
    c->OnEventRaised += VoidEventChannelSO::Handler(this, &FirebaseEventSender::SendGameStartEvent);
  }
  if (VoidEventChannelSO* c = onGameComplete.Get()) {
    c->OnEventRaised += VoidEventChannelSO::Handler(this, &FirebaseEventSender::SendGameCompleteEvent);
  }
}

// Takes out the same object and method pairs that OnEnable added, so enabling again does not
// double the events.
void FirebaseEventSender::OnDisable() {
  if (VoidEventChannelSO* c = onGameStart.Get()) {
    c->OnEventRaised -= VoidEventChannelSO::Handler(this, &FirebaseEventSender::SendGameStartEvent);
  }
  if (VoidEventChannelSO* c = onGameComplete.Get()) {
    c->OnEventRaised -= VoidEventChannelSO::Handler(this, &FirebaseEventSender::SendGameCompleteEvent);
  }
}

void FirebaseEventSender::SendGameStartEvent() {
  firebasecall* fb = firebasecall::Instance();
  if (!fb) return;
  const std::string name = "level_start_" + std::to_string(currLevel);
  // Event drops the name until the bootstrap has succeeded; the progression event below needs only
  // a live bootstrap object.
  fb->Event(name);
  Services::gameAnalytics().NewProgressionEvent(GAProgressionStatus::Start, name);
}

void FirebaseEventSender::SendGameCompleteEvent() {
  firebasecall* fb = firebasecall::Instance();
  if (!fb) return;
  const std::string name = "level_completed_" + std::to_string(currLevel);
  fb->Event(name);
  Services::gameAnalytics().NewProgressionEvent(GAProgressionStatus::Complete, name);
}

}  // namespace Vorning
