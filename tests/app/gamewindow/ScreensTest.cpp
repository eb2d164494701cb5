// Every screen of the game in a window, through the game's own screenshots: the consent form, the
// splash, the level's start screen, the race, the pause panel, the settings, the results (unlock
// progress, reward meter, the cash offer with the rate prompt), the interstitial after "NEXT", the
// no-connection panel and the level selection. Each picture is checked not blank (many colours,
// no one colour over most of it) and kept in the build tree's "screens" folder.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WindowTest.h"

namespace {

using namespace gamewindow;

using Screens = WindowTest;

TEST_F(Screens, EveryScreenOfTheGameShowsAPicture) {
  // Online, the bot plays level 1; the pause panel and the settings on the way; a picture every
  // half second through the results, sorted out afterwards by the bot's taps in the trace.
  std::ostringstream script;
  script << "at 0 reachable on\nat 0 ad fill direct appopen off\n";
  script << "at 0.8 screenshot " << (dir / "consent.png").string() << "\n";
  script << "at 1 tap ServiceCanvas/ConsentForm/Accept\n";
  script << "at 2.2 screenshot " << (dir / "splash.png").string() << "\n";
  script << "at 2.9 screenshot " << (dir / "start.png").string() << "\n";  // before the bot taps PLAY
  script << "at 9 screenshot " << (dir / "race.png").string() << "\n";
  script << "at 10 tap Canvas/PauseButton\n";
  script << "at 10.6 screenshot " << (dir / "pause.png").string() << "\n";
  script << "at 11 tap Canvas/PausePanel/Card/Settings\n";
  script << "at 11.6 screenshot " << (dir / "settings.png").string() << "\n";
  script << "at 12 tap Canvas/Settings/Card/Close\n";
  script << "at 12.5 tap Canvas/PausePanel/Card/Resume\n";
  std::vector<std::pair<double, fs::path>> late;
  for (int i = 0; i <= 50; ++i) {
    const double t = 36.0 + 0.5 * i;
    late.emplace_back(t, dir / ("late" + std::to_string(i) + ".png"));
    script << "at " << t << " screenshot " << late.back().second.string() << "\n";
  }
  script << "at 61.5 quit\n";
  const fs::path scriptFile = dir / "script.txt", trace = dir / "trace.jsonl";
  std::ofstream(scriptFile) << script.str();
  ASSERT_EQ(Run({"--seed", "7", "--fixed-step", "--autoplay", "--script", scriptFile.string(), "--trace",
                 trace.string(), "--prefs", (dir / "prefs.db").string()}),
            0)
      << err;
  for (const char* name : {"consent", "splash", "start", "race", "pause", "settings"})
    CheckAndKeep(dir / (std::string(name) + ".png"), name);

  const auto lines = ReadTrace(trace);
  EXPECT_GT(TapAt(lines, "Canvas/StartScreen/Play"), 2.9) << "the start screen's picture before PLAY";
  const struct {
    const char* name;
    const char* tappedNext;  // the bot's tap that ends the screen
  } results[] = {{"results-unlock", "Canvas/LevelComplete/UnlockReward/Ok"},
                 {"results-meter", "Canvas/LevelComplete/RewardMeter/NoThanks"},
                 {"results-rate", "Canvas/RateUs/RateUsPanel/Card/Later"},
                 {"results-next", "Canvas/LevelComplete/Next"}};
  double after = 0.0;
  for (const auto& r : results) {
    const double tap = TapAt(lines, r.tappedNext);
    ASSERT_GT(tap, after) << r.name << ": the bot never tapped " << r.tappedNext;
    // The last picture before the tap.
    const fs::path* shot = nullptr;
    for (const auto& [t, p] : late) {
      if (t < tap - 0.05 && t > after) shot = &p;
    }
    ASSERT_NE(shot, nullptr) << r.name;
    CheckAndKeep(*shot, r.name);
    after = tap;
  }
  // After "NEXT": the interstitial.
  for (const auto& [t, p] : late) {
    if (t > after + 1.0) {
      CheckAndKeep(p, "interstitial");
      break;
    }
  }

  // Offline: the no-connection panel over the start screen; then the level selection.
  std::ostringstream offline;
  offline << "at 0 reachable off\nat 0 ad fill direct appopen off\nat 1 tap ServiceCanvas/ConsentForm/Accept\n";
  offline << "at 6 screenshot " << (dir / "offline.png").string() << "\n";
  offline << "at 6.5 reachable on\nat 7 tap NoInternetCanvas/NoInternet/Card/Retry\n";
  offline << "at 8 tap Canvas/LevelsButton\n";
  offline << "at 10 screenshot " << (dir / "levels.png").string() << "\n";
  offline << "at 10.5 quit\n";
  const fs::path offlineFile = dir / "offline.txt";
  std::ofstream(offlineFile) << offline.str();
  ASSERT_EQ(Run({"--seed", "7", "--fixed-step", "--script", offlineFile.string(), "--prefs",
                 (dir / "prefs2.db").string()}),
            0)
      << err;
  CheckAndKeep(dir / "offline.png", "no-connection");
  CheckAndKeep(dir / "levels.png", "level-selection");
}

}  // namespace
