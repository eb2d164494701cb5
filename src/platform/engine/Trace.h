#pragma once
// The trace: what happened in a run, as JSON lines (one object per event, with frame, game time
// `t`, real time `rt` and `kind`). Callers test On() before building an event, so a run without a
// trace pays one branch per would-be event.

#include <iosfwd>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  static bool On() { return s_Sink != nullptr; }
  // Adds frame, t, rt and kind to `fields` and writes one line. Does nothing while off.
  static void Emit(std::string_view kind, nlohmann::json fields = nlohmann::json::object());

  // Starts writing to `out` (which must outlive the trace, or until Stop). Flushes every line so a
  // killed process leaves a readable trace.
  static void Start(std::ostream& out);
  // Starts writing to a file it owns; returns false when it cannot be opened.
  static bool StartFile(const std::string& path);
  static void Stop();

 private:
  static std::ostream* s_Sink;
};

}  // namespace engine
