// Vorning Racer: the executable. Parses the command line and hands over to the runner.

#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  app::ParseOutcome parsed = app::ParseCommandLine(argc, argv);
  std::fputs(parsed.out.c_str(), stdout);
  std::fputs(parsed.err.c_str(), stderr);
  if (!parsed.options) return parsed.exitCode;
  app::Runner runner(*parsed.options);
  return runner.Run();
}
