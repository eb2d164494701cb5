// The game played by the built executable, headless: the autoplay bot racing level after level
// through the level-complete panel and the splash, a second run going on from the stored level,
// and scripted taps and keys on the shape buttons.

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::size_t ShippedLevels() {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(fs::path(VORNING_SOURCE_ASSETS) / "levels")) {
    n += e.path().extension() == ".json" ? 1 : 0;
  }
  return n;
}

// The values raised on channel `name`, with the index of their trace line.
std::vector<std::pair<std::size_t, json>> Raises(const std::vector<json>& lines, const std::string& name) {
  std::vector<std::pair<std::size_t, json>> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]["kind"] == "channel" && lines[i]["name"] == name) out.emplace_back(i, lines[i]["value"]);
  }
  return out;
}

const std::regex kResult(R"(^LEVEL (\d+): (\d+(st|nd|rd|th)), (\d+\.\d) s, shapes ([a-z ]+( > [a-z ]+)*)$)");

TEST_F(EndToEnd, AutoplayRacesLevelAfterLevelAndASecondRunGoesOnFromTheStoredLevel) {
  const fs::path trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  Outcome o = Run(Quiet({"--headless", "--seed", "7", "--autoplay", "--levels", "3", "--prefs", prefs, "--trace",
                   trace, "--max-seconds", "600"}));
  ASSERT_EQ(o.code, 0) << o.err;

  // One line per finished level, then the run ends by itself; standard error holds real warnings
  // at most (none here), never what the game does every step.
  const std::vector<std::string> results = Lines(o.out);
  ASSERT_EQ(results.size(), 3u) << o.out;
  EXPECT_EQ(o.err, "");
  std::vector<std::string> places;
  for (std::size_t i = 0; i < results.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(results[i], m, kResult)) << results[i];
    EXPECT_EQ(m[1], std::to_string(i + 1)) << results[i];
    EXPECT_GT(std::stod(m[4]), 5.0) << "a race takes a while: " << results[i];
    EXPECT_EQ(m[5].str().rfind("runner", 0), 0u) << "every race starts running: " << results[i];
    places.push_back(m[2]);
  }

  const auto lines = ReadTrace(trace);
  std::vector<std::string> loaded;
  std::vector<std::size_t> gameLoads;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]["kind"] != "scene" || lines[i]["event"] != "loaded") continue;
    loaded.push_back(lines[i]["name"]);
    if (lines[i]["name"] == "GamePlay") gameLoads.push_back(i);
  }
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "Splash", "GamePlay", "Splash", "GamePlay", "Splash",
                                              "GamePlay"}));
  ASSERT_EQ(gameLoads.size(), 3u);

  // Per level: the title, then the place at the finish, the stored progress one further, and the
  // "Next" tap that goes back through the splash (not after the last level asked for).
  const auto titles = Raises(lines, "LevelTitle");
  const auto placeRaises = Raises(lines, "PlayerPlaceText");
  for (std::size_t level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    const std::size_t from = gameLoads[level];
    const std::size_t to = level + 1 < gameLoads.size() ? gameLoads[level + 1] : lines.size();
    auto in = [&](std::size_t i) { return i > from && i < to; };

    const std::string title = "LEVEL " + std::to_string(level + 1);
    EXPECT_TRUE(std::any_of(
        titles.begin(), titles.end(),
        [&](const auto& r) { return lines[r.first]["frame"] == lines[from]["frame"] && r.second == title; }))
        << title << " was not announced with the scene";
    std::vector<std::string> announced;
    std::size_t placeAt = 0;
    for (const auto& [i, v] : placeRaises) {
      if (in(i) && v != "" && (announced.empty() || announced.back() != v)) {
        if (announced.empty()) placeAt = i;
        announced.push_back(v);
      }
    }
    ASSERT_FALSE(announced.empty()) << "no place at the finish";
    EXPECT_EQ(announced.front(), places[level]);

    std::size_t stored = lines.size();
    for (std::size_t i = from; i < to; ++i) {
      if (lines[i]["kind"] == "prefs" && lines[i]["key"] == "Demo_Levels") {
        EXPECT_EQ(lines[i]["value"], static_cast<int>((level + 1) % ShippedLevels()));
        EXPECT_EQ(stored, lines.size()) << "stored twice";
        stored = i;
      }
    }
    ASSERT_LT(stored, lines.size()) << "the progress was not stored";
    EXPECT_GE(stored, placeAt - 50) << "progress stored long before the finish";

    std::size_t next = lines.size();
    for (std::size_t i = from; i < to; ++i) {
      if (lines[i]["kind"] == "ui" && lines[i]["event"] == "click" &&
          lines[i]["path"] == "Canvas/LevelComplete/Next") {
        next = i;
      }
    }
    if (level < 2) {
      ASSERT_LT(next, lines.size()) << "nobody pressed Next";
      EXPECT_GT(next, stored);
      EXPECT_GE(lines[next]["rt"].get<double>(), lines[stored]["rt"].get<double>() + 1.0)
          << "the panel comes a second after the finish";
    } else {
      EXPECT_EQ(next, lines.size()) << "the run ends at the last level asked for";
    }
  }

  // The same preferences: the next run starts where this one stopped.
  const fs::path trace2 = dir / "t2.jsonl";
  o = Run(Quiet({"--headless", "--seed", "8", "--autoplay", "--levels", "1", "--prefs", prefs, "--trace", trace2,
           "--max-seconds", "300"}));
  ASSERT_EQ(o.code, 0) << o.err;
  const std::size_t expected = 3 % ShippedLevels() + 1;
  ASSERT_EQ(Lines(o.out).size(), 1u) << o.out;
  EXPECT_EQ(Lines(o.out)[0].rfind("LEVEL " + std::to_string(expected) + ":", 0), 0u) << o.out;
}

TEST_F(EndToEnd, TapsAndKeysSwitchThePlayerOnceTheRevealIsOver) {
  // The consent form is answered at about 1.6 s (headless, a second after it shows), "GamePlay"
  // comes in at about 3.2 s with its start screen; after PLAY the shape buttons' reveal runs until
  // about 5.6 s.
  const fs::path script = Write("s.txt",
                                "at 3.3 tap Canvas/StartScreen/Play       # the start screen\n"
                                "at 4.2 tap Canvas/ShapeButtons/Button1   # during the reveal: nothing\n"
                                "at 7.6 tap Canvas/ShapeButtons/Button1\n"
                                "at 10.6 key 1\n"
                                "at 10.61 key 1                           # a switch under way: nothing\n"
                                "at 13.6 quit\n");
  const fs::path trace = dir / "t.jsonl", prefs = dir / "prefs.db";
  Outcome o = Run(Quiet({"--headless", "--seed", "4", "--prefs", prefs, "--script", script, "--trace", trace}));
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "") << "no level finished";
  const auto lines = ReadTrace(trace);

  std::vector<std::pair<double, std::string>> switches;
  for (const auto& [i, v] : Raises(lines, "ShapeChange_Player")) switches.emplace_back(lines[i]["rt"], v);
  ASSERT_EQ(switches.size(), 3u) << "the start and two switches";
  EXPECT_LT(switches[0].first, 3.6);
  EXPECT_EQ(switches[0].second, "Human");
  EXPECT_NEAR(switches[1].first, 7.6, 0.05);
  EXPECT_NE(switches[1].second, "Human");
  EXPECT_NEAR(switches[2].first, 10.6, 0.05);
  EXPECT_EQ(switches[2].second, "Human");

  // The first tap reached the button: the scene was up, the reveal ignored it.
  std::vector<std::pair<double, std::string>> clicks;
  for (const json& l : OfKind(lines, "ui")) {
    if (l["event"] == "click") clicks.emplace_back(l["rt"], l["path"]);
  }
  ASSERT_GE(clicks.size(), 4u);
  EXPECT_EQ(clicks[0].second, "Canvas/StartScreen/Play");
  clicks.erase(clicks.begin());
  EXPECT_NEAR(clicks[0].first, 4.2, 0.05);
  EXPECT_EQ(clicks[0].second, "Canvas/ShapeButtons/Button1");
  EXPECT_EQ(clicks[2].second, "Canvas/ShapeButtons/Button0") << "key 1 presses the first button";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const json& l) {
    return l["kind"] == "ui" && l["event"] == "key" && l["key"] == "1";
  }));
}

}  // namespace

namespace {

// `at T pause` (the window minimised or left): the race stands behind the pause panel until the
// player is back and taps "Resume", and the time it stood is not race time.
TEST_F(EndToEnd, APausedRaceStandsUntilItResumes) {
  const fs::path prefs = dir / "prefs.db", trace = dir / "t.jsonl";
  const fs::path frozen = Write("frozen.txt", "at 6 pause\n");
  Outcome o = Run(Quiet({"--headless", "--seed", "7", "--autoplay", "--levels", "1", "--prefs", prefs, "--script",
                   frozen, "--max-seconds", "200"}));
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "") << "a level takes under a minute, but nothing moves while paused";

  const fs::path resumed =
      Write("resumed.txt", "at 6 pause\nat 150 resume\nat 151 tap Canvas/PausePanel/Card/Resume\n");
  o = Run(Quiet({"--headless", "--seed", "7", "--autoplay", "--levels", "1", "--prefs", dir / "p2.db", "--script",
           resumed, "--trace", trace, "--max-seconds", "400"}));
  ASSERT_EQ(o.code, 0) << o.err;
  const std::vector<std::string> results = Lines(o.out);
  ASSERT_EQ(results.size(), 1u) << o.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(results[0], m, kResult)) << results[0];
  EXPECT_LT(std::stod(m[4]), 100.0) << "the 144 s paused are not race time: " << results[0];
  const auto pauses = OfKind(ReadTrace(trace), "pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_EQ(pauses[0]["t"], pauses[1]["t"]) << "game time stood still while paused";
}

}  // namespace
