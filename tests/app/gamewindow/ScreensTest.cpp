// Every screen of the game in a window, through the game's own screenshots: the consent form, the
// splash, the level's start screen, the race, the pause panel, the settings, the results (unlock
// progress, reward meter, the cash offer with the rate prompt), the interstitial after "NEXT", the
// no-connection panel and the level selection. Each picture is checked not blank (many colours,
// no one colour over most of it) and kept in the build tree's "screens" folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/EndToEnd.h"
#include "render/RgbaImage.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::RgbaImage;
using nlohmann::json;

struct Screens : ::testing::Test {
  fs::path dir;
  std::string err;

  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      GTEST_SKIP() << "no display to open a window on (run under xvfb-run, or install xvfb)";
    }
    dir = fs::path(::testing::TempDir()) / ("vorning_screens_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directories(VORNING_SCREENS_DIR);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  int Run(const std::vector<std::string>& args) {
    const e2e::Outcome o = e2e::RunExecutable(dir, args);
    err = o.err;
    return o.code;
  }

  // Not blank: many colours, and no single colour over 80 % of the picture; kept as `name`.
  void Check(const fs::path& shot, const std::string& name) {
    SCOPED_TRACE(name);
    std::string error;
    const RgbaImage img = RgbaImage::LoadPng(shot.string(), &error);
    ASSERT_FALSE(img.empty()) << shot << ": " << error;
    std::map<int, int> counts;
    int samples = 0;
    for (int y = 0; y < img.height; y += 2) {
      for (int x = 0; x < img.width; x += 2) {
        const Color c = img.At(x, y);
        ++counts[static_cast<int>(c.r * 15.0f) * 256 + static_cast<int>(c.g * 15.0f) * 16 +
                 static_cast<int>(c.b * 15.0f)];
        ++samples;
      }
    }
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_GT(counts.size(), 25u) << "a picture, not a blank window";
    EXPECT_LT(most, samples * 8 / 10) << "not one colour over most of it";
    std::error_code ec;
    fs::copy_file(shot, fs::path(VORNING_SCREENS_DIR) / (name + ".png"), fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << ec.message();
  }
};

std::vector<json> ReadTrace(const fs::path& p) {
  std::vector<json> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// The real time (of the fixed step) of the first tap on `path`, or -1.
double TapAt(const std::vector<json>& lines, const std::string& path) {
  for (const json& l : lines) {
    if (l["kind"] == "ui" && l["event"] == "tap" && l.value("path", "") == path) return l["rt"];
  }
  return -1.0;
}

TEST_F(Screens, EveryScreenOfTheGameShowsAPicture) {
  // Online, the bot plays level 1; the pause panel and the settings on the way; a picture every
  // half second through the results, sorted out afterwards by the bot's taps in the trace.
  std::ostringstream script;
  script << "at 0 reachable on\nat 0 ad fill direct appopen off\n";
  script << "at 0.8 screenshot " << (dir / "consent.png").string() << "\n";
  script << "at 1 tap ServiceCanvas/ConsentForm/Accept\n";
  script << "at 2.2 screenshot " << (dir / "splash.png").string() << "\n";
  script << "at 3.6 screenshot " << (dir / "start.png").string() << "\n";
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
    Check(dir / (std::string(name) + ".png"), name);

  const auto lines = ReadTrace(trace);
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
    Check(*shot, r.name);
    after = tap;
  }
  // After "NEXT": the interstitial.
  for (const auto& [t, p] : late) {
    if (t > after + 1.0) {
      Check(p, "interstitial");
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
  Check(dir / "offline.png", "no-connection");
  Check(dir / "levels.png", "level-selection");
}

}  // namespace
