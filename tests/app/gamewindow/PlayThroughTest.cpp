// A new player's first session in the window, played with taps only, as a finger would: the consent
// form, the splash, level 1's start screen (its settings, the app-open ad closed, an upgrade bought
// by a rewarded ad, the shape preview), the race with a shape picked for each stretch of track and a
// pause on the way, the results (the unlock progress, the reward meter claimed by an ad with the
// needle upright, the rate prompt put off, the coins, NEXT and its interstitial); level 2 with a
// look at the level selection, the meter declined and the cash offer taken; level 3 with its reward
// unlocked; then level 4's start screen. Then the game is started again on the same store and goes
// on at level 4 with the cash earned. Every tap finds its button by its path in the UI, and the
// trace shows that each one landed on the button it was meant for. The pictures are kept in the
// build tree's screens folder as "play-*.png".

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WindowTest.h"

namespace {

using namespace gamewindow;

// A player's session as a script: taps on named buttons and pictures at times of the fixed step.
class Session {
 public:
  explicit Session(fs::path dir) : m_Dir(std::move(dir)) {}

  void Line(double t, const std::string& command) { m_Script << "at " << t << " " << command << "\n"; }
  void Tap(double t, const std::string& path) {
    Line(t, "tap " + path);
    taps.emplace_back(t, path);
  }
  void Shot(double t, const std::string& name) {
    Line(t, "screenshot " + (m_Dir / (name + ".png")).string());
    shots.push_back(name);
  }
  // The race: the shape buttons tapped at `play` (the moment "PLAY" was tapped) plus the seconds
  // given, button 0 the level's first shape, button 1 its second.
  void Race(double play, const std::vector<std::pair<double, int>>& plan) {
    for (const auto& [after, button] : plan) Tap(play + after, "Canvas/ShapeButtons/Button" + std::to_string(button));
  }
  fs::path Write(const std::string& name) const {
    const fs::path p = m_Dir / name;
    std::ofstream(p) << m_Script.str();
    return p;
  }

  std::vector<std::pair<double, std::string>> taps;
  std::vector<std::string> shots;

 private:
  fs::path m_Dir;
  std::ostringstream m_Script;
};

constexpr const char* kClose = "ServiceCanvas/AdOverlay/Close";  // a full-screen ad's close button
constexpr const char* kResults = "Canvas/LevelComplete/";
constexpr int kRunner = 0, kCar = 1, kBoat = 1;  // the buttons of levels 1 to 3
constexpr int kBaseReward = 50;

struct PlayThrough : WindowTest {
  // Checks every tap of `s` against the trace: at its time a tap whose hit is the button aimed at
  // (or a part of it), not an ad or a panel in the way.
  static void ExpectTapsLanded(const Session& s, const std::vector<json>& lines) {
    for (const auto& [t, path] : s.taps) {
      std::string hit = "(no tap)";
      for (const json& l : lines) {
        if (l["kind"] == "ui" && l["event"] == "tap" && l.value("path", "") == path &&
            std::abs(l["rt"].get<double>() - t) < 0.02)
          hit = l.value("hit", "");
      }
      EXPECT_EQ(hit.rfind(path, 0), 0u) << "the tap at " << t << " s on " << path << " hit " << hit;
    }
  }
  // The last value raised on channel `name` before real time `t` (empty when none).
  static std::string ChannelAt(const std::vector<json>& lines, const std::string& name, double t) {
    std::string v;
    for (const json& l : lines) {
      if (l["rt"].get<double>() >= t) break;
      if (l["kind"] == "channel" && l.value("name", "") == name && l.contains("value") && l["value"].is_string())
        v = l["value"];
    }
    return v;
  }
  // What the run stored under `key`, in order.
  static std::vector<int> StoredInts(const std::vector<json>& lines, const std::string& key) {
    std::vector<int> out;
    for (const json& l : lines) {
      if (l["kind"] == "prefs" && l.value("op", "") == "set" && l.value("key", "") == key) out.push_back(l["value"]);
    }
    return out;
  }
};

TEST_F(PlayThrough, ANewPlayerPlaysLevelsOneToThreeWithTapsAndTheNextStartGoesOnAtLevelFour) {
  Session s(dir);
  s.Line(0, "reachable on");
  // The consent form, the splash with its bar, level 1's start screen and its settings.
  s.Shot(0.8, "consent");
  s.Tap(1.0, "ServiceCanvas/ConsentForm/Accept");
  s.Shot(2.2, "splash");
  s.Shot(3.5, "start-1");
  s.Tap(3.8, "Canvas/StartScreen/Settings");
  s.Shot(4.4, "start-settings");
  s.Tap(4.7, "Canvas/Settings/Card/Close");
  // The app-open ad comes 5 s after start (4 s long); closed once it is over.
  s.Shot(6.0, "app-open");
  s.Tap(9.3, kClose);
  // The car's upgrade card: a rewarded ad (15 s) watched to its end raises the car to level 2.
  s.Tap(10.0, "Canvas/StartScreen/Upgrade1");
  s.Shot(10.5, "upgrade-ad");
  s.Tap(25.3, kClose);
  s.Shot(25.8, "start-upgraded");
  s.Tap(26.2, "Canvas/ShapePreview/Shapes/Shape1");
  s.Shot(26.8, "start-preview");

  // Level 1 (runner, car; stairs at 70, 156 and 291 m): the car on the flat, the runner a moment
  // before each flight of stairs, the car again at the top; a pause on the way.
  const double play1 = 27.0;
  s.Tap(play1, "Canvas/StartScreen/Play");
  s.Race(play1, {{2.2, kCar}, {6.5, kRunner}, {9.1, kCar}, {14.5, kRunner}, {16.8, kCar}});
  s.Shot(play1 + 4.0, "race");
  s.Tap(play1 + 20.2, "Canvas/PauseButton");
  s.Shot(play1 + 20.8, "pause");
  s.Tap(play1 + 21.4, "Canvas/PausePanel/Card/Resume");
  s.Race(play1, {{26.9, kRunner}, {28.9, kCar}});
  // Through the gate at about play + 33.6 s; the results a second later.
  const double finish1 = play1 + 33.62;
  s.Shot(finish1 + 0.4, "finish-place");
  s.Shot(finish1 + 3.4, "results-unlock");
  const double ok1 = finish1 + 3.9;
  s.Tap(ok1, std::string(kResults) + "UnlockReward/Ok");
  s.Shot(ok1 + 1.5, "results-meter");
  // The needle swings every 1.6 s from the meter's start and stands upright 0.78 s after it and
  // every 0.8 s from then on (x8); "CLAIM" works from its first second on.
  const double claim1 = ok1 + 2.38;
  s.Tap(claim1, std::string(kResults) + "RewardMeter/Claim");
  s.Tap(claim1 + 15.32, kClose);
  s.Shot(claim1 + 16.1, "results-rate");
  s.Tap(claim1 + 17.1, "Canvas/RateUs/RateUsPanel/Card/Later");
  s.Shot(claim1 + 17.6, "results-coins");
  s.Shot(claim1 + 18.6, "results-offer");
  const double next1 = claim1 + 19.1;
  s.Tap(next1, std::string(kResults) + "Next");
  s.Shot(next1 + 0.5, "interstitial");
  s.Tap(next1 + 5.3, kClose);

  // Level 2's start screen, a look at the level selection (levels 1 and 2 open) and back.
  s.Shot(next1 + 5.8, "start-2");
  s.Tap(next1 + 6.0, "Canvas/LevelsButton");
  s.Shot(next1 + 7.0, "level-selection");
  s.Tap(next1 + 7.5, "Canvas/Card/Close");
  // Level 2 (runner, boat; water at 25-115 and 155-265 m).
  const double play2 = next1 + 9.0;
  s.Tap(play2, "Canvas/StartScreen/Play");
  s.Race(play2, {{5.1, kBoat}, {11.1, kRunner}, {18.3, kBoat}, {25.5, kRunner}});
  s.Shot(play2 + 6.0, "race-boat");
  const double finish2 = play2 + 30.53;
  const double ok2 = finish2 + 3.87;
  s.Tap(ok2, std::string(kResults) + "UnlockReward/Ok");
  // The meter declined: the base reward; then the cash offer taken: 200 for a rewarded ad.
  s.Tap(ok2 + 2.0, std::string(kResults) + "RewardMeter/NoThanks");
  s.Shot(ok2 + 3.8, "results-cash-offer");
  s.Tap(ok2 + 4.1, std::string(kResults) + "CashOffer/Watch");
  s.Tap(ok2 + 19.6, kClose);
  const double next2 = ok2 + 20.6;
  s.Tap(next2, std::string(kResults) + "Next");
  s.Tap(next2 + 5.3, kClose);

  // Level 3 (runner, car; cliffs at 50, 140 and 245 m, stairs at 170 m): the runner up each cliff
  // face, the car along its top.
  const double play3 = next2 + 6.5;
  s.Shot(play3 - 0.5, "start-3");
  s.Tap(play3, "Canvas/StartScreen/Play");
  s.Race(play3, {{2.1, kCar},
                 {5.2, kRunner},
                 {7.0, kCar},
                 {13.3, kRunner},
                 {15.1, kCar},
                 {17.0, kRunner},
                 {19.1, kCar},
                 {23.8, kRunner},
                 {25.7, kCar}});
  s.Shot(play3 + 5.9, "race-cliff");
  const double finish3 = play3 + 32.55;
  // The third showing of the unlock progress unlocks its reward: "GET IT".
  s.Shot(finish3 + 3.55, "results-unlocked");
  const double get3 = finish3 + 3.95;
  s.Tap(get3, std::string(kResults) + "UnlockReward/Get");
  const double claim3 = get3 + 2.38;
  s.Tap(claim3, std::string(kResults) + "RewardMeter/Claim");
  s.Tap(claim3 + 15.32, kClose);
  const double next3 = claim3 + 17.6;
  s.Tap(next3, std::string(kResults) + "Next");
  s.Tap(next3 + 5.5, kClose);
  s.Shot(next3 + 6.0, "start-4");
  s.Line(next3 + 7.0, "quit");

  const fs::path prefs = dir / "prefs.db", trace = dir / "first.jsonl";
  ASSERT_EQ(Run({"--seed", "3", "--fixed-step", "--script", s.Write("first.txt").string(), "--trace", trace.string(),
                 "--prefs", prefs.string()}),
            0)
      << err;
  const auto lines = ReadTrace(trace);
  ExpectTapsLanded(s, lines);
  for (const std::string& name : s.shots) CheckAndKeep(dir / (name + ".png"), "play-" + name);

  // Levels 1 to 3 won: the place raised at each finish.
  std::vector<std::string> places, titles;
  for (const json& l : lines) {
    if (l["kind"] != "channel") continue;
    if (l["name"] == "LevelComplete") places.push_back(ChannelAt(lines, "PlayerPlaceText", l["rt"].get<double>() + 0.01));
    if (l["name"] == "GameStart") titles.push_back(ChannelAt(lines, "LevelTitle", l["rt"].get<double>() + 0.01));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"1st", "1st", "1st"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"LEVEL 1", "LEVEL 2", "LEVEL 2", "LEVEL 3", "LEVEL 4"}))
      << "level 2 twice: once more after the level selection";
  EXPECT_EQ(StoredInts(lines, "Demo_Levels"), (std::vector<int>{1, 2, 3}));

  // The pause held the race: no game time passed behind the panel.
  double pausedAt = -1.0, resumedAt = -1.0;
  for (const json& l : lines) {
    if (l["kind"] == "ui" && l["event"] == "tap" && l["path"] == "Canvas/PauseButton") pausedAt = l["t"];
    if (l["kind"] == "ui" && l["event"] == "tap" && l["path"] == "Canvas/PausePanel/Card/Resume") resumedAt = l["t"];
  }
  EXPECT_NEAR(resumedAt, pausedAt, 0.02);

  // Earned: the meter claimed at x8 on level 1, declined (the base reward) on level 2, the cash
  // offer's 200, and x8 again on level 3. The upgrade was bought by an ad, not with cash.
  const std::vector<int> cash = StoredInts(lines, "Cash");
  ASSERT_EQ(cash.size(), 4u);
  EXPECT_EQ(cash[0], kBaseReward * 8);
  EXPECT_EQ(cash[1], cash[0] + kBaseReward);
  EXPECT_EQ(cash[2], cash[1] + 200);
  EXPECT_EQ(cash[3], cash[2] + kBaseReward * 8);
  EXPECT_EQ(ChannelAt(lines, "CashText", next3 + 6.0), std::to_string(cash[3])) << "level 4's cash counter";
  EXPECT_EQ(StoredInts(lines, "UpgradeCost_Car"), (std::vector<int>{100})) << "the car at upgrade level 2";
  // The unlock progress: a third of the way after level 1, two thirds after level 2, unlocked at 3.
  EXPECT_EQ(StoredInts(lines, "UnlockRewardSystem_CurrItemViewCount"), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(StoredInts(lines, "UnlockRewardSystem_CurrUnlockItemIdx"), (std::vector<int>{1}));

  // Ads: the app-open ad once, four rewarded ads each paid, an interstitial after each "NEXT".
  std::map<std::string, int> shown, rewarded;
  for (const json& l : lines) {
    if (l["kind"] != "ad") continue;
    if (l["op"] == "show") ++shown[l["format"]];
    if (l["op"] == "received_reward" || l["op"] == "user_earned_reward") ++rewarded[l["format"]];
  }
  EXPECT_EQ(shown["appopen"], 1);
  EXPECT_EQ(shown["rewarded"], 4);
  EXPECT_EQ(rewarded["rewarded"], 4);
  EXPECT_EQ(shown["interstitial"], 3);

  // The settings panel is over the start screen's upgrade cards: their green "FREE" buttons are
  // seen on the start screen and hidden behind the panel.
  const Box freeButtons{125, 610, 415, 660};
  const Color freeGreen = Color::FromHex("#3DBE5A");
  EXPECT_GT(Count(Load(dir / "start-1.png"), freeButtons, freeGreen, 0.08f), 3000);
  EXPECT_LT(Count(Load(dir / "start-settings.png"), freeButtons, freeGreen, 0.08f), 100);

  // The next start on the same store: consent was given, so no form; it goes on at level 4 with
  // the cash earned.
  Session again(dir);
  again.Line(0, "reachable on");
  again.Shot(2.5, "resumed");
  again.Line(3.0, "quit");
  const fs::path trace2 = dir / "again.jsonl";
  ASSERT_EQ(Run({"--seed", "4", "--fixed-step", "--script", again.Write("again.txt").string(), "--trace",
                 trace2.string(), "--prefs", prefs.string()}),
            0)
      << err;
  const auto lines2 = ReadTrace(trace2);
  CheckAndKeep(dir / "resumed.png", "play-resumed");
  const auto formsShown = [](const std::vector<json>& run) {
    int n = 0;
    for (const json& l : run) n += l["kind"] == "service" && l["service"] == "consent" && l["call"] == "show_form";
    return n;
  };
  EXPECT_EQ(formsShown(lines), 1);
  EXPECT_EQ(formsShown(lines2), 0) << "the consent form again";
  EXPECT_EQ(ChannelAt(lines2, "LevelTitle", 2.5), "LEVEL 4");
  EXPECT_EQ(ChannelAt(lines2, "CashText", 2.5), std::to_string(cash[3]));
}

}  // namespace
