#pragma once
// The platform log: one-line messages with a level, to standard error and, while a trace is
// recorded, to the trace as well.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Observers see every line (tests record warnings with this). Returns an id for RemoveObserver.
  using Observer = std::function<void(LogLevel, std::string_view)>;
  static int AddObserver(Observer observer);
  static void RemoveObserver(int id);

  // Lines below this level are not printed to standard error (observers and the trace still see
  // them). Info by default; tests and benchmarks raise it to keep their output short.
  static void SetConsoleLevel(LogLevel level);
};

}  // namespace engine
