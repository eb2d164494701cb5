/*
 * Turns the command line into a ParseOutcome by declaring the flags on a CLI11 app, parsing once,
 * and copying what was given into a RunOptions. Validators look at the raw text during the parse,
 * so the copying code after it can rely on the ranges they enforce. Help, version and errors
 * arrive as exceptions and return early with text and no options. A filled `options` therefore
 * means that the run should go on.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {

// Options are bound by reference to locals of this function, so the parse and the copying must
// both happen before it returns.
ParseOutcome ParseCommandLine(int argc, const char* const* argv) {
  // Plain flags such as --headless write straight into this struct. Options whose absence matters
  // go through a local first, because the target is a std::optional or has a default to keep.
  RunOptions o;
  CLI::App cli{"Vorning Racer: a casual 3D racing game.", "vorning"};
  cli.set_version_flag("--version", std::string("vorning ") + VORNING_VERSION);
  cli.footer(
      "Level designer's tools: vorning level check FILE..., vorning level preview FILE --out PNG, vorning "
      "level "
      "try FILE (vorning level --help).");
  cli.add_flag("--headless", o.headless, "Run without a window on the manual clock, as fast as possible");
  cli.add_flag(
      "--fixed-step", o.fixedStep,
      "In the window, each frame is 1/60 s of game time, drawn as fast as it can be (for recordings)");
  std::uint32_t seed = 0;
  // A validator returns an empty string to accept the text and a message to refuse it. The blank
  // second argument is its description, which keeps extra wording out of the help.
  const CLI::Validator seedRange(
      [](std::string& text) {
        char* end = nullptr;
        // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise refuse a good seed.
        errno = 0;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        // The first character must be a digit because strtoull also takes leading spaces and
        // signs, and wraps negatives: "-18446744073709551615" would come back as 1. The check on
        // `end` refuses trailing text, such as "12x".
        if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno == ERANGE ||
            v > 4294967295ULL) {
          return "expected a whole number from 0 to 4294967295, got '" + text + "'";
        }
        return std::string();
      },
      "");
  auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator (0 to 4294967295)")
                      ->check(seedRange)
                      ->type_name("N");
  std::string prefs, data, settings, script, trace, scene;
  auto* prefsOpt = cli.add_option("--prefs", prefs, "Preferences file (default: the user's data directory)")
                       ->type_name("PATH");
  // The folder must exist at parse time, as must the --settings and --script files. --prefs and
  // --trace take any path here.
  auto* dataOpt =
      cli.add_option("--data", data, "Assets folder (default: next to the executable, else the source tree)")
          ->check(CLI::ExistingDirectory.description(""))
          ->type_name("DIR");
  auto* settingsOpt = cli.add_option("--settings", settings,
                                     "Settings JSON file (default: settings.json in the assets folder)")
                          ->check(CLI::ExistingFile.description(""))
                          ->type_name("FILE");
  auto* scriptOpt = cli.add_option("--script", script, "Input script to play (see README)")
                        ->check(CLI::ExistingFile.description(""))
                        ->type_name("FILE");
  auto* traceOpt =
      cli.add_option("--trace", trace, "Write what happens to FILE as JSON lines")->type_name("FILE");
  double maxSeconds = 0.0;
  const CLI::Validator positiveSeconds(
      [](std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod also reads "inf" and "nan", so isfinite is needed as well as the check on `end`.
        // Zero is refused here, while --at accepts it.
        if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0) {
          return "expected a number of seconds above 0, got '" + text + "'";
        }
        return std::string();
      },
      "");
  auto* maxOpt = cli.add_option("--max-seconds", maxSeconds, "Stop after S seconds of unscaled time")
                     ->check(positiveSeconds)
                     ->type_name("S");
  auto* sceneOpt = cli.add_option("--scene", scene, "First scene to load (default: the game's boot scene)")
                       ->type_name("NAME");
  cli.add_flag("--autoplay", o.autoplay, "Let a bot play the shape buttons");
  cli.add_flag("--look-ahead", o.lookAhead,
               "Let a good bot play: it taps each shape as its stretch comes into view (implies --autoplay)");
  int levels = 0;
  const CLI::Validator positiveCount(
      [](std::string& text) {
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        // No errno check is needed: on overflow strtol returns the largest or smallest long, and
        // both lie outside 1 to 1000000.
        if (text.empty() || *end != '\0' || v < 1 || v > 1000000) {
          return "expected a whole number of levels from 1 to 1000000, got '" + text + "'";
        }
        return std::string();
      },
      "");
  auto* levelsOpt =
      cli.add_option("--levels", levels, "End the run after N finished levels, printing one line for each")
          ->check(positiveCount)
          ->type_name("N");
  std::string window;
  const CLI::Validator windowSize(
      [](std::string& text) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // Exactly three conversions must succeed: width, separator, height. "540x960" gives 3,
        // "540x" gives 2, and "540x960p" gives 4 because `rest` catches the extra character.
        if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
            w < 64 || h < 64 || w > 8192 || h > 8192) {
          return "expected a size like 540x960 (64 to 8192 pixels a side), got '" + text + "'";
        }
        return std::string();
      },
      "");
  auto* windowOpt = cli.add_option("--window", window, "Window size in pixels (default 540x960, portrait)")
                        ->check(windowSize)
                        ->type_name("WxH");
  std::string screenshot;
  auto* shotOpt = cli.add_option("--screenshot", screenshot,
                                 "Write the window to FILE (PNG) at --at seconds, then end the run")
                      ->type_name("FILE");
  double at = 1.0;
  const CLI::Validator nonNegativeSeconds(
      [](std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0.0) {
          return "expected a number of seconds of at least 0, got '" + text + "'";
        }
        return std::string();
      },
      "");
  // Giving --at without --screenshot is a parse error, through needs().
  auto* atOpt =
      cli.add_option("--at", at, "When --screenshot is taken, in seconds of unscaled time (default 1)")
          ->check(nonNegativeSeconds)
          ->needs(shotOpt)
          ->type_name("SECONDS");

  std::string logLevel;
  const CLI::Validator logLevelName(
      [](std::string& text) {
        if (text == "debug" || text == "info" || text == "warning" || text == "error") return std::string();
        return "expected debug, info, warning or error, got '" + text + "'";
      },
      "");
  auto* logLevelOpt = cli.add_option("--log-level", logLevel,
                                     "What the log prints: debug, info, warning or error and above (default "
                                     "warning)")
                          ->check(logLevelName)
                          ->type_name("LEVEL");
  bool verbose = false;
  // Giving both --verbose and --log-level is a parse error, so the two assignments to o.logLevel
  // further down never compete.
  cli.add_flag("--verbose", verbose, "Print every log line, the debug lines too (--log-level debug)")
      ->excludes(logLevelOpt);

  // Starts with no options and exit code 0, which is already the right outcome for help and
  // version; those handlers just add the text.
  ParseOutcome result;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.out = cli.help();
    return result;
  } catch (const CLI::CallForAllHelp&) {
    result.out = cli.help();
    return result;
  } catch (const CLI::CallForVersion& e) {
    // For a version request, what() holds the string given to set_version_flag.
    result.out = std::string(e.what()) + "\n";
    return result;
  } catch (const CLI::ParseError& e) {
    std::string line = e.what();
    // A CLI11 message may span several lines; line breaks become spaces so that `err` stays one
    // line.
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    result.err = "vorning: " + line + " (see --help)\n";
    result.exitCode = 2;
    return result;
  }
  // count() is zero for an option that was not given. Its field then stays empty or keeps its
  // default, so the caller can tell "--seed 0" from no seed at all.
  if (seedOpt->count()) o.seed = seed;
  if (prefsOpt->count()) o.prefs = prefs;
  if (dataOpt->count()) o.data = data;
  if (settingsOpt->count()) o.settings = settings;
  if (scriptOpt->count()) o.script = script;
  if (traceOpt->count()) o.trace = trace;
  if (maxOpt->count()) o.maxSeconds = maxSeconds;
  if (sceneOpt->count()) o.scene = scene;
  if (levelsOpt->count()) o.levels = levels;
  // The text passed windowSize, so both numbers are present and in range; %*c skips the separator,
  // either x or X. "800x600" gives windowWidth 800 and windowHeight 600.
  if (windowOpt->count()) std::sscanf(window.c_str(), "%d%*c%d", &o.windowWidth, &o.windowHeight);
  if (shotOpt->count()) o.screenshot = screenshot;
  if (atOpt->count()) o.screenshotAt = at;
  if (verbose) o.logLevel = engine::LogLevel::Debug;
  if (logLevelOpt->count()) {
    // The validator admits four names, so the last branch can only mean "error".
    o.logLevel = logLevel == "debug" ? engine::LogLevel::Debug
                 : logLevel == "info" ? engine::LogLevel::Info
                 : logLevel == "warning" ? engine::LogLevel::Warning
                                         : engine::LogLevel::Error;
  }
  result.options = o;
  return result;
}

}  // namespace app
