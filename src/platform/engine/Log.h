#pragma once
// The platform log: one-line messages with a level, to standard error and, while a trace is
// recorded, to the trace as well. Debug lines (what a component does every tick, a library's
// chatter) exist only while the console level is Debug: otherwise they are neither printed nor
// traced nor observed.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
 public:
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Observers see every line (tests record warnings with this). Returns an id for RemoveObserver.
  using Observer = std::function<void(LogLevel, std::string_view)>;
  static int AddObserver(Observer observer);
  static void RemoveObserver(int id);

  // Lines below this level are not printed to standard error (observers and the trace still see
  // them, Debug lines excepted). Info by default; the executable shows warnings and errors unless
  // asked for more; tests and benchmarks raise it to keep their output short.
  static void SetConsoleLevel(LogLevel level);
  static LogLevel consoleLevel();
  // Whether Debug lines are written: callers that build a debug line at a cost ask first.
  static bool DebugOn();
};

}  // namespace engine
