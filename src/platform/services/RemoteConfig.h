#pragma once
// The remote-configuration service: defaults registered by the game, values fetched from the
// server (here: the settings' "remote" section and the script's `remote <key> <value>`), and
// activation, after which GetValue answers with the fetched values. A fetch fails while the
// application's reachability is "not reachable"; the settings' "remoteConfig.fetch" can force an
// outcome. Every operation finishes on a later frame (services/Task.h).

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "services/Task.h"

namespace engine::services {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigInfo {
  using Clock = std::chrono::system_clock;
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  Clock::time_point throttledEndTime{};
  Clock::time_point fetchTime{};  // of the last successful fetch
};
// "2026-12-25 10:00:00" (UTC), the platform's default date-time text.
std::string FormatTime(ConfigInfo::Clock::time_point t);

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(nlohmann::json value, ValueSource source) : m_Value(std::move(value)), m_Source(source) {}
  // Texts "true", "1", "yes", "on" (any case) and numbers other than 0 read as true.
  bool BooleanValue() const;
  std::string StringValue() const;
  double DoubleValue() const;
  std::int64_t LongValue() const;
  ValueSource source() const { return m_Source; }

 private:
  nlohmann::json m_Value;
  ValueSource m_Source = ValueSource::StaticValue;
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual Task<> SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults) = 0;
  // Fetches unless the last fetch is younger than `cacheExpiration` (zero: always).
  virtual Task<> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
  // Makes the fetched values the ones GetValue answers; true when something changed.
  virtual Task<bool> ActivateAsync() = 0;
  virtual ConfigInfo Info() const = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace engine::services
