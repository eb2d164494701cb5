// The services' start-up in a headless run of the game: the consent step, the bootstrap with its
// connectivity event two seconds later, the remote configuration by the network, and the level
// start event when the race starts.

#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

struct Seen {
  double levelStart = -1, connectivity = -1, raceStart = -1;
  std::string connectivityName;
  std::vector<std::string> remoteLines;
};

Seen Look(const std::vector<json>& lines) {
  Seen s;
  for (const json& l : lines) {
    if (l["kind"] == "analytics" && l["call"] == "log_event") {
      const std::string name = l["name"];
      if (name == "level_start") s.levelStart = l["rt"];
      if (name.rfind("internetConnection", 0) == 0) {
        s.connectivity = l["rt"];
        s.connectivityName = name;
      }
      if (name == "level_start_0" && s.raceStart < 0) s.raceStart = l["rt"];
    }
    if (l["kind"] == "log") {
      const std::string text = l.value("text", "");
      if (text.rfind("Fetch", 0) == 0 || text == "Current Data:") s.remoteLines.push_back(text);
    }
  }
  return s;
}

TEST_F(EndToEnd, StartupSendsConnectivityTwoSecondsAfterTheBootstrapByTheNetwork) {
  struct Case {
    const char* script;
    const char* connectivity;
    std::vector<std::string> remote;
  };
  const Case cases[] = {
      {"at 5.5 quit\n", "internetConnection1",
       {"Fetching data...", "Fetch completed successfully!", "Current Data:"}},
      {"at 0 reachable off\nat 5.5 quit\n", "internetConnection0",
       {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connectivity);
    const fs::path script = Write("s" + std::to_string(n) + ".txt", c.script);
    const fs::path trace = dir / ("t" + std::to_string(n) + ".jsonl");
    Outcome o = Run(Quiet({"--headless", "--seed", "2", "--prefs", dir / ("p" + std::to_string(n++) + ".db"),
                     "--log-level", "info", "--script", script, "--trace", trace}));
    ASSERT_EQ(o.code, 0) << o.err;
    const Seen s = Look(ReadTrace(trace));
    ASSERT_GE(s.levelStart, 0.0);
    EXPECT_EQ(s.connectivityName, c.connectivity);
    EXPECT_NEAR(s.connectivity - s.levelStart, 2.0, 0.05);
    EXPECT_EQ(s.remoteLines, c.remote);
    // The race started in the game scene, after the consent step and the splash.
    EXPECT_GT(s.raceStart, 2.5);
  }
}

}  // namespace
