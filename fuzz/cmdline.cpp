// The command line: the input is split at NUL bytes into arguments. ParseCommandLine gives the
// run's options (within their documented bounds), help or version text with exit code 0, or one
// line of error with exit code 2.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Contract.h"
#include "app/Options.h"

// Turns the fuzz bytes into arguments behind a fixed program name, then sorts the parse result
// into options, exit text or error. Each branch requires the other outcomes' output to be empty,
// and a broken rule aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::vector<std::string> args{"vorning"};
  std::string current;
  // The cap of 32 counts the program name, so input past the 31st argument is dropped.
  for (std::size_t i = 0; i < size && args.size() < 32; ++i) {
    if (data[i] == 0) {
      // An empty argument in the middle is kept: the bytes a, NUL, NUL, b give "a", "" and "b".
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty() && args.size() < 32) args.push_back(current);
  std::vector<const char*> argv;
  // These pointers reach into the strings of args, which must not change until parsing is done.
  for (const std::string& a : args) argv.push_back(a.c_str());

  const app::ParseOutcome r = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (r.options) {
    fuzz::Require(r.exitCode == 0 && r.err.empty() && r.out.empty(), "options and an outcome");
    const app::RunOptions& o = *r.options;
    if (o.maxSeconds) fuzz::Require(std::isfinite(*o.maxSeconds) && *o.maxSeconds > 0.0, "--max-seconds out of bounds");
    if (o.levels) fuzz::Require(*o.levels >= 1 && *o.levels <= 1000000, "--levels out of bounds");
    fuzz::Require(o.windowWidth >= 64 && o.windowWidth <= 8192 && o.windowHeight >= 64 && o.windowHeight <= 8192,
                  "--window out of bounds");
    fuzz::Require(std::isfinite(o.screenshotAt) && o.screenshotAt >= 0.0, "--at out of bounds");
    return 0;
  }
  if (r.exitCode == 0) {
    fuzz::Require(!r.out.empty() && r.err.empty(), "an exit without help, version or error");
    return 0;
  }
  fuzz::Require(r.exitCode == 2, "an exit code other than 0 or 2", std::to_string(r.exitCode));
  fuzz::Require(r.out.empty(), "an error with text on standard output", r.out);
  fuzz::Require(!r.err.empty() && r.err.back() == '\n', "an error without its line", r.err);
  // The closing newline is cut off first because RequireErrorLine rejects any newline.
  fuzz::RequireErrorLine(r.err.substr(0, r.err.size() - 1), "vorning: ");
  return 0;
}
