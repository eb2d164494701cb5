#pragma once
// The log lines a test sees: while a LogCapture lives (a fixture's member or a local), every line
// the log writes is kept by its level. The console is left as it is.
//
//   test::LogCapture log;
//   DoSomethingWrong();
//   ASSERT_EQ(log.warnings.size(), 1u);

#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace test {

class LogCapture {
 public:
  LogCapture()
      : m_Observer(engine::Log::AddObserver([this](engine::LogLevel level, std::string_view line) {
          switch (level) {
            case engine::LogLevel::Debug: debugs.emplace_back(line); break;
            case engine::LogLevel::Info: infos.emplace_back(line); break;
            case engine::LogLevel::Warning:
              warnings.emplace_back(line);
              problems.emplace_back(line);
              break;
            case engine::LogLevel::Error:
              errors.emplace_back(line);
              problems.emplace_back(line);
              break;
          }
        })) {}
  ~LogCapture() { Stop(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Stops listening before the capture goes (later lines are not kept).
  void Stop() {
    if (m_Observer) engine::Log::RemoveObserver(m_Observer);
    m_Observer = 0;
  }
  void Clear() {
    debugs.clear();
    infos.clear();
    warnings.clear();
    errors.clear();
    problems.clear();
  }

  std::vector<std::string> debugs;  // only while the console level is Debug
  std::vector<std::string> infos;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  // Warnings and errors, in the order they came.
  std::vector<std::string> problems;

 private:
  int m_Observer = 0;
};

}  // namespace test
