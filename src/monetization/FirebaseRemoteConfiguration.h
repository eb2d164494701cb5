#pragma once
// The remote configuration on the bootstrap's object: registers the defaults ("showInter",
// "collapsibleBanner", both true), fetches with no cache (always the server), activates, and sets
// the ads front's interstitial switch from "showInter". Each outcome is one log line; a failed
// fetch is not retried and the switch keeps its value.

#include "engine/Component.h"
#include "services/Task.h"

class FirebaseRemoteConfiguration : public engine::Component {
 public:
  void StartRemoteConfig();
  engine::services::Task<> FetchDataAsync();
  void FetchComplete(const engine::services::Task<>& fetchTask);
  void GetRemoteData();
};
