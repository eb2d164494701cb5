// The log's levels: what is printed, traced and observed at each console level.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "support/LogCapture.h"

namespace {

using engine::Log;
using engine::LogLevel;

struct LogLevelTest : ::testing::Test {
  // Console level and trace are static state shared by the whole process, so a test that changed
  // them must put both back or later tests would run with its settings.
  ~LogLevelTest() override {
    Log::SetConsoleLevel(LogLevel::Info);
    engine::Trace::Stop();
  }
  // Writes one line of each level and returns what the console printed.
  std::string WriteEach() {
    ::testing::internal::CaptureStderr();
    Log::Debug("ground S01_Bridge");
    Log::Info("seed 3");
    Log::Warning("odd");
    Log::Error("bad");
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(LogLevelTest, DebugLinesExistOnlyWhenAskedFor) {
  const struct {
    LogLevel console;
    const char* printed;
    std::size_t observed;
  } cases[] = {
      {LogLevel::Debug, "[debug] ground S01_Bridge\n[info] seed 3\n[warning] odd\n[error] bad\n", 4},
      {LogLevel::Info, "[info] seed 3\n[warning] odd\n[error] bad\n", 3},
      {LogLevel::Warning, "[warning] odd\n[error] bad\n", 3},  // info still observed and traced
      {LogLevel::Error, "[error] bad\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::ToString(c.console));
    std::ostringstream trace;
    engine::Trace::Start(trace);
    // Built anew for each row, so the counts below start from zero.
    test::LogCapture log;
    Log::SetConsoleLevel(c.console);
    EXPECT_EQ(WriteEach(), c.printed);
    // At Debug the count is 1 + 1 + 2 = 4. At the other levels the debug line reaches no observer,
    // which leaves 3, even where the console hides info or warning.
    EXPECT_EQ(log.debugs.size() + log.infos.size() + log.problems.size(), c.observed);
    EXPECT_EQ(Log::DebugOn(), c.console == LogLevel::Debug);
    // The trace writes into a stream local to this pass, so it has to be stopped before that
    // stream goes out of scope.
    engine::Trace::Stop();
    // This text occurs in the debug line alone, so finding it shows whether that line was traced.
    EXPECT_EQ(trace.str().find("S01_Bridge") != std::string::npos, c.console == LogLevel::Debug);
  }
}

}  // namespace
