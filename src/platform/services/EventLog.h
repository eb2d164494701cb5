#pragma once
// The local event log: one JSON object a line for every analytics call, appended to
// "analytics.jsonl" beside the preferences store (the runner opens it), flushed at once, so a
// developer can read what a real backend would have received:
//
//   {"seq":1,"time":"2026-12-25T10:00:00Z","rt":0.5,"service":"event_analytics","call":"log_event",
//    "name":"level_start","parameters":{}}
//
// `seq` counts the calls of this run from 1; `time` is the wall-clock time in UTC, `rt` the run's
// unscaled time. A log that cannot be written gives one warning and the run goes on without it.

#include <nlohmann/json.hpp>
#include <string>

namespace engine::services {

class EventLog {
 public:
  // Appends to `path` from now on; false (with a warning) when it cannot be opened.
  static bool Open(const std::string& path);
  static void Close();
  static bool IsOpen();
  static const std::string& path();
  // Writes one call (service, call, name, fields) to the log and to the trace (kind "analytics").
  static void Record(const std::string& service, const std::string& call, const std::string& name,
                     nlohmann::json fields = nlohmann::json::object());
};

}  // namespace engine::services
