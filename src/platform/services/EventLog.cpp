/*
 * Sends each analytics call to the trace and, while a log file is open, appends it there as one
 * line of JSON. The two outputs are independent, so the trace still gets calls when the file is
 * closed or has failed.
 */
#include "services/EventLog.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine::services {

namespace {
struct State {
  std::ofstream out;
  std::string path;
  std::int64_t seq = 0;
};
State& S() {
  static State s;
  return s;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}
}  // namespace

bool EventLog::Open(const std::string& path) {
  // Closing first resets the counter, so calls made before the file was opened do not shift its
  // numbering. Append mode keeps the lines of earlier runs.
  Close();
  S().out.open(path, std::ios::app | std::ios::binary);
  if (!S().out) {
    Log::Warning("Analytics event log '" + path + "' cannot be written; the run goes on without it.");
    return false;
  }
  S().path = path;
  return true;
}

void EventLog::Close() {
  if (S().out.is_open()) S().out.close();
  S().out.clear();
  S().path.clear();
  S().seq = 0;
}

bool EventLog::IsOpen() { return S().out.is_open(); }
const std::string& EventLog::path() { return S().path; }

void EventLog::Record(const std::string& service, const std::string& call, const std::string& name,
                      nlohmann::json fields) {
  State& s = S();
  ++s.seq;
  if (Trace::On()) {
    nlohmann::json line = {{"service", service}, {"call", call}, {"name", name}};
    // A field named like one of the fixed keys replaces it.
    for (auto& [k, v] : fields.items()) line[k] = v;
    Trace::Emit("analytics", std::move(line));
  }
  if (!s.out.is_open()) return;
  nlohmann::json line = {
      {"seq", s.seq}, {"time", UtcNow()}, {"service", service}, {"call", call}, {"name", name}};
  if (World* w = World::CurrentOrNull()) line["rt"] = w->time().unscaledTime;
  for (auto& [k, v] : fields.items()) line[k] = v;
  // dump() escapes line breaks inside strings, so a record stays on one line.
  s.out << line.dump() << '\n';
  s.out.flush();
  if (!s.out) {
    Log::Warning("Analytics event log '" + s.path + "' could not be written; the run goes on without it.");
    // With the stream closed, later calls return before writing, which keeps the warning to one.
    s.out.close();
  }
}

}  // namespace engine::services
