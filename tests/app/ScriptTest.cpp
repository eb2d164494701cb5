/*
 * Checks the timed scripts that drive a run: the host parses text into commands sorted by time,
 * and RunDue carries out those whose time has come by calling the handler set for each name. The
 * tests pass times to RunDue directly, so no real time goes by. Errors found while parsing come
 * back as text, while trouble during a run becomes a logged warning. Application and service state
 * is shared by the whole process, so the tests that touch it reset it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Hooks.h"
#include "app/Script.h"
#include "engine/Engine.h"
#include "services/Application.h"
#include "services/OfflineAds.h"
#include "services/OfflineServices.h"
#include "services/Services.h"
#include "support/LogCapture.h"

namespace {

using app::ScriptCommand;
using app::ScriptHost;

// Gives "line@time name [argument]". The time is the first four characters of a six-decimal
// number: 2.5 becomes "2.50" and 10 becomes "10.0".
std::string Describe(const ScriptCommand& c) {
  std::string s = std::to_string(c.line) + "@" + std::to_string(c.at).substr(0, 4) + " " + c.name;
  if (!c.argument.empty()) s += " [" + c.argument + "]";
  return s;
}

TEST(Script, ReadsEveryCommandAndSortsByTimeKeepingFileOrderForTies) {
  ScriptHost host;
  std::string error;
  // The text mixes what an editor may leave behind: blank lines, comments, leading spaces, a tab,
  // a Windows line end and a last line without a newline. 1e1 is read as 10.
  ASSERT_TRUE(
      host.Parse("# a whole-line comment\n"
                 "\n"
                 "at 2.5 tap Canvas/Level Panel/Play Button   # trailing comment\n"
                 "at 3 key 1\n"
                 "  at 0.25\tkey space\r\n"
                 "at 4 reachable off\n"
                 "at 4 reachable on\n"
                 "at 5 pause\n"
                 "at 6 resume\n"
                 "at 7 screenshot shots/level one.png\n"
                 "at 1e1 quit",
                 "s.txt", &error))
      << error;
  std::vector<std::string> got;
  for (auto& c : host.commands()) got.push_back(Describe(c));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "5@0.25 key [space]", "3@2.50 tap [Canvas/Level Panel/Play Button]", "4@3.00 key [1]",
                     "6@4.00 reachable [off]", "7@4.00 reachable [on]", "8@5.00 pause", "9@6.00 resume",
                     "10@7.00 screenshot [shots/level one.png]", "11@10.0 quit"}));
}

TEST(Script, MalformedLinesAreNamedByNumber) {
  // Each row holds a script and the start of its error. The NUL row is joined from pieces because
  // a plain literal would end at the NUL when turned into a string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"at 1 pause\ntap X\n", "s.txt:2: expected 'at <seconds> <command>'"},
      {"at\n", "s.txt:1: expected a time"},
      {"at x pause\n", "s.txt:1: 'x' is not a time"},
      {"at -1 pause\n", "s.txt:1: '-1' is not a time"},
      {"at 1.5.2 pause\n", "s.txt:1: '1.5.2' is not a time"},
      {"at inf pause\n", "s.txt:1: 'inf' is not a time"},
      {"\n\nat 3\n", "s.txt:3: expected a command"},
      {"at 1 jump\n", "s.txt:1: unknown command 'jump' (known: "},
      {"at 1 pause now\n", "s.txt:1: 'pause' takes no argument"},
      {"at 1 quit 0\n", "s.txt:1: 'quit' takes no argument"},
      {"at 1 tap\n", "s.txt:1: 'tap' needs an argument"},
      {"at 1 tap # only a comment\n", "s.txt:1: 'tap' needs an argument"},
      {"at 1 key\n", "s.txt:1: 'key' needs an argument"},
      {"at 1 key a b\n", "s.txt:1: 'key' takes one word"},
      {"at 1 reachable maybe\n", "s.txt:1: 'reachable' takes on or off, not 'maybe'"},
      {"at 1 screenshot\n", "s.txt:1: 'screenshot' needs an argument"},
      {"AT 1 pause\n", "s.txt:1: expected 'at"},
      {std::string("at 1 pause\nat 2 tap Canvas/Bu") + '\0' + "tton\n", "s.txt:2: the line holds a NUL byte"},
      // With the UI's handlers: key names are checked before the run.
      {"at 1 key Foo\n", "s.txt:1: 'key' takes a key name (Backspace, Delete, Enter, Escape, Tab, Left, Right"},
      {"at 1 key enter\n", "s.txt:1: 'key' takes a key name"},
  };
  for (const auto& [text, expected] : cases) {
    ScriptHost host;
    // Brings in the check of key names. The sorting test parses "key space" on a host without
    // these handlers, where any single word passes.
    app::RegisterUiScriptHandlers(host);
    // Loads one good command first, so the count of 1 below shows that the failed parse neither
    // cleared nor added anything. The error pointer may be null.
    ASSERT_TRUE(host.Parse("at 0 pause\n", "ok.txt", nullptr));
    std::string error;
    EXPECT_FALSE(host.Parse(text, "s.txt", &error)) << text;
    EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
    EXPECT_EQ(host.commands().size(), 1u) << "a failed parse keeps the previous script";
  }
}

// Resets the application's state before and after each test, so a pause or a quit request does not
// reach the next one. The console shows errors only; the warnings that a test expects are read
// from the capture.
struct ScriptRunTest : ::testing::Test {
  test::LogCapture logs;
  ScriptRunTest() {
    engine::Application::Reset();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
  ~ScriptRunTest() override { engine::Application::Reset(); }
};

// "key" gets no handler on purpose. It must cost one warning and must not hold up the tap after
// it.
TEST_F(ScriptRunTest, CommandsRunOnceWhenTheirTimeComesAndHandlersPlugIn) {
  ScriptHost host;
  std::vector<std::string> taps;
  host.SetHandler("tap", [&](const ScriptCommand& c) { taps.push_back(c.argument); });
  ASSERT_TRUE(host.Parse("at 1 tap A\nat 1 tap B\nat 2 key 1\nat 3 tap C\n", "s.txt", nullptr));

  host.RunDue(0.5);
  EXPECT_TRUE(taps.empty());
  // A command is due at its exact time, not only after it.
  host.RunDue(1.0);
  EXPECT_EQ(taps, (std::vector<std::string>{"A", "B"}));
  host.RunDue(1.0);
  EXPECT_EQ(taps.size(), 2u);  // never twice
  EXPECT_FALSE(host.done());
  // The jump from 1 to 10 passes two commands: the key at 2, which only warns, and then the tap at
  // 3.
  host.RunDue(10.0);  // everything overdue runs, in order
  EXPECT_EQ(taps, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(host.done());
  ASSERT_EQ(logs.warnings.size(), 1u);
  // The warning names the script and the line of the command, here the third.
  EXPECT_EQ(logs.warnings[0], "s.txt:3: 'key' has no handler in this build; ignored.");
}

TEST_F(ScriptRunTest, BuiltInCommandsDriveTheApplication) {
  engine::World world;
  ScriptHost host;
  ASSERT_TRUE(host.Parse("at 1 reachable off\nat 2 pause\nat 3 resume\nat 4 reachable on\nat 5 quit\n",
                         "s.txt", nullptr));
  host.RunDue(1);
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
  host.RunDue(2);
  EXPECT_TRUE(engine::Application::isPaused());
  host.RunDue(3);
  EXPECT_FALSE(engine::Application::isPaused());
  host.RunDue(4);
  EXPECT_EQ(engine::Application::internetReachability(),
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Looked at just before the quit command, so the flag can only come from it. Quitting is a
  // request and does not end the process here.
  EXPECT_FALSE(engine::Application::quitRequested());
  host.RunDue(5);
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ScriptRunTest, LaterCommandsCanBeDeclaredWithTheirOwnCheck) {
  ScriptHost host;
  std::vector<std::string> seen;
  // The check runs while parsing, the handler only when the command is due. An empty string from
  // the check accepts the argument; any other text says what is allowed, and the parser builds it
  // into "'ad' takes fill or fail, not 'maybe'".
  host.Define(
      "ad", ScriptHost::Argument::Word,
      [](std::string_view a) {
        return a == "fill" || a == "fail" ? std::string() : std::string("fill or fail");
      },
      [&](const ScriptCommand& c) { seen.push_back(c.argument); });
  std::string error;
  EXPECT_FALSE(host.Parse("at 1 ad maybe\n", "s.txt", &error));
  EXPECT_EQ(error, "s.txt:1: 'ad' takes fill or fail, not 'maybe'");
  ASSERT_TRUE(host.Parse("at 1 ad fill\n", "s.txt", &error));
  host.RunDue(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"fill"}));
  // Define sets the handler as well. "tap" has none on this host, although the parser knows the
  // command.
  EXPECT_TRUE(host.HasHandler("ad"));
  EXPECT_FALSE(host.HasHandler("tap"));
}

TEST_F(ScriptRunTest, AdCommandsSetFillsAndCloseOrWatchTheAdOnScreen) {
  namespace sv = engine::services;
  // The services are global, so they are reset here and again at the end; fills set by this script
  // would otherwise reach other tests.
  sv::Services::Reset();
  // With a manual clock the world moves only in RunFor. The times given to RunDue are separate
  // from it, so both have to be moved on by hand.
  engine::World world{std::make_unique<engine::ManualClock>()};
  ScriptHost host;
  app::RegisterServiceScriptCommands(host);
  std::string error;
  // In order: no argument, no network or format, a last word that is neither on nor off, an
  // unknown network, and a word too many.
  for (const char* bad : {"at 1 ad\n", "at 1 ad fill\n", "at 1 ad fill mediation banner maybe\n",
                          "at 1 ad fill cloud banner on\n", "at 1 ad close now\n"}) {
    EXPECT_FALSE(host.Parse(bad, "s.txt", &error)) << bad;
  }
  ASSERT_TRUE(host.Parse("at 0 ad fill direct rewarded off\n"
                         "at 0 ad fill mediation mrec off\n"
                         "at 1 ad fill direct rewarded on\n"
                         "at 2 ad watch\n"
                         "at 3 ad close\n",
                         "s.txt", &error))
      << error;
  host.RunDue(0);
  EXPECT_FALSE(sv::OfflineAds::fill(sv::AdNetwork::Direct, sv::AdFormat::Rewarded));
  EXPECT_FALSE(sv::OfflineAds::fill(sv::AdNetwork::Mediation, sv::AdFormat::Mrec));
  // Turns the rewarded fill back on before the ad below is loaded.
  host.RunDue(1);
  EXPECT_TRUE(sv::OfflineAds::fill(sv::AdNetwork::Direct, sv::AdFormat::Rewarded));

  auto ad = sv::Services::direct().CreateRewarded("unit");
  int rewards = 0;
  ad->userEarnedReward.Subscribe([&](const sv::DirectReward&) { ++rewards; });
  ad->LoadAd({});
  // The world runs on after LoadAd and again after Show, so that the ad is on screen when the
  // watch command comes.
  world.RunFor(1.0);
  ad->Show();
  world.RunFor(1.0);
  host.RunDue(2);  // watched to the end at once
  world.RunFor(0.1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(sv::OfflineAds::showing(), nullptr);  // closed by itself at its end (no window)
  // The warning proves that the ad had already closed, since a close command with an ad on screen
  // would have something to act on.
  host.RunDue(3);  // nothing left to close: a warning
  ASSERT_FALSE(logs.warnings.empty());
  EXPECT_EQ(logs.warnings.back(), "ad close: no full-screen ad is showing.");
  sv::Services::Reset();
}

TEST_F(ScriptRunTest, RemoteSetsAServerValueOfTheRightType) {
  namespace sv = engine::services;
  sv::Services::Reset();
  engine::World world{std::make_unique<engine::ManualClock>()};
  ScriptHost host;
  app::RegisterServiceScriptCommands(host);
  std::string error;
  // A name without a value is refused while parsing.
  EXPECT_FALSE(host.Parse("at 1 remote showInter\n", "s.txt", &error));
  // The three values cover a boolean, a number and a text with a space, which must arrive whole.
  ASSERT_TRUE(host.Parse("at 1 remote showInter false\nat 1 remote rate 2\nat 1 remote note two words\n", "s.txt",
                         &error))
      << error;
  host.RunDue(1);
  // A reference to the server's own values, so the comparisons have to come before the reset
  // below.
  const auto& v = sv::RemoteServer::values();
  EXPECT_EQ(v.at("showInter"), false);
  EXPECT_EQ(v.at("rate"), 2);
  EXPECT_EQ(v.at("note"), "two words");
  sv::Services::Reset();
}

}  // namespace
