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

// Consent given on the first start is kept beside the store: the next start of the same store
// goes from its update straight to the splash, without a form.
TEST_F(EndToEnd, AReturningPlayersConsentIsKeptAndTheSplashComesAtOnce) {
  const fs::path prefs = dir / "p.db";
  struct Start {
    bool formShown = false, formLoaded = false;
    double updated = -1, splash = -1;
  };
  auto start = [&](const std::string& name) {
    const fs::path trace = dir / (name + ".jsonl");
    Outcome o = Run(Quiet({"--headless", "--seed", "2", "--prefs", prefs, "--max-seconds", "4", "--trace", trace}));
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    Start s;
    for (const json& l : ReadTrace(trace)) {
      if (l["kind"] == "service" && l["service"] == "consent") {
        if (l["call"] == "show_form") s.formShown = true;
        if (l["call"] == "load_form") s.formLoaded = true;
        if (l["call"] == "updated" && s.updated < 0) {
          s.updated = l["rt"];
          EXPECT_EQ(l["status"], name == "first" ? "required" : "obtained");
        }
      }
      if (l["kind"] == "scene" && l["event"] == "loaded" && l["name"] == "Splash" && s.splash < 0) s.splash = l["rt"];
    }
    return s;
  };
  const Start first = start("first");
  EXPECT_TRUE(first.formShown);
  EXPECT_GT(first.splash, first.updated + 1.0) << "after the form, answered a second after it shows";
  EXPECT_TRUE(fs::is_regular_file(dir / "p.consent.json"));

  const Start second = start("second");
  EXPECT_FALSE(second.formLoaded);
  EXPECT_FALSE(second.formShown);
  ASSERT_GE(second.updated, 0.0);
  EXPECT_NEAR(second.splash, second.updated, 0.05) << "the splash as the update answers";
}

}  // namespace
