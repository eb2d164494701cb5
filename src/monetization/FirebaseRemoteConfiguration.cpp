/*
 * Runs one chain: defaults, fetch, activation, then the read that sets the interstitial switch.
 * Each step starts in the main-thread continuation of the one before it. The continuations hold a
 * Ref instead of this, so the chain ends quietly when the component has gone.
 */
#include "monetization/FirebaseRemoteConfiguration.h"

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "monetization/AdsManager.h"
#include "services/RemoteConfig.h"
#include "services/Services.h"

using engine::Log;
using engine::services::ConfigInfo;
using engine::services::FetchFailureReason;
using engine::services::LastFetchStatus;
using engine::services::Services;
using engine::services::Task;

void FirebaseRemoteConfiguration::StartRemoteConfig() {
  std::map<std::string, nlohmann::json> defaults{{"showInter", true}, {"collapsibleBanner", true}};
  engine::Ref<FirebaseRemoteConfiguration> self(this);
  // The fetch waits for the defaults, so they are in place before any fetched value can be read.
  Services::remoteConfig().SetDefaultsAsync(defaults).ContinueWithOnMainThread([self](const Task<>&) {
    if (FirebaseRemoteConfiguration* me = self.Get()) me->FetchDataAsync();
  });
}

Task<> FirebaseRemoteConfiguration::FetchDataAsync() {
  Log::Info("Fetching data...");
  engine::Ref<FirebaseRemoteConfiguration> self(this);
  return Services::remoteConfig().FetchAsync(std::chrono::seconds(0)).ContinueWithOnMainThread(
      [self](const Task<>& task) {
        if (FirebaseRemoteConfiguration* me = self.Get()) me->FetchComplete(task);
      });
}

// The task's own outcome is only logged. What happens next depends on the service's last fetch
// status, and only Success leads on to activation and the read.
void FirebaseRemoteConfiguration::FetchComplete(const Task<>& fetchTask) {
  if (fetchTask.IsCanceled()) {
    Log::Info("Fetch canceled.");
  } else if (fetchTask.IsFaulted()) {
    Log::Info("Fetch encountered an error.");
  } else if (fetchTask.IsCompleted()) {
    Log::Info("Fetch completed successfully!");
  }
  const ConfigInfo info = Services::remoteConfig().Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success: {
      engine::Ref<FirebaseRemoteConfiguration> self(this);
      // The values are read after activation has finished, because a fetched value does not count
      // until it is activated. info is copied into the callback, so the logged time is that of
      // this fetch.
      Services::remoteConfig().ActivateAsync().ContinueWithOnMainThread([self, info](const Task<bool>&) {
        Log::Info("Remote data loaded and ready (last fetch time " + engine::services::FormatTime(info.fetchTime) +
                  ").");
        if (FirebaseRemoteConfiguration* me = self.Get()) me->GetRemoteData();
      });
      break;
    }
    case LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case FetchFailureReason::Throttled:
          Log::Info("Fetch throttled until " + engine::services::FormatTime(info.throttledEndTime));
          break;
        case FetchFailureReason::Error: Log::Info("Fetch failed for unknown reason"); break;
        case FetchFailureReason::Invalid: break;
      }
      break;
    case LastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
  }
}

void FirebaseRemoteConfiguration::GetRemoteData() {
  Log::Info("Current Data:");
  // The switch is written on the ads front alive at this moment; with none there, the value is not
  // kept for a later one.
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->showInterstitialRemote = Services::remoteConfig().GetValue("showInter").BooleanValue();
  }
}
