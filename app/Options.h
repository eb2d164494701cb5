#pragma once
// The command line of `vorning`, parsed with CLI11. A bad flag or value gives one line of error
// text and exit code 2; --help and --version give their text and exit code 0.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Log.h"

namespace app {

struct RunOptions {
  bool headless = false;
  bool fixedStep = false;  // windowed runs on the manual clock: each frame 1/60 s, unpaced
  std::optional<std::uint32_t> seed;
  std::optional<std::string> prefs;     // preferences file
  std::optional<std::string> data;      // assets folder
  std::optional<std::string> settings;  // settings JSON file
  std::optional<std::string> script;
  std::optional<std::string> trace;
  std::optional<double> maxSeconds;  // unscaled seconds
  std::optional<std::string> scene;  // first scene
  bool autoplay = false;
  // The bot taps ahead as a good player does (implies autoplay).
  bool lookAhead = false;
  std::optional<int> levels;  // end the run after this many finished levels
  int windowWidth = 540;      // --window WxH
  int windowHeight = 960;
  std::optional<std::string> screenshot;  // written once, then the run ends
  double screenshotAt = 1.0;              // unscaled seconds
  // What the log prints on standard error: warnings and errors unless asked for more
  // (--log-level, --verbose for everything down to the debug lines).
  engine::LogLevel logLevel = engine::LogLevel::Warning;
};

struct ParseOutcome {
  std::optional<RunOptions> options;  // set when the run should go on
  int exitCode = 0;                   // otherwise: exit with this
  std::string out;                    // text for standard output (help, version)
  std::string err;                    // one line for standard error
};

ParseOutcome ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
