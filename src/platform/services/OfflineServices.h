#pragma once
// The offline implementations of the analytics, bootstrap, remote-configuration, consent, review,
// haptics and toast services (the ad networks are in services/OfflineAds.h), and what the settings
// tell them. Game code reaches them through services/Services.h.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/Analytics.h"
#include "services/Consent.h"
#include "services/Feedback.h"
#include "services/RemoteConfig.h"
#include "services/Review.h"
#include "services/ServiceBootstrap.h"

namespace engine::services {

struct ServiceBehaviour {
  double latencySeconds = 0.3;  // of the bootstrap, fetches, consent and review
  DependencyStatus bootstrap = DependencyStatus::Available;
  // Forced fetch outcome: "auto" (success when reachable, else failure with reason error),
  // "success", "failure", "throttled", "invalid", "pending".
  std::string fetch = "auto";
  // Consent.
  std::string consentTestDeviceId;
  ConsentStatus consentStatus = ConsentStatus::Required;
  bool consentFormAvailable = true;
  std::string consentUpdateError, consentLoadError, consentShowError;  // "" = none
  double consentAcceptSeconds = 1.0;
  // Review.
  ReviewErrorCode reviewRequest = ReviewErrorCode::NoError;
  ReviewErrorCode reviewLaunch = ReviewErrorCode::NoError;
  double reviewSeconds = 1.5;
};

// What the settings set; Services::Configure fills it, tests change it.
ServiceBehaviour& OfflineBehaviour();

// The remote values "on the server": the settings' "remote" section and the script's `remote`.
class RemoteServer {
 public:
  static const std::map<std::string, nlohmann::json>& values();
  // Sets one value; a game analytics service that is up hears of it on a later frame.
  static void Set(const std::string& key, nlohmann::json value);
  // A script's text as a value: true/false, a number, else the text.
  static nlohmann::json Parse(const std::string& text);
  static void Replace(std::map<std::string, nlohmann::json> values);
};

class OfflineEventAnalytics final : public EventAnalytics {
 public:
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  bool collectionEnabled() const { return m_Collecting; }

 private:
  bool m_Collecting = true;
};

class OfflineGameAnalytics final : public GameAnalytics {
 public:
  OfflineGameAnalytics();
  void Initialize() override;
  bool IsInitialized() const override;
  void NewProgressionEvent(int status, const std::string& progression) override;
  using GameAnalytics::NewProgressionEvent;
  void NewDesignEvent(const std::string& eventId) override;
  void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                  const std::string& placement) override;
  std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue) override;
  bool IsRemoteConfigsReady() const override;
  // The server changed a value: fetched again on a later frame when initialised and reachable.
  void ServerChanged();

  struct Impl;

 private:
  std::shared_ptr<Impl> m_Impl;
};

class OfflineAttribution final : public Attribution {
 public:
  void TrackAdRevenue(const AdRevenueRecord& record) override;
};

class OfflineBootstrap final : public ServiceBootstrap {
 public:
  Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
  const AppInstance& DefaultInstance() override;

 private:
  AppInstance m_App;
};

class OfflineRemoteConfig final : public RemoteConfig {
 public:
  Task<> SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults) override;
  Task<> FetchAsync(std::chrono::seconds cacheExpiration) override;
  Task<bool> ActivateAsync() override;
  ConfigInfo Info() const override;
  ConfigValue GetValue(const std::string& key) const override;

 private:
  std::map<std::string, nlohmann::json> m_Defaults, m_Fetched, m_Active;
  bool m_HasFetched = false;
  ConfigInfo m_Info;
  double m_LastFetchRt = -1.0;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);  // completions check it is still there
};

class OfflineConsent final : public ConsentInformation {
 public:
  // `keptAt`: the file that keeps obtained consent between runs ("" = this run only). A kept
  // "obtained" is the status from the start; a file that cannot be read is a warning and the
  // player is asked again.
  explicit OfflineConsent(std::string keptAt = {});
  void Update(const ConsentRequestParameters& request,
              std::function<void(std::optional<FormError>)> done) override;
  ConsentStatus consentStatus() const override;
  bool IsConsentFormAvailable() const override;
  void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) override;
  void Reset() override;
  // The form was accepted: Obtained, and kept (written whole, then put in place, so a run that
  // dies leaves the old file or the new one). A file that cannot be written is a warning; the
  // consent holds for this run.
  void Obtain();

 private:
  std::string m_KeptAt;
  ConsentStatus m_Status = ConsentStatus::Unknown;
  bool m_Updated = false;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);  // completions check it is still there

 public:
  std::weak_ptr<int> alive() const { return m_Alive; }
};

class OfflineReview final : public ReviewService {
 public:
  std::shared_ptr<ReviewInfoOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::optional<ReviewInfo>& info) override;
};

class OfflineHaptics final : public Haptics {
 public:
  void SetHapticsActive(bool active) override;
  bool hapticsActive() const override { return m_Active; }
  void Haptic(HapticTypes type) override;

 private:
  bool m_Active = true;
};

class OfflineToast final : public Toast {
 public:
  void Show(const std::string& text, int duration) override;
};

}  // namespace engine::services
