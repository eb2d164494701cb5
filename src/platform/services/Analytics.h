#pragma once
// The three analytics services as the game sees them. Calls return at once; what a real backend
// would receive is recorded instead: every call is a trace line of kind "analytics" (the service,
// the call, its name and parameters) and a line of the local event log (services/EventLog.h).
//
//   EventAnalytics  named events, with (name, text) and (name, number) parameters; collection on
//                   or off; user properties. Predefined names: kEventLevelStart,
//                   kUserPropertySignUpMethod.
//   GameAnalytics   progression, design and ad events; remote values by key with a default, which
//                   hold the defaults until the remote-configs-updated notification (a later frame
//                   after Initialize, when the network is reachable).
//   Attribution     ad-revenue records: source, revenue and currency, network and unit; tracked.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "services/Notification.h"

namespace engine::services {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double, std::int64_t> value;
};

class EventAnalytics {
 public:
  static constexpr const char* kEventLevelStart = "level_start";
  static constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

  virtual ~EventAnalytics() = default;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

// The progression status is the number the game passes (1 start, 2 complete, 3 fail; others as
// they are).
enum class GAProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction : int {
  Undefined = 0,
  Clicked = 1,
  Show = 2,
  FailedShow = 3,
  RewardReceived = 4,
  Request = 5,
  Loaded = 6
};
enum class GAAdType : int {
  Undefined = 0,
  Video = 1,
  RewardedVideo = 2,
  Playable = 3,
  Interstitial = 4,
  OfferWall = 5,
  Banner = 6
};
const char* ToString(GAAdAction action);
const char* ToString(GAAdType type);

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;
  // Raised on a later frame whenever new remote values have arrived.
  Notification<> remoteConfigsUpdated;

  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void NewProgressionEvent(int status, const std::string& progression) = 0;
  void NewProgressionEvent(GAProgressionStatus status, const std::string& progression) {
    NewProgressionEvent(static_cast<int>(status), progression);
  }
  virtual void NewDesignEvent(const std::string& eventId) = 0;
  virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                          const std::string& placement) = 0;
  // The remote value of `key` once remote values have arrived, else `defaultValue`.
  virtual std::string GetRemoteConfigsValueAsString(const std::string& key,
                                                    const std::string& defaultValue) = 0;
  virtual bool IsRemoteConfigsReady() const = 0;
};

// One ad-revenue record for the attribution service.
class AdRevenueRecord {
 public:
  explicit AdRevenueRecord(std::string source) : m_Source(std::move(source)) {}
  void SetRevenue(double revenue, std::string currency) {
    m_Revenue = revenue;
    m_Currency = std::move(currency);
  }
  void SetAdRevenueNetwork(std::string network) { m_Network = std::move(network); }
  void SetAdRevenueUnit(std::string unit) { m_Unit = std::move(unit); }
  const std::string& source() const { return m_Source; }
  double revenue() const { return m_Revenue; }
  const std::string& currency() const { return m_Currency; }
  const std::string& network() const { return m_Network; }
  const std::string& unit() const { return m_Unit; }

 private:
  std::string m_Source;
  double m_Revenue = 0.0;
  std::string m_Currency;
  std::string m_Network;
  std::string m_Unit;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};

}  // namespace engine::services
