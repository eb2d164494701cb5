/*
 * Stands in for the analytics, remote configuration and attribution services by writing their
 * calls to the event log instead of sending them. The event and attribution parts only reshape
 * their arguments into JSON fields. Game analytics also simulates remote values: Initialize starts
 * a delayed fetch, which copies the server's values, marks them ready and then notifies
 * subscribers. ServerChanged repeats that fetch, and until the first one succeeds every lookup
 * gives the caller's default.
 */
#include "engine/Log.h"
#include "engine/Trace.h"
#include "services/Application.h"
#include "services/EventLog.h"
#include "services/MainThread.h"
#include "services/OfflineServices.h"

namespace engine::services {

const char* ToString(GAAdAction action) {
  switch (action) {
    case GAAdAction::Undefined: return "Undefined";
    case GAAdAction::Clicked: return "Clicked";
    case GAAdAction::Show: return "Show";
    case GAAdAction::FailedShow: return "FailedShow";
    case GAAdAction::RewardReceived: return "RewardReceived";
    case GAAdAction::Request: return "Request";
    case GAAdAction::Loaded: return "Loaded";
  }
  return "Undefined";
}

const char* ToString(GAAdType type) {
  switch (type) {
    case GAAdType::Undefined: return "Undefined";
    case GAAdType::Video: return "Video";
    case GAAdType::RewardedVideo: return "RewardedVideo";
    case GAAdType::Playable: return "Playable";
    case GAAdType::Interstitial: return "Interstitial";
    case GAAdType::OfferWall: return "OfferWall";
    case GAAdType::Banner: return "Banner";
  }
  return "Undefined";
}

namespace {
constexpr const char* kEvents = "event_analytics";
constexpr const char* kGame = "game_analytics";

// Visiting the variant keeps each value's own JSON type, so numbers are not turned into text. When
// a name occurs twice, the later value replaces the earlier one.
nlohmann::json Parameters(const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::json out = nlohmann::json::object();
  for (const AnalyticsParameter& p : parameters) {
    std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
  }
  return out;
}

bool Reachable() { return Application::internetReachability() != NetworkReachability::NotReachable; }
}  // namespace

// ---- event analytics ----

void OfflineEventAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  m_Collecting = enabled;
  EventLog::Record(kEvents, "set_collection_enabled", "", {{"enabled", enabled}});
}

void OfflineEventAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  EventLog::Record(kEvents, "set_user_property", name, {{"value", value}});
}

// Goes through the full overload, so an event without parameters is still logged with an empty
// "parameters" object.
void OfflineEventAnalytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void OfflineEventAnalytics::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::json fields = {{"parameters", Parameters(parameters)}};
  // With collection off a real backend never receives it; the log still shows the call.
  if (!m_Collecting) fields["collected"] = false;
  EventLog::Record(kEvents, "log_event", name, std::move(fields));
}

// ---- game analytics ----

struct OfflineGameAnalytics::Impl {
  bool initialised = false;
  bool ready = false;
  bool fetching = false;
  std::map<std::string, std::string> values;

  // Strings are taken as they are, since dump() would put quotes around them. Other values become
  // their JSON text, such as 5 or true.
  static std::string AsText(const nlohmann::json& v) {
    return v.is_string() ? v.get<std::string>() : v.dump();
  }

  // Fetches the remote values on a later frame; while offline it tries again every 5 s.
  void Fetch(std::weak_ptr<Impl> weak, GameAnalytics* self) {
    // A call during the latency is dropped without losing anything: the values are read when the
    // pending fetch completes, so it picks up the change.
    if (fetching) return;
    fetching = true;
    // The task holds only a weak pointer, so it does not keep the service's data alive, and self
    // is used only after the lock has succeeded.
    MainThread::PostAfter(OfflineBehaviour().latencySeconds, [weak, self] {
      auto impl = weak.lock();
      if (!impl) return;
      // Cleared before the reachability check, otherwise the retry below would be turned away. It
      // also means that ServerChanged can start a fetch of its own during the 5 s wait.
      impl->fetching = false;
      if (!Reachable()) {
        MainThread::PostAfter(5.0, [weak, self] {
          if (auto i = weak.lock()) i->Fetch(weak, self);
        });
        return;
      }
      // Emptied only once the server is reachable, so a failed refresh leaves the old values in
      // use. Keys gone from the server then fall back to the caller's default.
      impl->values.clear();
      nlohmann::json shown = nlohmann::json::object();
      for (auto& [k, v] : RemoteServer::values()) {
        impl->values[k] = AsText(v);
        shown[k] = impl->values[k];
      }
      // Set before the notification, so that a subscriber reading values from its handler gets the
      // new ones. It is not taken back during a later refresh.
      impl->ready = true;
      if (Trace::On()) {
        Trace::Emit(
            "analytics",
            {{"service", kGame}, {"call", "remote_configs_updated"}, {"name", ""}, {"values", shown}});
      }
      self->remoteConfigsUpdated.Raise();
    });
  }
};

OfflineGameAnalytics::OfflineGameAnalytics() : m_Impl(std::make_shared<Impl>()) {}

void OfflineGameAnalytics::Initialize() {
  EventLog::Record(kGame, "initialize", "");
  // Repeated calls are logged, but only the first starts a fetch.
  if (m_Impl->initialised) return;
  m_Impl->initialised = true;
  m_Impl->Fetch(m_Impl, this);
}

bool OfflineGameAnalytics::IsInitialized() const { return m_Impl->initialised; }

void OfflineGameAnalytics::ServerChanged() {
  // Before Initialize there is nothing to refresh; the first fetch will read the current values
  // anyway.
  if (m_Impl->initialised) m_Impl->Fetch(m_Impl, this);
}

void OfflineGameAnalytics::NewProgressionEvent(int status, const std::string& progression) {
  EventLog::Record(kGame, "progression", progression, {{"status", status}});
}

void OfflineGameAnalytics::NewDesignEvent(const std::string& eventId) {
  EventLog::Record(kGame, "design", eventId);
}

void OfflineGameAnalytics::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                      const std::string& placement) {
  EventLog::Record(kGame, "ad", placement,
                   {{"action", ToString(action)},
                    {"type", ToString(type)},
                    {"sdk_name", sdkName},
                    {"placement", placement}});
}

std::string OfflineGameAnalytics::GetRemoteConfigsValueAsString(const std::string& key,
                                                                const std::string& defaultValue) {
  if (!m_Impl->ready) return defaultValue;
  auto it = m_Impl->values.find(key);
  // Only a missing key gives the default. A key that holds an empty string returns that empty
  // string.
  return it == m_Impl->values.end() ? defaultValue : it->second;
}

bool OfflineGameAnalytics::IsRemoteConfigsReady() const { return m_Impl->ready; }

// ---- attribution ----

void OfflineAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
  EventLog::Record(
      "attribution", "track_ad_revenue", r.source(),
      {{"revenue", r.revenue()}, {"currency", r.currency()}, {"network", r.network()}, {"unit", r.unit()}});
}

}  // namespace engine::services
