/*
 * Drives the engine's application layer through its static calls and checks it by its getters, by
 * the captured warnings and by the JSON lines it writes to the trace. That state is shared by the
 * whole process, so the fixture resets it, empties the settings and then opens a fresh trace
 * before a test body runs, and undoes this afterwards. Tests swap in a launcher callback instead
 * of starting a program. Settings take two steps: they are set or loaded first, and reach the
 * application when ApplySettings is called.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "services/Application.h"
#include "services/Settings.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Collects the trace and the logs.warnings of one test; the application state starts fresh.
struct ApplicationTest : ::testing::Test {
  std::ostringstream traceOut;
  test::LogCapture logs;
  fs::path dir;

  // The reset comes before the trace is opened, so nothing it does can show up among the lines a
  // test counts.
  ApplicationTest() {
    Application::Reset();
    Settings::Set(nlohmann::json::object());
    Log::SetConsoleLevel(LogLevel::Error);
    Trace::Start(traceOut);
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    dir = fs::path(::testing::TempDir()) / ("vorning_services_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  // The trace is stopped first because it writes into traceOut, which is destroyed right after
  // this body. The error_code form of remove_all keeps a failed cleanup from throwing out of a
  // destructor.
  ~ApplicationTest() override {
    Trace::Stop();
    Application::Reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Trace lines of one kind.
  std::vector<nlohmann::json> Traced(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    // Works on a copy of the text so far, so a test can call this in the middle of its run and
    // again later. A line that is not valid JSON throws and fails the test.
    std::istringstream in(traceOut.str());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == kind) out.push_back(j);
    }
    return out;
  }
};

TEST_F(ApplicationTest, IdentityComesFromTheBuild) {
  EXPECT_EQ(Application::identifier(), VORNING_APP_ID);
  EXPECT_EQ(Application::identifier(), "com.vorning.racer");
  EXPECT_EQ(Application::version(), VORNING_VERSION);
  EXPECT_FALSE(Application::version().empty());
}

// One link and its expected fate. With launches left null the opener must receive url unchanged; a
// refused link has opened false and a piece of the expected message in refusedBy.
struct LinkCase {
  const char* url;
  bool opened;                     // in Launch mode
  const char* refusedBy;           // fragment of the refusal, or "" when allowed
  const char* launches = nullptr;  // what xdg-open gets, when not the link itself
};

TEST_F(ApplicationTest, LinksAreLaunchedWithAFixedArgumentListOrRefused) {
  const LinkCase cases[] = {
      {"https://play.google.com/store/apps/details?id=com.vorning.racer", true, ""},
      {"HTTP://example.test/a b;$(rm -rf ~)|`x`", true, ""},  // one argument, never a shell
      {"mailto:team@example.test", true, ""},
      {"market://details?id=com.vorning.racer", true, "",
       "https://play.google.com/store/apps/details?id=com.vorning.racer"},
      {"market://search?q=racer", false, "only market://details"},
      {"file:///etc/passwd", false, "scheme 'file'"},
      {"javascript:alert(1)", false, "scheme 'javascript'"},
      {"--help", false, "no scheme"},
      {"https://example.test/\nsecond", false, "control character"},
      {"", false, "empty"},
  };
  std::vector<std::vector<std::string>> launched;
  // The callback stands in for the real process start and holds a reference to launched, so links
  // may be opened through it only while this test body runs.
  Application::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  Application::SetLinkMode(LinkMode::Launch);
  for (const LinkCase& c : cases) {
    // Emptied for each case, so the size check below counts the launches of this link alone.
    launched.clear();
    Application::OpenURL(c.url);
    if (c.opened) {
      ASSERT_EQ(launched.size(), 1u) << c.url;
      // Compares the whole argument list. The link with spaces and shell characters must arrive as
      // one element after xdg-open, with its upper-case scheme kept, while the market details link
      // must arrive as the https store page.
      EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.launches ? c.launches : c.url}));
    } else {
      EXPECT_TRUE(launched.empty()) << c.url;
    }
    // Refused links must leave a trace line too, otherwise back() would return the previous case's
    // line, or have none to return. The line carries the link as it was asked for, not the
    // rewritten store page.
    const auto line = Traced("link").back();
    EXPECT_EQ(line["url"], c.url);
    EXPECT_EQ(line["opened"], c.opened) << c.url;
    if (*c.refusedBy) {
      EXPECT_NE(line["refused"].get<std::string>().find(c.refusedBy), std::string::npos) << c.url;
    }
  }
  // Refusals count as requests: all ten links are remembered, although four were launched.
  EXPECT_EQ(Application::requestedLinks().size(), std::size(cases));
}

TEST_F(ApplicationTest, RecordModeNeverLaunches) {
  int launches = 0;
  Application::SetLauncher([&](const std::vector<std::string>&) {
    ++launches;
    return true;
  });
  ASSERT_EQ(Application::linkMode(), LinkMode::Record);  // the default
  Application::OpenURL("https://example.test/");
  EXPECT_EQ(launches, 0);
  ASSERT_EQ(Traced("link").size(), 1u);
  EXPECT_EQ(Traced("link")[0]["opened"], false);
  // Not opening a link in record mode is no refusal, so the line has opened false and no reason.
  EXPECT_FALSE(Traced("link")[0].contains("refused"));
}

TEST_F(ApplicationTest, AnOpenerThatDoesNotStartIsReported) {
  // The callback's false means the opener did not start. The link itself is fine, so this must end
  // in opened false plus a single warning naming the program.
  Application::SetLauncher([](const std::vector<std::string>&) { return false; });
  Application::SetLinkMode(LinkMode::Launch);
  Application::OpenURL("https://example.test/");
  EXPECT_EQ(Traced("link")[0]["opened"], false);
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("xdg-open"), std::string::npos);
}

TEST_F(ApplicationTest, DeviceModelFromTheSettingElseTheMachineElseDesktop) {
  const fs::path file = dir / "product_name";
  struct Case {
    const char* content;  // nullptr: no file
    const char* expected;
  };
  // The first line counts, without the spaces around it. A first line that is empty gives the same
  // fallback as a file that does not exist.
  const Case cases[] = {{"  ThinkPad X1 Carbon \nsecond line\n", "ThinkPad X1 Carbon"},
                        {"\n", "Desktop"},
                        {nullptr, "Desktop"}};
  for (const Case& c : cases) {
    // Takes away the previous case's file, which the case without a file depends on.
    fs::remove(file);
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // it is read.
    if (c.content) std::ofstream(file) << c.content;
    EXPECT_EQ(Application::MachineDeviceModel(file.string()), c.expected);
  }
  EXPECT_FALSE(Application::deviceModel().empty());
  Application::SetDeviceModel("Pixel 7");
  EXPECT_EQ(Application::deviceModel(), "Pixel 7");
  // An empty model removes the setting and brings back what the machine reports.
  Application::SetDeviceModel("");
  EXPECT_EQ(Application::deviceModel(), Application::MachineDeviceModel());
}

TEST_F(ApplicationTest, ReachabilityOverrideWinsAndOnlyChangesAreTraced) {
  Application::SetReachabilityOverride(NetworkReachability::NotReachable, "script");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  // The second read of an unchanged value must add no trace line; the count of three at the end
  // would show it.
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  Application::SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork, "setting");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Application::SetReachabilityOverride(std::nullopt, "script");
  EXPECT_EQ(Application::internetReachability(), Application::MachineReachability());

  auto lines = Traced("reachability");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]["value"], "NotReachable");
  EXPECT_EQ(lines[0]["source"], "script");
  EXPECT_EQ(lines[1]["value"], "ReachableViaCarrierDataNetwork");
  EXPECT_EQ(lines[1]["source"], "setting");
  // Clearing the override shows the machine's value, never the carrier one: a third line.
  EXPECT_EQ(lines.size(), 3u);
}

// Needs no fixture, since it maps words to values. The match is case-sensitive: "on" is known,
// "On" gives no value.
TEST(ReachabilityNames, ScriptAndSettingWords) {
  EXPECT_EQ(ReachabilityFromName("on"), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(ReachabilityFromName("local"), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(ReachabilityFromName("off"), NetworkReachability::NotReachable);
  EXPECT_EQ(ReachabilityFromName("none"), NetworkReachability::NotReachable);
  EXPECT_EQ(ReachabilityFromName("carrier"), NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(ReachabilityFromName("On"), std::nullopt);
  EXPECT_EQ(ReachabilityFromName(""), std::nullopt);
}

TEST_F(ApplicationTest, PauseReachesTheWorldOncePerChangeAndIsTraced) {
  World world;
  struct Pausable : Component {
    // Records the notifications in order, so both a repeated and a missing one would show.
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto& p = world.CreateObject("a").AddComponent<Pausable>();
  Application::SetPaused(true);
  // Pausing while already paused must not reach the component or the trace: three calls give two
  // notifications, true then false.
  Application::SetPaused(true);
  EXPECT_TRUE(Application::isPaused());
  Application::SetPaused(false);
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
  auto lines = Traced("pause");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["paused"], true);
  EXPECT_EQ(lines[1]["paused"], false);
}

TEST_F(ApplicationTest, QuitAndLaunchFlags) {
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_FALSE(Application::HasLaunchFlag("autoplay"));
  Application::SetLaunchFlag("autoplay");
  EXPECT_TRUE(Application::HasLaunchFlag("autoplay"));
  Application::SetLaunchFlag("autoplay", false);
  EXPECT_FALSE(Application::HasLaunchFlag("autoplay"));
}

TEST_F(ApplicationTest, SettingsAreCheckedFieldByFieldAndAppliedOnlyWhenAllAreRight) {
  struct Case {
    const char* json;
    const char* error;  // fragment, or "" when it applies
  };
  const Case cases[] = {
      {R"({"application": {"deviceModel": "Pixel 7", "reachability": "carrier"}})", ""},
      {R"({"ads": {"anything": 1}})", ""},  // other sections are not ours
      {R"({"application": {"deviceModel": 7}})", "application.deviceModel: expected a string"},
      {R"({"application": {"reachability": "wifi"}})", "application.reachability: expected"},
      {R"({"application": {"deviceModle": "x"}})", "application.deviceModle: unknown field"},
      {R"({"application": [1]})", "application: expected an object"},
      {R"({"application": {"deviceModel": "Tab", "reachability": 3}})", "application.reachability"},
  };
  for (const Case& c : cases) {
    // Without this, the model or reachability applied by an earlier case would still be in place
    // when a failing case checks that nothing was applied.
    Application::Reset();
    Settings::Set(nlohmann::json::parse(c.json), "my-settings.json");
    std::string error;
    const bool ok = Application::ApplySettings(&error);
    EXPECT_EQ(ok, *c.error == '\0') << c.json;
    if (*c.error) {
      // rfind with position 0 matches at the start only, so the message must begin with the name
      // the settings were given.
      EXPECT_EQ(error.rfind("my-settings.json: ", 0), 0u) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // This bites in the last case: its model "Tab" is valid but its reachability is a number, so
      // the valid half must not be applied either.
      EXPECT_NE(Application::deviceModel(), "Tab");  // nothing applied
    }
  }
  // The loop ended on a failing case, so the first one is applied afresh. ApplySettings must also
  // accept a null error pointer.
  Application::Reset();
  Settings::Set(nlohmann::json::parse(cases[0].json));
  ASSERT_TRUE(Application::ApplySettings(nullptr));
  EXPECT_EQ(Application::deviceModel(), "Pixel 7");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(ApplicationTest, SettingsFileErrorsNameTheFile) {
  const fs::path good = dir / "good.json", broken = dir / "broken.json", list = dir / "list.json";
  std::ofstream(good) << R"({"application": {"deviceModel": "X"}})";
  std::ofstream(broken) << R"({"application": )";
  std::ofstream(list) << "[1, 2]";
  std::string error;
  ASSERT_TRUE(Settings::LoadFile(good.string(), &error)) << error;
  EXPECT_EQ(Settings::Section("application")["deviceModel"], "X");
  // A section the file does not have reads as empty instead of failing.
  EXPECT_TRUE(Settings::Section("ads").empty());
  EXPECT_EQ(Settings::source(), good.string());

  for (const auto& [path, fragment] :
       std::vector<std::pair<fs::path, std::string>>{{broken, "not valid JSON"},
                                                     {list, "expected a JSON object"},
                                                     {dir / "missing.json", "cannot be read"}}) {
    // Cleared so that a message left from the previous path cannot satisfy the checks.
    error.clear();
    EXPECT_FALSE(Settings::LoadFile(path.string(), &error));
    EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
  }
  EXPECT_EQ(Settings::source(), good.string());  // a failed load changes nothing
  EXPECT_EQ(Settings::Section("application")["deviceModel"], "X");
}

}  // namespace
