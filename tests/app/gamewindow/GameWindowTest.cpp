// Level 1 raced in a window by the autoplay bot, seen through the game's own screenshots: at the
// start of the race, in the middle of it and at the finish the picture is a race (sky, track,
// racers), not a blank window, and the race screen is on it (title, level bar, shape buttons, and
// the player's place once through the finish gate).

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WindowTest.h"

namespace {

using namespace gamewindow;

struct GameWindow : WindowTest {
  // A race with its race screen: sky, many colours, the white title, the two shape buttons of
  // level 1 with their dark icons, and the chequered finish flag at the end of the level bar.
  static void ExpectRaceWithHud(const RgbaImage& img, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    const Color sky = img.At(20, 10);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "sky blue at the top: " << sky.ToHex();
    EXPECT_GT(Colours(img), 60u) << "a picture, not a blank window";
    EXPECT_GT(Count(img, {150, 30, 390, 100}, Color::FromHex("#FFFFFF"), 0.05f), 400) << "the level title";
    EXPECT_GT(Count(img, {60, 760, 480, 910}, Color::FromHex("#FFFFFF"), 0.05f) +
                  Count(img, {60, 760, 480, 910}, Color::FromHex("#FFB020"), 0.05f),
              12000)
        << "the shape buttons";
    EXPECT_GT(Count(img, {60, 760, 480, 910}, Color::FromHex("#1B2A3A"), 0.08f), 3000) << "the shape icons";
    EXPECT_GT(Count(img, {475, 100, 515, 140}, Color::FromHex("#111111"), 0.1f), 100) << "the finish flag";
    EXPECT_GT(Count(img, {475, 100, 515, 140}, Color::FromHex("#FFFFFF"), 0.1f), 100) << "the finish flag";
  }
};

TEST_F(GameWindow, LevelOneRacedByTheBotShowsTheRaceAndItsScreenFromStartToFinish) {
  // On the fixed step the pictures fall at the same game times however slow the machine is.
  // The game scene comes in at about 1.6 s, the race starts at about 4 s and the bot finishes
  // level 1 after about 35 s; from 30 s on a picture every half second catches the finish.
  std::ostringstream script;
  // Online (offline the connectivity watchdog freezes the game at 5 s), and no app-open ad over the
  // race.
  script << "at 0 reachable on\nat 0 ad fill direct appopen off\n";
  script << "at 6 screenshot " << (dir / "start.png").string() << "\n";
  script << "at 20 screenshot " << (dir / "mid.png").string() << "\n";
  std::vector<std::pair<double, fs::path>> late;
  for (int i = 0; i <= 36; ++i) {
    const double t = 30.0 + 0.5 * i;
    late.emplace_back(t, dir / ("late" + std::to_string(i) + ".png"));
    script << "at " << t << " screenshot " << late.back().second.string() << "\n";
  }
  script << "at 48.5 quit\n";
  const fs::path scriptFile = dir / "script.txt", trace = dir / "trace.jsonl";
  std::ofstream(scriptFile) << script.str();
  ASSERT_EQ(Run({"--seed", "2", "--fixed-step", "--autoplay", "--script", scriptFile.string(), "--trace",
                 trace.string(), "--prefs", (dir / "prefs.db").string()}),
            0)
      << err;
  EXPECT_EQ(err.find("running headless"), std::string::npos) << err;

  // When the player's place was raised, and when the next level's scene came in.
  double place = -1.0, next = 1e9;
  int gameLoads = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const json l = json::parse(line);
    if (l["kind"] == "channel" && l["name"] == "PlayerPlaceText" && l["value"] != "" && place < 0.0) {
      place = l["rt"];
    }
    if (l["kind"] == "scene" && l["event"] == "loaded" && l["name"] == "GamePlay" && ++gameLoads == 2) {
      next = l["rt"];
    }
  }
  ASSERT_GT(place, 0.0) << "the bot did not finish level 1 in time";

  ExpectRaceWithHud(Load(dir / "start.png"), "start");
  ExpectRaceWithHud(Load(dir / "mid.png"), "mid-race");
  const fs::path* finish = nullptr;
  for (const auto& [t, path] : late) {
    if (t > place + 0.1 && t < place + 0.9 && t < next) {
      finish = &path;
      break;
    }
  }
  ASSERT_NE(finish, nullptr) << "no picture between the finish at " << place << " s and the panel";
  const RgbaImage img = Load(*finish);
  ExpectRaceWithHud(img, "finish");
  EXPECT_GT(Count(img, {100, 180, 440, 340}, Color::FromHex("#FFB020"), 0.06f), 2500) << "the player's place";
}

// The level selection and the shape preview in a window: the selection screen with its locks and
// the highlighted first box, a locked box watched to its reward, and level 8's shape preview
// showing the tapped shape's model in its small view.
TEST_F(GameWindow, ALockedLevelOpenedByARewardedAdShowsItsShapePreview) {
  const fs::path menu = dir / "menu.png", level = dir / "level8.png", preview = dir / "preview.png";
  std::ostringstream script;
  script << "at 0 reachable on\nat 0 ad fill direct appopen off\n"
         << "at 1.5 tap ServiceCanvas/ConsentForm/Accept\n"
         << "at 7 tap Canvas/LevelsButton\n"
         << "at 8 screenshot " << menu.string() << "\n"
         << "at 9 tap Canvas/Card/Grid/Boxes/Level8\n"
         << "at 10 ad watch\nat 11 ad close\n"
         << "at 13 screenshot " << level.string() << "\n"
         << "at 13.5 tap Canvas/ShapePreview/Shapes/Shape1\n"
         << "at 14.2 screenshot " << preview.string() << "\n"
         << "at 14.5 quit\n";
  const fs::path scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script.str();
  ASSERT_EQ(Run({"--seed", "5", "--fixed-step", "--script", scriptFile.string(), "--prefs",
                 (dir / "prefs.db").string()}),
            0)
      << err;

  // The selection: box 1 (top left of the grid) with its orange ring, the others grey with a lock.
  const RgbaImage m = Load(menu);
  ASSERT_EQ(m.width, 540);
  EXPECT_GT(Count(m, {50, 300, 160, 410}, Color::FromHex("#FFB020"), 0.08f), 800) << "the highlight of box 1";
  EXPECT_GT(Count(m, {60, 310, 150, 400}, Color::FromHex("#3D7BF2"), 0.1f), 2000) << "box 1 is open";
  EXPECT_GT(Count(m, {170, 310, 260, 400}, Color::FromHex("#DCE3EA"), 0.06f), 3000) << "box 2 is locked";
  EXPECT_GT(Count(m, {170, 310, 260, 400}, Color::FromHex("#7A8794"), 0.08f), 300) << "its lock";

  // Level 8 with the preview card; its view shows a model on the pale background, and another
  // one once the second button is tapped.
  const Box view{388, 165, 518, 295};
  const RgbaImage before = Load(level), after = Load(preview);
  for (const RgbaImage* img : {&before, &after}) {
    EXPECT_GT(Count(*img, view, Color::FromHex("#CDEFFF"), 0.05f), 6000) << "the view's background";
    EXPECT_GT(Count(*img, view, Color::FromHex("#FFB020"), 0.25f), 60) << "a model in the player's colour";
  }
  int changed = 0;
  for (int y = view.y0; y < view.y1; ++y) {
    for (int x = view.x0; x < view.x1; ++x) {
      const Color a = before.At(x, y), b = after.At(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f;
    }
  }
  EXPECT_GT(changed, 300) << "the tapped shape's model took the runner's place";
}

}  // namespace
