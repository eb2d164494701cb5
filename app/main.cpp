// Vorning Racer: the executable. Parses the command line and hands over to the runner, or to the
// level designer's tools (`vorning level ...`).

#include <cstdio>

#include "app/LevelTools.h"
#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  if (app::IsLevelCommand(argc, argv)) return app::RunLevelCommand(argc, argv);
  app::ParseOutcome parsed = app::ParseCommandLine(argc, argv);
  std::fputs(parsed.out.c_str(), stdout);
  std::fputs(parsed.err.c_str(), stderr);
  if (!parsed.options) return parsed.exitCode;
  app::Runner runner(*parsed.options);
  return runner.Run();
}
