/*
 * Feeds level and tuning texts to the loaders and checks both the data that comes out and the
 * exact wording of the errors. One good text per format is the base: a test reads it whole, and
 * most of the bad cases are copies of it with one piece swapped by Replace. Two parameterised
 * suites run those cases through the parser, and further tests break several things at once to fix
 * the order of the messages. The folder test writes real files under the build tree, while the
 * shipped assets are read from the source tree. Because the swaps search for literal text,
 * changing a good text can break rows far below it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenes/LevelData.h"
#include "scenes/Tuning.h"

using namespace scenes;

namespace {

// A small valid level; the bad files below each break one thing in it.
constexpr const char* kGood = R"({
  // comments are allowed
  "name": "Warm-up",
  "shapes": ["Human", "Car", "Tank"],
  "music": "music2",
  "track": [
    {"terrain": "Untagged", "length": 20, "props": [{"type": "Crowd", "at": 2, "side": "left"}]},
    {"terrain": "StairSlope", "length": 8, "rise": 4},
    {"terrain": "Cliff", "length": 10, "wallHeight": 3},
    {"terrain": "Untagged", "length": 12, "drop": 2, "rise": -1,
     "props": [{"type": "Obstacle", "at": 5}, {"type": "Balloon", "at": 8, "x": [-1.25, 1.25]}]},
    {"terrain": "Water", "length": 15, "depth": 2, "props": [{"type": "BoatStopper", "at": 14}]},
    {"terrain": "Gap", "length": 6, "depth": 5, "rise": -1},
    {"terrain": "Sand", "length": 10}
  ]
})";

// Makes a broken copy of a good text by swapping the first match of `from`. The first match
// matters: "rise": -1 stands in both the ramp of track[3] and the gap of track[5], so the bare
// text changes the ramp, and the gap's row has to put "depth": 5 in front to reach its own.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // A pattern that no longer matches is reported here; otherwise the case would run on the
  // unbroken text and fail with a puzzling message about a level that loaded.
  EXPECT_NE(at, std::string::npos) << "the good level has no '" << from << "'";
  // std::string::replace throws out_of_range for npos, and most calls run while the global tables
  // are being built, where nothing would catch it.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Compares the parsed form of kGood with positions and heights worked out by hand, so a change to
// a length, rise, drop or wall in kGood must be carried through all the later rows of the table
// below.
TEST(LevelDataTest, AGoodLevelIsReadAndLaidOut) {
  Loaded<LevelData> loaded = ParseLevel(kGood, "good.json");
  ASSERT_TRUE(loaded) << loaded.error;
  const LevelData& level = *loaded.value;
  EXPECT_EQ(level.name, "Warm-up");
  EXPECT_EQ(level.shapes, (std::vector<Shapes>{Shapes::Human, Shapes::Car, Shapes::Tank}));
  EXPECT_EQ(level.music, "music2");
  EXPECT_FLOAT_EQ(level.width, 10.0f);
  // An ASSERT, since the loop and the lookups below index the track up to its seventh entry.
  ASSERT_EQ(level.track.size(), 7u);

  // Where a stretch begins and ends along the track (z0, z1) and its height at those two places
  // (y0, y1).
  struct Expect {
    Terrain terrain;
    float z0, z1, y0, y1;
  };
  // Each z0 is the z1 before it: 20 + 8 + 10 + 12 + 15 + 6 + 10 = 81. Heights carry on in the same
  // way, with a wall or a drop applied before y0: 4 + 3 = 7 for the cliff, then 7 - 2 = 5 for the
  // ramp. Water is the exception, as its 4.01 is not handed on and the gap after it starts from 4.
  const Expect expected[] = {
      {Terrain::Untagged, 0, 20, 0, 0},        // the start line at z = 0, height 0
      {Terrain::StairSlope, 20, 28, 0, 4},     // stairs climb their rise
      {Terrain::Cliff, 28, 38, 7, 7},          // a wall of 3 onto the top at 7
      {Terrain::Untagged, 38, 50, 5, 4},       // a drop of 2, then a ramp down by 1
      {Terrain::Water, 50, 65, 4.01f, 4.01f},  // the surface a hair above the bank
      {Terrain::Gap, 65, 71, 4, 3},  // the far side of the gap 1 lower; the bank after water is at 4
      {Terrain::Sand, 71, 81, 3, 3},
  };
  // The index is streamed into each check because the rows look alike in a failure message.
  for (std::size_t i = 0; i < 7; ++i) {
    const StretchData& s = level.track[i];
    EXPECT_EQ(s.terrain, expected[i].terrain) << i;
    EXPECT_FLOAT_EQ(s.z0, expected[i].z0) << i;
    EXPECT_FLOAT_EQ(s.z1, expected[i].z1) << i;
    EXPECT_FLOAT_EQ(s.y0, expected[i].y0) << i;
    EXPECT_FLOAT_EQ(s.y1, expected[i].y1) << i;
  }
  EXPECT_FLOAT_EQ(level.finishZ(), 81.0f);
  EXPECT_FLOAT_EQ(level.finishY(), 3.0f);
  // z 24 is 4 into the 8 long stairs, so 0 + 4 * 4 / 8 = 2.
  EXPECT_FLOAT_EQ(level.GroundAt(24.0f), 2.0f) << "halfway up the stairs";
  // Over a gap the answer is the floor, 4 - 5 = -1, and not a line drawn from y0 = 4 to y1 = 3.
  EXPECT_FLOAT_EQ(level.GroundAt(68.0f), -1.0f) << "the pit's floor, 5 below the bank after the water";
  EXPECT_FLOAT_EQ(level.GroundAt(500.0f), 3.0f) << "the run-out continues the last level";

  const PropData& balloon = level.track[3].props[1];
  EXPECT_EQ(balloon.type, PropType::Balloon);
  // A prop's place is kept as written, counted from the start of its own stretch: 8 here, although
  // the stretch itself starts at z 38.
  EXPECT_FLOAT_EQ(balloon.at, 8.0f);
  EXPECT_EQ(balloon.x, (std::vector<float>{-1.25f, 1.25f}));
  EXPECT_TRUE(level.track[3].props[0].x.empty()) << "no x: every lane";
  EXPECT_EQ(level.track[0].props[0].side, Side::Left);
}

// One row of a table of bad texts, used for levels and tunings alike. The expected message leaves
// out the file name, which the test bodies add.
struct BadFile {
  const char* what;
  std::string text;
  // The whole message after "bad.json: ".
  std::string error;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

class BadLevels : public ::testing::TestWithParam<BadFile> {};

// Each file breaks one thing: one message, and nothing that only follows from it.
TEST_P(BadLevels, GiveOneMessageNamingTheFieldAndNoLevel) {
  Loaded<LevelData> loaded = ParseLevel(GetParam().text, "bad.json");
  EXPECT_FALSE(loaded.value.has_value());
  EXPECT_EQ(loaded.error, "bad.json: " + GetParam().error);
  // Comparing the whole list, not just its first entry, is what catches follow-up messages: a row
  // whose change sets off a second problem fails here even when the first message is right.
  EXPECT_EQ(loaded.errors, std::vector<std::string>{loaded.error});
}

// Must stay above kBadLevels: globals of one source file are initialised in the order of their
// definitions, and the table's last row reads this string. Being a std::string, it also lets that
// row join literals with +.
const std::string kStairs = R"({"terrain": "StairSlope", "length": 8, "rise": 4})";

// Several limits in the messages come from the text itself, so they move with kGood. Stairs of
// length 8 may rise by 8, the ramp of length 12 by 6 either way, a prop on the 15 long water may
// stand at 0 to 15, and the width of 10 gives lanes from -5 to 5. In the first row the input has
// 13 characters, so the parser meets the end of the text at column 14. Lists of known fields are
// expected in alphabetical order, lists of allowed values are not.
const BadFile kBadLevels[] = {
    {"not JSON", "{\"name\": \"x\",",
     "not valid JSON (parse error at line 1, column 14: syntax error while parsing "
     "object key - unexpected end of input; expected string literal)"},
    {"the top level is a list", "[]", "expected an object { ... }, got a list"},
    {"a missing name", Replace(kGood, R"("name": "Warm-up",)", ""),
     "name: expected a text in quotes, got nothing (the field is missing)"},
    {"an unknown shape", Replace(kGood, R"("Car")", R"("Jet")"),
     "shapes[1]: expected a shape that has a body, one of \"Human\", \"Boat\", \"ZombieTruck\", \"Scooter\", "
     "\"SnowBus\", \"QuadBike\", \"HeavyBike\", \"Car\", \"Parachute\", \"Tank\", \"AirPlane\", got \"Jet\""},
    {"a shape value without a body", Replace(kGood, R"("Car")", R"("Jeep")"),
     "shapes[1]: expected a shape that has a body, one of \"Human\", \"Boat\", \"ZombieTruck\", \"Scooter\", "
     "\"SnowBus\", \"QuadBike\", \"HeavyBike\", \"Car\", \"Parachute\", \"Tank\", \"AirPlane\", got "
     "\"Jeep\""},
    {"a shape offered twice", Replace(kGood, R"("Car")", R"("Human")"),
     "shapes[1]: the shape \"Human\" is offered twice"},
    {"four shapes", Replace(kGood, R"("Tank"])", R"("Tank", "Boat"])"),
     "shapes: expected a list [ ... ] of 1 to 3 entries, got 4"},
    {"no shapes", Replace(kGood, R"(["Human", "Car", "Tank"])", "[]"),
     "shapes: expected a list [ ... ] of 1 to 3 entries, got 0"},
    {"unknown music", Replace(kGood, "music2", "disco"),
     "music: expected one of \"music1\", \"music2\", \"music3\", \"music4\", got \"disco\""},
    {"a misspelt level field", Replace(kGood, R"("music")", R"("musik": 1, "music")"),
     "musik: not a field of a level (its fields: $schema, music, name, runOut, shapes, track, width)"},
    {"a key given twice", Replace(kGood, R"("length": 8,)", R"("length": 8, "length": 9,)"),
     "track[1].length: the key is given twice"},
    {"a length too large for a number", Replace(kGood, R"("length": 20)", R"("length": 1e400)"),
     "track[0].length: 1e400 is too large for a number"},
    {"a lane too large for a number", Replace(kGood, "[-1.25, 1.25]", "[-1.25, -1e999]"),
     "track[3].props[1].x[1]: -1e999 is too large for a number"},
    {"a negative length", Replace(kGood, R"("length": 20)", R"("length": -4)"),
     "track[0].length: expected a number from 1 to 500, got -4"},
    {"a length as text", Replace(kGood, R"("length": 20)", R"("length": "20")"),
     "track[0].length: expected a number from 1 to 500, got \"20\""},
    {"an unknown terrain", Replace(kGood, R"("terrain": "Sand")", R"("terrain": "Lava")"),
     "track[6].terrain: expected one of \"Untagged\", \"StairSlope\", \"Cliff\", \"Water\", \"Sand\", "
     "\"Ice\", "
     "\"Bridge\", \"BoatPusher\", \"Gap\", got \"Lava\""},
    {"a tag in the wrong case", Replace(kGood, R"("terrain": "Sand")", R"("terrain": "sand")"),
     "track[6].terrain: expected one of \"Untagged\", \"StairSlope\", \"Cliff\", \"Water\", \"Sand\", "
     "\"Ice\", "
     "\"Bridge\", \"BoatPusher\", \"Gap\", got \"sand\""},
    {"stairs steeper than 45 degrees", Replace(kGood, R"("rise": 4)", R"("rise": 9)"),
     "track[1].rise: expected a number above 0 and of at most 8, got 9"},
    {"stairs that go down", Replace(kGood, R"("rise": 4)", R"("rise": -2)"),
     "track[1].rise: expected a number above 0 and of at most 8, got -2"},
    {"a cliff without its wall", Replace(kGood, R"(, "wallHeight": 3)", ""),
     "track[2].wallHeight: expected a number from 0.5 to 40, got nothing (the field is missing)"},
    {"a field of another terrain", Replace(kGood, R"("depth": 2)", R"("wallHeight": 2)"),
     "track[4].wallHeight: not a field of a \"Water\" stretch (its fields: depth, length, props, terrain, "
     "width)"},
    {"a basin too shallow", Replace(kGood, R"("depth": 2)", R"("depth": 0)"),
     "track[4].depth: expected a number from 0.3 to 10, got 0"},
    {"a track too narrow for four racers", Replace(kGood, R"("length": 10})", R"("length": 10, "width": 6})"),
     "track[6].width: expected a number from 9 to 30, got 6"},
    {"a ramp steeper than 1 in 2", Replace(kGood, R"("rise": -1)", R"("rise": -7)"),
     "track[3].rise: expected a number from -6 to 6, got -7"},
    {"a gap whose far side lies below its floor",
     Replace(kGood, R"("depth": 5, "rise": -1)", R"("depth": 5, "rise": -5)"),
     "track[5].rise: expected a number from -4 to 0, got -5"},
    {"a gap at the start line",
     Replace(kGood, R"({"terrain": "Untagged", "length": 20,)", R"({"terrain": "Gap", "length": 20,)"),
     "track[0].terrain: the start line needs ground: the first stretch cannot be a \"Gap\""},
    {"a gap at the finish",
     Replace(kGood, R"({"terrain": "Sand", "length": 10})", R"({"terrain": "Gap", "length": 10})"),
     "track[6].terrain: the finish gate needs ground: the last stretch cannot be a \"Gap\""},
    {"an empty track", R"({"name": "x", "shapes": ["Human"], "music": "music1", "track": []})",
     "track: expected a list [ ... ] of 1 to 100 entries, got 0"},
    {"a prop past the end of its stretch", Replace(kGood, R"("at": 14)", R"("at": 16)"),
     "track[4].props[0].at: expected a number from 0 to 15, got 16"},
    {"a prop beside the track", Replace(kGood, R"("x": [-1.25, 1.25])", R"("x": [-1.25, 6])"),
     "track[3].props[1].x[1]: expected a number from -5 to 5, got 6"},
    {"an unknown prop", Replace(kGood, R"("type": "Obstacle")", R"("type": "Cone")"),
     "track[3].props[0].type: expected one of \"Balloon\", \"Obstacle\", \"Bucket\", \"TrainBlocker\", "
     "\"LevelCrossing\", \"BoatStopper\", \"WaterBall\", \"LaserGate\", \"Crowd\", \"Decoration\", got "
     "\"Cone\""},
    {"a field of another prop", Replace(kGood, R"("side": "left")", R"("side": "left", "kind": "Tree")"),
     "track[0].props[0].kind: not a field of a \"Crowd\" prop (its fields: at, count, side, spacing, type)"},
    {"a boat stopper on dry land",
     Replace(kGood, R"({"type": "Obstacle", "at": 5})", R"({"type": "BoatStopper"})"),
     "track[3].props[0].type: BoatStopper needs water; it cannot stand on this \"Untagged\" stretch"},
    {"an obstacle in the water",
     Replace(kGood, R"({"type": "BoatStopper", "at": 14})", R"({"type": "Obstacle"})"),
     "track[4].props[0].type: Obstacle needs ground under it; it cannot stand on this \"Water\" stretch"},
    {"an obstacle without the tank", Replace(kGood, R"(, "Tank"])", "]"),
     "track[3].props[0].type: only the tank gets past \"Obstacle\": offer \"Tank\""},
    {"a train without the balloon",
     Replace(kGood, R"({"type": "Obstacle", "at": 5})", R"({"type": "TrainBlocker", "at": 5})"),
     "track[3].props[0].type: only the hot-air balloon gets over a train: offer \"AirPlane\""},
    {"a jetty in a boat level",
     R"({"name": "x", "shapes": ["Human", "Boat"], "music": "music1", "track": [{"terrain": "BoatPusher", "length": 9}]})",
     "track[0].terrain: a boat stops on \"BoatPusher\" ground and its racer never leaves it: a level that "
     "offers "
     "\"Boat\" cannot have it"},
    {"stairs nobody offered can climb",
     R"({"name": "x", "shapes": ["Car"], "music": "music1", "track": [)" + kStairs + "]}",
     "track[0].terrain: vehicles stop at \"StairSlope\" and nothing offered climbs it: offer \"Human\" or "
     "\"AirPlane\""},
};
// Cases are numbered by their place in the table, as in
// Table/BadLevels.GiveOneMessageNamingTheFieldAndNoLevel/0, so a row put in the middle renumbers
// those after it, which matters to a saved test filter.
INSTANTIATE_TEST_SUITE_P(Table, BadLevels, ::testing::ValuesIn(kBadLevels));

// A file with many problems gives every one of them in one read, in the order of the file (the
// key given twice comes first: it is found while parsing, the level checks come last), and no
// problem that only follows from another: a stretch of an unknown terrain or a prop of an unknown
// type is not also told its fields are unknown, nor a level whose shapes are wrong what it cannot
// cross.
TEST(LevelDataTest, ABrokenFileGivesAllItsProblemsAtOnce) {
  // Some values are wrong only at second sight and must stay silent. The Crowd at 9 has no valid
  // length to be measured against, as its stretch has -4, and the Cone's height and the Lava's
  // wallHeight belong to types that are not known. Both rises of the last stretch fit its length
  // of 5, so the repeated key is its one problem.
  const std::string text = R"({
    "shapes": ["Human", "Car"],
    "music": "music1",
    "musik": 2,
    "track": [
      {"terrain": "Untagged", "length": -4, "props": [{"type": "Cone", "height": 3}, {"type": "Crowd", "at": 9}]},
      {"terrain": "Lava", "length": 10, "wallHeight": 3},
      {"terrain": "Water", "length": 20, "depth": 0, "wallHeight": 2},
      {"terrain": "Untagged", "length": 30, "props": [{"type": "Obstacle", "at": 5, "x": 9}]},
      {"terrain": "StairSlope", "length": 5, "rise": 4, "rise": 3}
    ]
  })";
  Loaded<LevelData> loaded = ParseLevel(text, "bad.json");
  EXPECT_FALSE(loaded.value.has_value());
  // An unknown key is listed after the problems of the known fields of its object: musik follows
  // all the track's field errors although it stands above the track in the text. The x of the
  // Obstacle is a single number and not a list, so its path ends in .x without an index.
  const std::vector<std::string> expected{
      "bad.json: track[4].rise: the key is given twice",
      "bad.json: name: expected a text in quotes, got nothing (the field is missing)",
      "bad.json: track[0].length: expected a number from 1 to 500, got -4",
      "bad.json: track[0].props[0].type: expected one of \"Balloon\", \"Obstacle\", \"Bucket\", "
      "\"TrainBlocker\", \"LevelCrossing\", \"BoatStopper\", \"WaterBall\", \"LaserGate\", \"Crowd\", "
      "\"Decoration\", got \"Cone\"",
      "bad.json: track[1].terrain: expected one of \"Untagged\", \"StairSlope\", \"Cliff\", \"Water\", "
      "\"Sand\", \"Ice\", \"Bridge\", \"BoatPusher\", \"Gap\", got \"Lava\"",
      "bad.json: track[2].depth: expected a number from 0.3 to 10, got 0",
      "bad.json: track[2].wallHeight: not a field of a \"Water\" stretch (its fields: depth, length, props, "
      "terrain, width)",
      "bad.json: track[3].props[0].x: expected a number from -5 to 5, got 9",
      "bad.json: musik: not a field of a level (its fields: $schema, music, name, runOut, shapes, track, "
      "width)",
      "bad.json: track[3].props[0].type: only the tank gets past \"Obstacle\": offer \"Tank\"",
  };
  // Vector equality checks the number, the wording and the order of the messages together.
  EXPECT_EQ(loaded.errors, expected);
  // Calling front() on an empty vector is undefined behaviour, so the test has to stop here if
  // nothing was reported.
  ASSERT_FALSE(loaded.errors.empty());
  EXPECT_EQ(loaded.error, loaded.errors.front()) << "the first problem is the one line the game prints";

  // Wrong shapes: what the track needs of them is not judged.
  const std::string wrongShapes = Replace(text, R"("Car"])", R"("Jet"])");
  // The shapes are now Human and an unknown name, and the track still holds an Obstacle that would
  // call for the tank.
  Loaded<LevelData> shapes = ParseLevel(wrongShapes, "bad.json");
  // Messages about a missing shape end in a hint such as offer "Tank", so searching for that piece
  // finds them while the other errors of the text may stay. Rewording the hint in the loader would
  // make this check pass without testing anything.
  for (const std::string& e : shapes.errors) EXPECT_EQ(e.find("offer \""), std::string::npos) << e;

  // The same read of a sound file finds nothing.
  EXPECT_TRUE(ParseLevel(kGood, "good.json").errors.empty());
}

// Builds up one folder step by step, empty, then two good levels and a stray file, then a bad
// level as well, so the order of the steps matters.
TEST(LevelDataTest, FilesAndFoldersNameThePathInTheirErrors) {
  const auto dir = std::filesystem::path(VORNING_BINARY_DIR) / "level_data_test";
  // Clears what an earlier run may have left behind, since the first load below expects a folder
  // without level files. A folder that does not exist is no error for remove_all.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  Loaded<std::vector<LevelData>> none = LoadLevelFolder(dir.string());
  // An empty folder counts as a failure with a message, not as a successful read of zero levels.
  EXPECT_EQ(none.error, dir.string() + ": no level files (*.json) in the folder");

  Loaded<LevelData> missing = LoadLevelFile((dir / "absent.json").string());
  // The words in brackets are the C library's text for a missing file.
  EXPECT_EQ(missing.error, (dir / "absent.json").string() + ": cannot open the file (No such file or directory)");

  // The second file is written first, so that the order of creation cannot pass for the order of
  // names. Each stream is a temporary that closes at the end of its statement, which puts the text
  // on disk before the folder is read.
  std::ofstream((dir / "02_second.json").string()) << Replace(kGood, "Warm-up", "Second");
  std::ofstream((dir / "01_first.json").string()) << kGood;
  // Would give a parse error if the loader did not pass over files without the .json ending.
  std::ofstream((dir / "notes.txt").string()) << "not a level";
  Loaded<std::vector<LevelData>> both = LoadLevelFolder(dir.string());
  ASSERT_TRUE(both) << both.error;
  ASSERT_EQ(both.value->size(), 2u);
  EXPECT_EQ((*both.value)[0].name, "Warm-up") << "in file-name order";
  EXPECT_EQ((*both.value)[1].name, "Second");
  // The source keeps the full path and not just the file name.
  EXPECT_EQ((*both.value)[1].source, (dir / "02_second.json").string());

  // The two good files stay in place, so this load shows that one bad file discards them too.
  std::ofstream((dir / "03_bad.json").string()) << Replace(kGood, R"("length": 20)", R"("length": 0)");
  Loaded<std::vector<LevelData>> bad = LoadLevelFolder(dir.string());
  EXPECT_FALSE(bad.value.has_value()) << "one bad file: no levels at all";
  EXPECT_EQ(bad.error,
            (dir / "03_bad.json").string() + ": track[0].length: expected a number from 1 to 500, got 0");
  // Not reached when an ASSERT above ends the test early; the folder then stays for a look and is
  // cleared by the next run.
  std::filesystem::remove_all(dir);
}

// Reads the assets in the source tree, so an edit to a shipped file is checked without touching
// this test.
TEST(LevelDataTest, TheShippedLevelsAndTuningLoad) {
  Loaded<std::vector<LevelData>> levels = LoadLevelFolder(std::string(VORNING_SOURCE_ASSETS) + "/levels");
  // Reading *levels.value below needs a value, hence an ASSERT where the tuning's other checks
  // could go on.
  ASSERT_TRUE(levels) << levels.error;
  EXPECT_FALSE(levels.value->empty());
  Loaded<Tuning> tuning = LoadTuningFile(std::string(VORNING_SOURCE_ASSETS) + "/tuning.json");
  ASSERT_TRUE(tuning) << tuning.error;
}

}  // namespace

namespace {

// The good tuning that the cases below break. Spaces and commas are part of their search patterns,
// so even a change of layout here can stop a pattern from matching.
constexpr const char* kTuning = R"({
  "shapes": {
    "Human": {"speed": 7}, "Car": {"speed": 14, "animSpeed": 2}, "Parachute": {"speed": 12},
    "Boat": {"speed": 0.25}, "ZombieTruck": {"speed": 12},
    "Scooter": {"speed": 11, "controller": "Tank"}, "SnowBus": {"speed": 13, "controller": "Car"},
    "QuadBike": {"speed": 13, "controller": "ZombieTruck"}, "HeavyBike": {"speed": 17, "controller": "Car"},
    "Tank": {"speed": 8}, "AirPlane": {"speed": 8}
  },
  "otherAnimSpeed": 0.5,
  "ai": {"reactionTime": [0.3, 0.8]},
  "layers": {"racer": 8, "decoration": 9},
  "probesIgnore": ["racer", "decoration"],
  "lanes": {"x": [-3.75, -1.25, 1.25, 3.75], "player": 1},
  "camera": {"height": 6.5, "distance": 10, "pitch": 20, "fieldOfView": 60, "smooth": 0.25, "ySmooth": 1,
             "zoomOutDistance": 3}
})";

TEST(TuningTest, AGoodFileIsRead) {
  Loaded<Tuning> loaded = ParseTuning(kTuning, "tuning.json");
  ASSERT_TRUE(loaded) << loaded.error;
  const Tuning& t = *loaded.value;
  EXPECT_FLOAT_EQ(t.shape(Shapes::Car).speed, 14.0f);
  EXPECT_EQ(t.shape(Shapes::Scooter).controller, VehicleController::Tank);
  EXPECT_EQ(t.shape(Shapes::QuadBike).controller, VehicleController::ZombieTruck);
  // The list has an entry for each value of Shapes, indexed by the enum, including values such as
  // Jeep that have no entry under "shapes". It draws on three sources: the Car's own 2, the
  // default of 1 for the Human, whose entry names no animSpeed, and otherAnimSpeed, 0.5, for the
  // Jeep.
  const std::vector<float> anim = t.animSpeeds();
  ASSERT_EQ(anim.size(), static_cast<std::size_t>(kShapeCount));
  EXPECT_FLOAT_EQ(anim[static_cast<int>(Shapes::Car)], 2.0f);
  EXPECT_FLOAT_EQ(anim[static_cast<int>(Shapes::Human)], 1.0f) << "the default";
  EXPECT_FLOAT_EQ(anim[static_cast<int>(Shapes::Jeep)], 0.5f) << "a value without a shape object";
  // Layer numbers become bits of a mask: layers 8 and 9 give 256 + 512 = 768.
  EXPECT_EQ(t.probeIgnore, (1u << 8) | (1u << 9));
  // An index into lanes.x counted from 0, so 1 is the lane at -1.25.
  EXPECT_EQ(t.playerLane, 1);
  EXPECT_FLOAT_EQ(t.reactionMax, 0.8f);
}

// A suite of its own because its cases go through ParseTuning; the row type and its printing are
// shared with BadLevels.
class BadTunings : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadTunings, GiveOneMessageNamingTheField) {
  Loaded<Tuning> loaded = ParseTuning(GetParam().text, "bad.json");
  EXPECT_FALSE(loaded.value.has_value());
  EXPECT_EQ(loaded.error, "bad.json: " + GetParam().error);
  EXPECT_EQ(loaded.errors, std::vector<std::string>{loaded.error});
}

// The boat's speed is per frame and has its own upper limit of 2, so 15 is refused for it though
// it would fit the limit of 100 that the Human's row shows. Where two values clash, the message
// names the later one: lanes at -3.75 and -3 are 0.75 apart, less than 1.5, and lanes.x[1] is
// blamed; equal layers are reported at layers.decoration.
const BadFile kBadTunings[] = {
    {"a shape left out", Replace(kTuning, R"("Tank": {"speed": 8}, )", ""),
     "shapes.Tank: expected an object { ... }, got nothing (the field is missing)"},
    {"a shape without a body",
     Replace(kTuning, R"("Tank": {"speed": 8},)", R"("Tank": {"speed": 8}, "Jeep": {},)"),
     "shapes.Jeep: not a field of the shapes (one entry per shape that has a body) (its fields: AirPlane, "
     "Boat, Car, "
     "HeavyBike, Human, Parachute, QuadBike, Scooter, SnowBus, Tank, ZombieTruck)"},
    {"a speed of zero", Replace(kTuning, R"("Human": {"speed": 7})", R"("Human": {"speed": 0})"),
     "shapes.Human.speed: expected a number above 0 and of at most 100, got 0"},
    {"a boat speed per second instead of per frame",
     Replace(kTuning, R"({"speed": 0.25})", R"({"speed": 15})"),
     "shapes.Boat.speed: expected a number above 0 and of at most 2, got 15"},
    {"an unknown controller", Replace(kTuning, R"("controller": "Tank")", R"("controller": "Boat")"),
     "shapes.Scooter.controller: expected one of \"Car\", \"Tank\", \"ZombieTruck\", got \"Boat\""},
    {"a controller for the jeep",
     Replace(kTuning, R"("Car": {"speed": 14,)", R"("Car": {"controller": "Tank", "speed": 14,)"),
     "shapes.Car.controller: not a field of a shape's tuning (its fields: animSpeed, speed)"},
    {"a reaction range the wrong way round", Replace(kTuning, "[0.3, 0.8]", "[0.8, 0.3]"),
     "ai.reactionTime: expected [shortest, longest] with the shortest first"},
    {"one layer for both", Replace(kTuning, R"("decoration": 9)", R"("decoration": 8)"),
     "layers.decoration: must differ from the racers' layer"},
    {"the track's layer for racers", Replace(kTuning, R"("racer": 8)", R"("racer": 0)"),
     "layers.racer: expected a whole number from 3 to 31, got 0"},
    {"an unknown layer to ignore", Replace(kTuning, R"(["racer", "decoration"])", R"(["racer", "crowd"])"),
     "probesIgnore[1]: expected one of \"racer\", \"decoration\", got \"crowd\""},
    {"lanes too close", Replace(kTuning, "[-3.75, -1.25, 1.25, 3.75]", "[-3.75, -3, 1.25, 3.75]"),
     "lanes.x[1]: lanes must run left to right at least 1.5 apart"},
    {"a fifth lane for the player", Replace(kTuning, R"("player": 1)", R"("player": 4)"),
     "lanes.player: expected a whole number from 0 to 3, got 4"},
    {"a camera value missing", Replace(kTuning, R"("pitch": 20, )", ""),
     "camera.pitch: expected a number from 0 to 80, got nothing (the field is missing)"},
};
INSTANTIATE_TEST_SUITE_P(Table, BadTunings, ::testing::ValuesIn(kBadTunings));

// The three faults lie in separate sections, so reporting one must not stop the reading of the
// next.
TEST(TuningTest, ABrokenFileGivesAllItsProblemsAtOnce) {
  std::string text = Replace(kTuning, R"("Human": {"speed": 7})", R"("Human": {"speed": 0})");
  // Works on the result of the swap before it, not on kTuning, so that the faults add up in one
  // text.
  text = Replace(text, R"("player": 1)", R"("player": 4)");
  text = Replace(text, R"("pitch": 20, )", "");
  Loaded<Tuning> loaded = ParseTuning(text, "bad.json");
  EXPECT_FALSE(loaded.value.has_value());
  // The messages follow the order of the sections in the text: shapes, lanes, camera.
  EXPECT_EQ(loaded.errors,
            (std::vector<std::string>{
                "bad.json: shapes.Human.speed: expected a number above 0 and of at most 100, got 0",
                "bad.json: lanes.player: expected a whole number from 0 to 3, got 4",
                "bad.json: camera.pitch: expected a number from 0 to 80, got nothing (the field "
                "is missing)",
            }));
}

}  // namespace
