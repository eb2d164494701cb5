// The level selection in headless runs of the whole game from the first scene: the race screen's
// button opens the selection, a locked box asks for a rewarded ad, the ad watched to its end
// unlocks the level and plays it, and the next run opens that box at once.

#include <optional>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using nlohmann::json;
namespace fs = std::filesystem;

// Seconds of unscaled time, the clock of the script (game time stops while the game is paused).
double T(const json& line) { return line["rt"].get<double>(); }

// The first line after `after` seconds that `match` accepts.
template <class Match>
std::optional<json> First(const std::vector<json>& lines, double after, Match match) {
  for (const json& l : lines) {
    if (T(l) >= after && match(l)) return l;
  }
  return std::nullopt;
}

auto SceneLoaded(const std::string& name) {
  return [name](const json& l) { return l["kind"] == "scene" && l["event"] == "loaded" && l["name"] == name; };
}
auto PrefSet(const std::string& key) {
  return [key](const json& l) { return l["kind"] == "prefs" && l["op"] == "set" && l["key"] == key; };
}
auto Raised(const std::string& channel) {
  return [channel](const json& l) { return l["kind"] == "channel" && l["name"] == channel; };
}
auto RewardedShown() {
  return [](const json& l) { return l["kind"] == "ad" && l["format"] == "rewarded" && l["op"] == "show"; };
}

// The title the level manager announces as the game scene `game` comes in (the last raise of that
// frame: the race screen's text replays the one before it when it is built).
std::string TitleAt(const std::vector<json>& lines, const json& game) {
  std::string title;
  for (const json& l : lines) {
    if (l["frame"] == game["frame"] && Raised("LevelTitle")(l)) title = l["value"].get<std::string>();
  }
  return title;
}

struct LevelSelectRun : EndToEnd {
  // The game from its first scene (the consent step, the splash, level 1) after the quiet start:
  // the app-open ad does not fill, so nothing else is on screen when the boxes are tapped.
  std::vector<json> Play(const std::string& name, const std::string& steps) {
    const fs::path script = Write(name + ".txt", kQuietStart + steps);
    const fs::path trace = dir / (name + ".jsonl");
    Outcome o = Run({"--headless", "--seed", "5", "--prefs", dir / "prefs.db", "--script", script, "--trace", trace});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    return ReadTrace(trace);
  }
};

TEST_F(LevelSelectRun, ALockedLevelWatchedToTheRewardIsPlayedAndStaysUnlocked) {
  const auto first = Play("first",
                          "at 8 tap Canvas/LevelsButton\n"
                          "at 9 tap Canvas/Card/Grid/Boxes/Level8\n"
                          "at 10 ad watch\n"
                          "at 12 tap Canvas/ShapePreview/Shapes/Shape1\n"
                          "at 14 quit\n");
  const auto menu = First(first, 8.0, SceneLoaded("MainMenu"));
  ASSERT_TRUE(menu) << "the button opened no selection screen";
  const auto shown = First(first, 9.0, RewardedShown());
  ASSERT_TRUE(shown) << "the locked box asked for no rewarded ad";
  EXPECT_NEAR(T(*shown), 9.0, 0.05);
  // Nothing is unlocked or picked before the reward.
  EXPECT_FALSE(First(first, 8.0, [](const json& l) { return PrefSet("Level7")(l) && T(l) < 10.0; }));
  const auto unlocked = First(first, 10.0, PrefSet("Level7"));
  ASSERT_TRUE(unlocked);
  EXPECT_EQ((*unlocked)["value"], 1);
  const auto picked = First(first, 10.0, PrefSet("tempLevel"));
  ASSERT_TRUE(picked);
  EXPECT_EQ((*picked)["value"], 7);
  const auto splash = First(first, 10.0, SceneLoaded("Splash"));
  ASSERT_TRUE(splash);
  const auto game = First(first, T(*splash), SceneLoaded("GamePlay"));
  ASSERT_TRUE(game);
  EXPECT_EQ(TitleAt(first, *game), "LEVEL 8");
  EXPECT_TRUE(First(first, 10.0, [](const json& l) {
    return l["kind"] == "analytics" && l.value("name", "") == "gp_rewarded_on_watchads";
  }));
  // Level 8's shape preview opens on its first shape, the runner; its second button shows the
  // scooter.
  const auto opened = First(first, T(*game), Raised("PreviewShape"));
  ASSERT_TRUE(opened);
  EXPECT_EQ((*opened)["value"], "Shape_Human");
  const auto tapped = First(first, 12.0, Raised("PreviewShape"));
  ASSERT_TRUE(tapped) << "the preview's button raised no shape";
  EXPECT_EQ((*tapped)["value"], "Shape_Scooter");

  // The next run: the box of level 8 opens at once, no ad.
  const auto second = Play("second",
                           "at 8 tap Canvas/LevelsButton\n"
                           "at 9 tap Canvas/Card/Grid/Boxes/Level8\n"
                           "at 12 quit\n");
  ASSERT_TRUE(First(second, 8.0, SceneLoaded("MainMenu")));
  EXPECT_FALSE(First(second, 8.0, RewardedShown())) << "an unlocked level asked for an ad";
  const auto again = First(second, 9.0, SceneLoaded("Splash"));
  ASSERT_TRUE(again);
  EXPECT_NEAR(T(*again), 9.0, 0.05);
  const auto game2 = First(second, T(*again), SceneLoaded("GamePlay"));
  ASSERT_TRUE(game2);
  EXPECT_EQ(TitleAt(second, *game2), "LEVEL 8");
}

// Opened from the pause panel this time.
TEST_F(LevelSelectRun, ALockedLevelWhoseAdIsClosedEarlyStaysLockedAndTheCloseCrossGoesBackToTheGame) {
  const auto lines = Play("closed",
                          "at 4 tap Canvas/StartScreen/Play\n"
                          "at 7.5 tap Canvas/PauseButton\n"
                          "at 8 tap Canvas/PausePanel/Card/Levels\n"
                          "at 9 tap Canvas/Card/Grid/Boxes/Level5\n"
                          "at 10 ad close\n"
                          "at 11 tap Canvas/Card/Close\n"
                          "at 14 quit\n");
  ASSERT_TRUE(First(lines, 8.0, SceneLoaded("MainMenu"))) << "the pause panel's Levels opened nothing";
  ASSERT_TRUE(First(lines, 9.0, RewardedShown()));
  EXPECT_FALSE(First(lines, 0.0, PrefSet("Level4")));
  EXPECT_FALSE(First(lines, 0.0, [](const json& l) { return PrefSet("tempLevel")(l) && l["value"] != -1; }));
  const auto back = First(lines, 11.0, SceneLoaded("Splash"));
  ASSERT_TRUE(back) << "the close cross did not go back to the game";
  const auto game = First(lines, T(*back), SceneLoaded("GamePlay"));
  ASSERT_TRUE(game);
  EXPECT_EQ(TitleAt(lines, *game), "LEVEL 1");
}

}  // namespace
