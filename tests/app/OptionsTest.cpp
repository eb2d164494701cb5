/*
 * Checks how a command line becomes run options, in memory and without starting the game. Parse
 * builds an argument array and returns the parser's outcome: either options to run with, or none,
 * together with an exit code and text for one of the two output streams. Tests that expect options
 * assert on them before reading any field, since the optional is empty on a refusal. The tables
 * pair arguments with the expected result, so a new flag usually means a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// The argument list is a copy, so the program name can be put in front as a real command line has
// it. That must happen before the pointers are collected, because the insert may move the strings.
// The pointers last only as long as this call.
app::ParseOutcome Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vorning");
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, EveryFlagIsRead) {
  // --data and --settings refuse a path that does not exist, so the test names two that do: the
  // current folder and a file of the build folder. That file is no settings file, so parsing the
  // command line does not judge its content.
  auto p = Parse({"--headless", "--seed", "42", "--prefs", "/tmp/p.db", "--trace", "t.jsonl", "--max-seconds",
                  "2.5", "--scene", "Splash", "--autoplay", "--levels", "3", "--data", ".", "--settings",
                  VORNING_BINARY_DIR "/CMakeCache.txt"});
  ASSERT_TRUE(p.options) << p.err;
  const app::RunOptions& o = *p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.prefs, "/tmp/p.db");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.maxSeconds, 2.5);
  EXPECT_EQ(o.scene, "Splash");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.levels, 3);
  EXPECT_EQ(o.data, ".");
  // A flag that was not given leaves its optional empty.
  EXPECT_FALSE(o.script);
}

TEST(Options, WindowAndScreenshot) {
  auto p = Parse({"--window", "720x1280", "--screenshot", "shot.png", "--at", "2.5", "--fixed-step"});
  ASSERT_TRUE(p.options) << p.err;
  EXPECT_TRUE(p.options->fixedStep);
  EXPECT_EQ(p.options->windowWidth, 720);
  EXPECT_EQ(p.options->windowHeight, 1280);
  EXPECT_EQ(p.options->screenshot, "shot.png");
  EXPECT_DOUBLE_EQ(p.options->screenshotAt, 2.5);
  // --screenshot alone brings in the default moment of 1 second; --at without it is an error, as
  // the table of bad flags shows.
  auto d = Parse({"--screenshot", "s.png"});
  ASSERT_TRUE(d.options) << d.err;
  EXPECT_EQ(d.options->windowWidth, 540) << "portrait by default";
  EXPECT_EQ(d.options->windowHeight, 960);
  EXPECT_DOUBLE_EQ(d.options->screenshotAt, 1.0);
  EXPECT_FALSE(d.options->fixedStep) << "the real clock by default";
}

TEST(Options, NothingGivenMeansDefaults) {
  auto p = Parse({});
  ASSERT_TRUE(p.options);
  EXPECT_FALSE(p.options->headless);
  // An empty seed, time limit or level count means "not given", which the caller can tell apart
  // from a given value.
  EXPECT_FALSE(p.options->seed);
  EXPECT_FALSE(p.options->maxSeconds);
  EXPECT_FALSE(p.options->autoplay);
  EXPECT_FALSE(p.options->levels);
  EXPECT_EQ(p.options->logLevel, engine::LogLevel::Warning) << "warnings and errors only";
}

TEST(Options, LogLevelAndVerbose) {
  // --verbose is another way to ask for debug; giving it together with --log-level is refused in
  // the next test.
  const struct {
    std::vector<std::string> args;
    engine::LogLevel level;
  } cases[] = {
      {{"--verbose"}, engine::LogLevel::Debug},
      {{"--log-level", "debug"}, engine::LogLevel::Debug},
      {{"--log-level", "info"}, engine::LogLevel::Info},
      {{"--log-level", "warning"}, engine::LogLevel::Warning},
      {{"--log-level", "error"}, engine::LogLevel::Error},
  };
  for (const auto& c : cases) {
    auto p = Parse(c.args);
    ASSERT_TRUE(p.options) << p.err;
    EXPECT_EQ(p.options->logLevel, c.level) << c.args.back();
  }
}

TEST(Options, BadFlagsAndValuesGiveOneLineAndCode2) {
  // Each row holds the arguments and a piece of text that the message must contain. 4294967296 is
  // 2^32, one more than an unsigned 32-bit seed can hold. For --window the piece is the example
  // size shown to the user.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--seed", "abc"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--seed"}, "--seed"},
      {{"--max-seconds", "0"}, "above 0"},
      {{"--max-seconds", "-2"}, "above 0"},
      {{"--max-seconds", "nan"}, "above 0"},
      {{"--max-seconds", "1s"}, "above 0"},
      {{"--levels", "0"}, "from 1"},
      {{"--levels", "-3"}, "--levels"},
      {{"--levels", "2.5"}, "from 1"},
      {{"--levels", "many"}, "from 1"},
      {{"--levels"}, "--levels"},
      {{"--script", "/no/such/script.txt"}, "/no/such/script.txt"},
      {{"--settings", "/no/such.json"}, "/no/such.json"},
      {{"--data", "/no/such/dir"}, "/no/such/dir"},
      {{"--headless=maybe"}, "--headless"},
      {{"--window", "540"}, "540x960"},
      {{"--window", "0x960"}, "540x960"},
      {{"--window", "540x960x3"}, "540x960"},
      {{"--window", "wide"}, "540x960"},
      {{"--screenshot", "s.png", "--at", "-1"}, "at least 0"},
      {{"--at", "2"}, "--screenshot"},  // --at alone means nothing
      {{"--log-level", "loud"}, "expected debug, info, warning or error"},
      {{"--verbose", "--log-level", "info"}, "--verbose"},
  };
  for (const auto& [args, fragment] : cases) {
    auto p = Parse(args);
    EXPECT_FALSE(p.options) << args[0];
    EXPECT_EQ(p.exitCode, 2) << args[0];
    // An assert, because on an empty text the size minus one below would wrap round.
    ASSERT_FALSE(p.err.empty()) << args[0];
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << p.err;  // exactly one line
    EXPECT_EQ(p.err.rfind("vorning: ", 0), 0u) << p.err;
    EXPECT_NE(p.err.find(fragment), std::string::npos) << p.err;
  }
}

TEST(Options, HelpAndVersionPrintAndStop) {
  // No options with code 0 means stop without an error, where a bad flag gives code 2.
  auto version = Parse({"--version"});
  EXPECT_FALSE(version.options);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("vorning ") + VORNING_VERSION + "\n");

  auto help = Parse({"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exitCode, 0);
  // Only the flags in this list are looked for, so a new one has to be added by hand.
  for (const char* flag : {"--headless", "--seed", "--prefs", "--data", "--settings", "--script", "--trace",
                           "--max-seconds", "--autoplay", "--levels", "--log-level", "--verbose", "--version", "--help"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
