/*
 * Writes events as JSON lines to one sink, either a stream the caller owns or a file held here.
 * Starting a trace ends the previous one first.
 */
#include "engine/Trace.h"

#include <fstream>
#include <ostream>

#include "engine/World.h"

namespace engine {

std::ostream* Trace::s_Sink = nullptr;

namespace {
// Owns the file stream; s_Sink just points at it, and stays separate so it can also point at a
// caller's stream.
std::unique_ptr<std::ofstream>& OwnedFile() {
  static std::unique_ptr<std::ofstream> f;
  return f;
}
}  // namespace

void Trace::Emit(std::string_view kind, nlohmann::json fields) {
  if (!s_Sink) return;
  nlohmann::json line = nlohmann::json::object();
  if (World* w = World::CurrentOrNull()) {
    const TimeState& t = w->time();
    line["frame"] = t.frameCount;
    line["t"] = t.time;
    line["rt"] = t.unscaledTime;
  } else {
    line["frame"] = 0;
    line["t"] = 0.0;
    line["rt"] = 0.0;
  }
  line["kind"] = kind;
  if (fields.is_object()) {
    // Copied last, so a field named like a standard one, such as "kind", replaces it. Invalid
    // UTF-8 in a string is replaced when dumping instead of throwing.
    for (auto& [k, v] : fields.items()) line[k] = v;
  }
  (*s_Sink) << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  s_Sink->flush();
}

void Trace::Start(std::ostream& out) {
  Stop();
  s_Sink = &out;
}

bool Trace::StartFile(const std::string& path) {
  Stop();
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  // The previous trace has already ended, so after a failed open tracing is off.
  if (!*f) return false;
  OwnedFile() = std::move(f);
  s_Sink = OwnedFile().get();
  return true;
}

void Trace::Stop() {
  // Cleared before the file closes, so the sink does not point at a destroyed stream.
  s_Sink = nullptr;
  OwnedFile().reset();
}

}  // namespace engine
