/*
 * Funnels each message through Log::Write, which flattens it to one line and passes it to standard
 * error, then the trace, then the observers. Console level, observer list and id counter share one
 * state object, built on first use, so static initialisers elsewhere can log too.
 */
#include "engine/Log.h"

#include <cstdio>
#include <vector>

#include "engine/Trace.h"

namespace engine {
namespace {
struct LogState {
  std::vector<std::pair<int, Log::Observer>> observers;
  int nextId = 1;
  LogLevel consoleLevel = LogLevel::Info;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Debug(std::string_view m) { Write(LogLevel::Debug, m); }
void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  // Leaves before the copy below, so a dropped Debug line costs no allocation here.
  if (level == LogLevel::Debug && !DebugOn()) return;
  // One line per message: embedded line breaks become spaces.
  std::string line(message);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  auto& s = State();
  // Compares by declaration order in LogLevel, so the enumerators must stay sorted by severity.
  if (static_cast<int>(level) >= static_cast<int>(s.consoleLevel)) {
    std::fprintf(stderr, "[%s] %s\n", ToString(level), line.c_str());
  }
  if (Trace::On()) Trace::Emit("log", {{"level", ToString(level)}, {"text", line}});
  auto observers = s.observers;  // an observer may remove itself
  // An observer removed during this loop still gets the current line; one added during it starts
  // with the next.
  for (auto& [id, obs] : observers) obs(level, line);
}

int Log::AddObserver(Observer observer) {
  auto& s = State();
  s.observers.emplace_back(s.nextId, std::move(observer));
  return s.nextId++;
}

void Log::RemoveObserver(int id) {
  auto& obs = State().observers;
  std::erase_if(obs, [id](auto& p) { return p.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
LogLevel Log::consoleLevel() { return State().consoleLevel; }
bool Log::DebugOn() { return State().consoleLevel == LogLevel::Debug; }

}  // namespace engine
