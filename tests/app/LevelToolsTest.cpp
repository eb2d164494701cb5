// `vorning level check|preview|try`, run as a designer runs them.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "render/RgbaImage.h"

namespace {

using e2e::EndToEnd;
using e2e::Outcome;
using e2e::ReadFile;
namespace fs = std::filesystem;

// The build passes this path in as a macro. It must not end in a slash: the preview test takes its
// parent to find the docs folder beside it, and the parent of "a/assets/" would be "a/assets"
// itself.
const std::string kAssets = VORNING_SOURCE_ASSETS;

// Splits on newlines and drops them. A newline at the very end adds no empty last line, so
// lines.back() is the last line the tool printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Takes each entry of the folder as a level, with no filter on the extension, so another kind of
// file put there would be checked as a level too. The sort is needed because directory_iterator
// gives no fixed order.
std::vector<std::string> ShippedLevels() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(kAssets + "/levels")) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(EndToEnd, LevelCheckPassesEveryShippedLevelWithItsSummaryAndAnalysis) {
  std::vector<std::string> args{"level", "check"};
  const std::vector<std::string> files = ShippedLevels();
  args.insert(args.end(), files.begin(), files.end());
  Outcome o = Run(args);
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  for (const std::string& file : files) {
    // rfind with position 0 can match only at the start, so this is a starts-with test. The tool
    // names a file by the path it was given, which is why the full path works as the key.
    auto summary = std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(file + ": valid, \"", 0) == 0; });
    ASSERT_NE(summary, lines.end()) << file << "\n" << o.out;
    EXPECT_NE(summary->find(" stretches, "), std::string::npos) << *summary;
    EXPECT_NE(summary->find(" long, shapes "), std::string::npos) << *summary;
    EXPECT_NE(summary->find(" props"), std::string::npos) << *summary;
    // The two lines after the summary belong to the same file: first the estimated run, then the
    // analysis, which starts at track[0].
    ASSERT_NE(summary + 1, lines.end());
    EXPECT_EQ((summary + 1)->rfind("  a well-played run: ", 0), 0u) << *(summary + 1);
    EXPECT_EQ((summary + 2)->rfind("  track[0] ", 0), 0u) << *(summary + 2);
  }
  // A note leaves a file valid, so neither the exit code nor the count below would show one.
  EXPECT_EQ(o.out.find("note:"), std::string::npos) << "the shipped levels need no note\n" << o.out;
  // The counts come from the folder, so a new level needs no change here.
  EXPECT_EQ(lines.back(),
            std::to_string(files.size()) + " files: " + std::to_string(files.size()) + " valid, 0 not valid");
}

// Every shipped level has its picture in docs/levels, linked from the format's documentation
// (scripts/level-previews draws them again).
TEST_F(EndToEnd, EveryShippedLevelHasItsPreviewInTheDocs) {
  const fs::path docs = fs::path(kAssets).parent_path() / "docs";
  const std::string levelsDoc = ReadFile(docs / "levels.md");
  for (const std::string& file : ShippedLevels()) {
    // 02_splash_down.json must have 02_splash_down.png.
    const std::string png = fs::path(file).stem().string() + ".png";
    EXPECT_TRUE(fs::exists(docs / "levels" / png)) << png << ": run scripts/level-previews";
    // Looks for the target of a Markdown link or image, such as "](levels/02_splash_down.png)";
    // the file name in plain text is not enough.
    EXPECT_NE(levelsDoc.find("](levels/" + png + ")"), std::string::npos)
        << png << " is not linked from docs/levels.md";
  }
}

// The broken file comes first on purpose: a result for the good one then proves that the check did
// not stop at the first failure.
TEST_F(EndToEnd, LevelCheckGivesEveryProblemOfABrokenFileAndGoesOnWithTheNext) {
  // Three faults, each of another kind: a shape that is refused, a length out of range and a
  // misspelt field. "depht" has to stay misspelt, and the expected lines below count on exactly
  // these three, in this order.
  const fs::path bad = Write("bad.json", R"({
    "name": "Broken",
    "shapes": ["Human", "Jet"],
    "music": "music1",
    "track": [
      {"terrain": "Untagged", "length": -4},
      {"terrain": "Water", "length": 20, "depht": 2}
    ]
  })");
  // Valid but too short, so it also shows that a note does not make a file invalid.
  const fs::path good = Write("good.json", R"({"name": "Fine", "shapes": ["Human"], "music": "music1",
    "track": [{"terrain": "Untagged", "length": 100}]})");
  Outcome o = Run({"level", "check", bad.string(), good.string()});
  EXPECT_EQ(o.code, 2);
  const std::vector<std::string> lines = Lines(o.out);
  ASSERT_GE(lines.size(), 5u) << o.out;
  const std::string b = bad.string();
  // Where only the start of a message is compared, the rest of its wording is free to change.
  EXPECT_EQ(lines[0].rfind(b + ": shapes[1]: expected a shape that has a body", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], b + ": track[0].length: expected a number from 1 to 500, got -4");
  EXPECT_EQ(lines[2].rfind(b + ": track[1].depht: not a field of a \"Water\" stretch", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], b + ": not valid: 3 problems");
  EXPECT_EQ(
      lines[4].rfind(good.string() + ": valid, \"Fine\": 1 stretch, 100 long, shapes Human, 0 props", 0), 0u)
      << lines[4];
  // 100 units on foot: under 25 s.
  EXPECT_NE(o.out.find("  note: a well-played run takes 14.3 s; a level should last 25 to 60 s"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(lines.back(), "2 files: 1 valid, 1 not valid");

  // A folder stands for its level files, in name order.
  Outcome folder = Run({"level", "check", dir.string()});
  EXPECT_EQ(folder.code, 2);
  // "bad.json" sorts before "good.json", the order of the arguments above, so the output has to
  // match to the last character, paths included.
  EXPECT_EQ(folder.out, o.out);

  // A file that cannot be opened ends with the same code as one that is not valid.
  Outcome missing = Run({"level", "check", (dir / "nowhere.json").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.out.find("nowhere.json: cannot open the file"), std::string::npos) << missing.out;
  EXPECT_EQ(Run({"level", "check"}).code, 2) << "no file named";
}

TEST_F(EndToEnd, LevelPreviewDrawsTheTrackWithoutADisplay) {
  const fs::path png = dir / "splash.png";
  Outcome o = Run({"level", "preview", kAssets + "/levels/02_splash_down.json", "--out", png.string()});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  std::string error;
  const engine::RgbaImage image = engine::RgbaImage::LoadPng(png.string(), &error);
  ASSERT_FALSE(image.empty()) << error;
  EXPECT_EQ(image.width, 1800);
  EXPECT_EQ(image.height, 1000);
  // The water (25 to 115 and 155 to 265 along the track) shows in its colour in the view from
  // above, the ground before it in its own, and the boat's bar in the analysis below.
  auto count = [&](const char* hex, int y0, int y1) {
    // Counts the pixels of rows y0 to y1 - 1 that are within 0.02 of the colour in each channel,
    // about 5 steps of 255. That allows for rounding but leaves out most blended edge pixels.
    const engine::Color c = engine::Color::FromHex(hex);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const engine::Color p = image.At(x, y);
        if (std::abs(p.r - c.r) < 0.02f && std::abs(p.g - c.g) < 0.02f && std::abs(p.b - c.b) < 0.02f) ++n;
      }
    }
    return n;
  };
  // The limits are far below the band's size, 1800 x 180 = 324000 pixels here, so they prove that
  // the colour is there without fixing the exact layout.
  EXPECT_GT(count("#3d8fd8", 150, 330), 20000) << "water from above";
  EXPECT_GT(count("#c8bba0", 150, 330), 10000) << "plain ground from above";
  EXPECT_GT(count("#1f6fc5", 700, 770), 10000) << "the boat's stretches in the analysis";

  // An empty object is good JSON but no level. The preview must fail before it writes a picture.
  Outcome bad =
      Run({"level", "preview", Write("bad.json", "{}").string(), "--out", (dir / "x.png").string()});
  EXPECT_EQ(bad.code, 2);
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  EXPECT_EQ(Run({"level", "preview", kAssets + "/levels/02_splash_down.json"}).code, 2) << "--out is needed";
}

TEST_F(EndToEnd, LevelTryPlaysTheOneLevelOnATemporaryStore) {
  // The player's own store, where a real run would keep its progress.
  const fs::path data = dir / "xdg", store = data / "vorning" / "prefs.db";
  fs::create_directories(store.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool starts. It is no real database, only a marker that shows a write.
  std::ofstream(store, std::ios::binary) << "the player's progress";
  // Both variables point into the test's own folder, which keeps the run away from the home of
  // whoever runs the tests.
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", data.string()}, {"HOME", dir.string()}};
  const fs::path level =
      Write("short.json", R"({"name": "Short", "shapes": ["Human", "Car"], "music": "music1",
    "track": [{"terrain": "Untagged", "length": 60}, {"terrain": "StairSlope", "length": 4, "rise": 3},
              {"terrain": "Untagged", "length": 60}]})");
  Outcome o = Run({"level", "try", level.string(), "--headless", "--autoplay", "--seed", "3"}, env);
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  // Exactly one result line means that the run ended after the one level; the next check shows
  // that the file plays as level 1.
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("LEVEL", 0) == 0; }),
            1)
      << o.out;
  EXPECT_NE(o.out.find("LEVEL 1: "), std::string::npos) << o.out;
  EXPECT_EQ(ReadFile(store), "the player's progress");
  // Counts the folder's entries: prefs.db alone gives 1, and a second file left by the store would
  // give 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(store.parent_path()), fs::directory_iterator{}), 1)
      << "nothing written beside it";

  // Without a window or --autoplay there is nobody to play, so the command refuses to start. This
  // message goes to the error stream, while the problems of a broken level below go to standard
  // output, as with check.
  Outcome nobody = Run({"level", "try", level.string(), "--headless"}, env);
  EXPECT_EQ(nobody.code, 2);
  EXPECT_NE(nobody.err.find("add --autoplay"), std::string::npos) << nobody.err;
  Outcome broken =
      Run({"level", "try", Write("bad.json", R"({"name": "x"})").string(), "--headless", "--autoplay"});
  EXPECT_EQ(broken.code, 2);
  EXPECT_NE(broken.out.find("bad.json: shapes: expected a list"), std::string::npos) << broken.out;
}

}  // namespace
