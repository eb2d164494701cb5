// The JSON Schemas of the designer's files (docs/level.schema.json, docs/tuning.schema.json) are
// true to the loaders: every shipped file passes both, a broken file fails both at the same field,
// and what only the loader can check (limits that depend on other fields, the level as a whole)
// is a known list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "JsonSchema.h"
#include "scenes/LevelData.h"
#include "scenes/Tuning.h"

using namespace scenes;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs the same JSON texts through the game's loaders and through a schema validator and compares
// the verdicts. Shipped files are read from the source tree, while broken ones are made by
// replacing one piece of a good text, the level written out here or the shipped tuning.
// Parameterised tests then walk tables of these texts: in some both sides must refuse and the
// refused fields must match, in another the loader alone may refuse. The tables are built during
// static initialisation, so the constants and helpers they use have to stand above them.
const fs::path kSource = fs::path(VORNING_SOURCE_ASSETS).parent_path();

std::string Read(const fs::path& p) {
  // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
  // string, not an error here; the failure then shows up as an exception from Parse.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file as an editor reads it: JSON with comments.
json Parse(const std::string& text) {
  // Malformed text throws, so a broken sample must still be well-formed JSON and wrong only in its
  // content. A key given twice is no syntax error: the last value wins, which the loader-only
  // table relies on.
  return json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
}

// The schema is read and compiled on the first call and then shared by the tests, which is why it
// is handed out as a const reference.
const schema::Validator& LevelSchema() {
  static const schema::Validator v(Parse(Read(kSource / "docs" / "level.schema.json")));
  return v;
}
const schema::Validator& TuningSchema() {
  static const schema::Validator v(Parse(Read(kSource / "docs" / "tuning.schema.json")));
  return v;
}

// Gives one indented line per error, to be appended to a failure message. An empty path stands for
// the document itself and is printed as "(top)"; an empty list gives an empty string.
std::string Describe(const std::vector<schema::Error>& errors) {
  std::string out;
  for (const auto& e : errors) out += "\n  " + (e.path.empty() ? "(top)" : e.path) + ": " + e.message;
  return out;
}

// "bad.json: track[2].length: expected ..." -> "track[2].length".
std::string LoaderPath(const std::string& error) {
  // Drops the file name, so the message has to start with a name and ": ", and the name itself
  // can't contain that pair. "bad.json" as the name in the tests meets this.
  const std::string rest = error.substr(error.find(": ") + 2);
  const auto colon = rest.find(": ");
  // With no second ": " the message has no field in it, and the empty result means the top level,
  // the same way the schema errors write it.
  return colon == std::string::npos ? "" : rest.substr(0, colon);
}

// Whether the schema names the loader's field, or the object or list holding it.
bool SchemaNames(const std::vector<schema::Error>& errors, const std::string& loaderPath) {
  for (const auto& e : errors) {
    // One matching error is enough; further schema errors are ignored. Two empty paths match here
    // too, which covers a refusal of the whole document.
    if (e.path == loaderPath) return true;
    // A prefix counts only if it ends where a path step ends. For the loader's "track[2].length"
    // the schema's "track[2]" fits, as character 8 is '.', but "name" would not pass as the holder
    // of "names". The index stays in range because equal paths have already returned. An empty
    // schema path is left out, since it would be a prefix of everything and make the comparison
    // meaningless. The reverse, a schema path deeper than the loader's, is no match.
    if (!e.path.empty() && loaderPath.rfind(e.path, 0) == 0 &&
        (loaderPath[e.path.size()] == '.' || loaderPath[e.path.size()] == '[')) {
      return true;
    }
  }
  return false;
}

// Changes the first occurrence only, so the piece to replace must be long enough to hit the right
// place. In the good level "length": 8, occurs in both the stairs and the gap, and the stairs,
// coming first, are what changes.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
  // piece that isn't found leaves the text as it was, so a table row would otherwise be testing
  // the good file.
  EXPECT_NE(at, std::string::npos) << "the good file has no '" << from << "'";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(DataSchemaTest, TheSchemasUseOnlyWhatTheValidatorChecks) {
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(LevelSchema().unsupported().empty()) << LevelSchema().unsupported().front();
  EXPECT_TRUE(TuningSchema().unsupported().empty()) << TuningSchema().unsupported().front();
}

TEST(DataSchemaTest, EveryShippedFilePassesTheSchemaAndTheLoader) {
  int levels = 0;
  // Takes every entry directly in the folder, without filtering by extension, so anything put
  // there has to be a level.
  for (const auto& entry : fs::directory_iterator(fs::path(VORNING_SOURCE_ASSETS) / "levels")) {
    const std::string text = Read(entry.path());
    EXPECT_TRUE(ParseLevel(text, entry.path().string())) << entry.path();
    EXPECT_TRUE(LevelSchema().Validate(Parse(text)).empty())
        << entry.path() << Describe(LevelSchema().Validate(Parse(text)));
    ++levels;
  }
  // Without a lower bound an empty folder would pass, as the loop would check nothing. More levels
  // are fine; going below 14 means changing this number.
  EXPECT_GE(levels, 14);
  const std::string tuning = Read(fs::path(VORNING_SOURCE_ASSETS) / "tuning.json");
  EXPECT_TRUE(ParseTuning(tuning, "tuning.json"));
  EXPECT_TRUE(TuningSchema().Validate(Parse(tuning)).empty())
      << Describe(TuningSchema().Validate(Parse(tuning)));
}

// A valid level with every kind of field; the broken files below each break one thing in it.
const std::string kGood = R"({
  "$schema": "../../docs/level.schema.json",
  "name": "All sorts",
  "shapes": ["Human", "Tank", "AirPlane"],
  "music": "music3",
  "width": 12,
  "runOut": 40,
  "track": [
    {"terrain": "Untagged", "length": 30, "rise": 3, "props": [
      {"type": "Crowd", "at": 2, "side": "left", "count": 12, "spacing": 1.5},
      {"type": "Decoration", "kind": "Tree", "x": [-20, 20]},
      {"type": "Balloon", "at": 10, "x": [-2, 2]},
      {"type": "Obstacle", "at": 20}]},
    {"terrain": "StairSlope", "length": 8, "rise": 4},
    {"terrain": "Cliff", "length": 20, "wallHeight": 3, "props": [{"type": "LaserGate", "at": 5}]},
    {"terrain": "Sand", "length": 30, "drop": 2, "props": [{"type": "TrainBlocker", "at": 10}, {"type": "LevelCrossing", "at": 10}]},
    {"terrain": "Water", "length": 30, "depth": 2, "props": [{"type": "WaterBall", "at": 5, "x": 1}, {"type": "BoatStopper", "at": 29}]},
    {"terrain": "Bridge", "length": 20, "width": 14},
    {"terrain": "Gap", "length": 8, "depth": 6, "rise": -5},
    {"terrain": "Ice", "length": 30}
  ]
})";

// The broken tables depend on this: if the good level were refused, a row made from it could fail
// for a reason other than the one its label gives.
TEST(DataSchemaTest, TheAllSortsLevelIsValidToBoth) {
  Loaded<LevelData> loaded = ParseLevel(kGood, "good.json");
  EXPECT_TRUE(loaded) << loaded.error;
  EXPECT_TRUE(LevelSchema().Validate(Parse(kGood)).empty()) << Describe(LevelSchema().Validate(Parse(kGood)));
}

// One table row: the label shown in test output and the complete text of the file, not just the
// changed piece.
struct Broken {
  const char* what;
  std::string text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Broken. Without it a failing row would be shown as raw bytes instead of its label.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

// Each table has a fixture of its own, because a TEST_P body runs for every value instantiated for
// its fixture, and the tables expect different outcomes.
class BrokenLevels : public ::testing::TestWithParam<Broken> {};

// Both turn it down, and the schema points at the field the loader names (or at what holds it).
TEST_P(BrokenLevels, AreTurnedDownByBothAtTheSameField) {
  Loaded<LevelData> loaded = ParseLevel(GetParam().text, "bad.json");
  // ASSERT stops the row here, since without a loader error there is no path to cut out and
  // compare.
  ASSERT_FALSE(loaded) << "the loader takes it";
  const std::vector<schema::Error> errors = LevelSchema().Validate(Parse(GetParam().text));
  EXPECT_TRUE(SchemaNames(errors, LoaderPath(loaded.error)))
      << loaded.error << "\nschema:" << Describe(errors);
}

// Must stay below kGood, which is initialised at run time in order of definition. A row may upset
// more than one thing: renaming "track" to "trak" takes away one key and adds another, and it is
// enough that one schema error fits the loader's. For the length, 501 is one above the 500 that
// the schema is expected to take in the loader-only table.
const Broken kBrokenLevels[] = {
    {"the top level is a list", "[]"},
    {"a missing name", Replace(kGood, R"("name": "All sorts",)", "")},
    {"an empty name", Replace(kGood, R"("All sorts")", R"("")")},
    {"an unknown shape", Replace(kGood, R"("Tank")", R"("Jet")")},
    {"a shape value without a body", Replace(kGood, R"("Tank")", R"("ArmyTank")")},
    {"a shape offered twice", Replace(kGood, R"("Human", "Tank")", R"("Tank", "Tank")")},
    {"four shapes", Replace(kGood, R"("AirPlane"])", R"("AirPlane", "Car"])")},
    {"no shapes", Replace(kGood, R"(["Human", "Tank", "AirPlane"])", "[]")},
    {"unknown music", Replace(kGood, "music3", "music5")},
    {"a misspelt level field", Replace(kGood, R"("runOut")", R"("runout")")},
    {"a level too narrow", Replace(kGood, R"("width": 12,)", R"("width": 8,)")},
    {"a run-out too short", Replace(kGood, R"("runOut": 40)", R"("runOut": 5)")},
    {"no track", Replace(kGood, R"("track": [)", R"("trak": [)")},
    {"an empty track", R"({"name": "x", "shapes": ["Human"], "music": "music1", "track": []})"},
    {"a stretch that is not an object", Replace(kGood, R"({"terrain": "Ice", "length": 30})", "30")},
    {"a stretch without its terrain",
     Replace(kGood, R"({"terrain": "Ice", "length": 30})", R"({"length": 30})")},
    {"a negative length", Replace(kGood, R"("length": 8,)", R"("length": -8,)")},
    {"a length as text", Replace(kGood, R"("length": 8,)", R"("length": "8",)")},
    {"a stretch too long",
     Replace(kGood, R"({"terrain": "Ice", "length": 30})", R"({"terrain": "Ice", "length": 501})")},
    {"an unknown terrain", Replace(kGood, R"("Ice")", R"("Lava")")},
    {"a tag in the wrong case", Replace(kGood, R"("Ice")", R"("ice")")},
    {"stairs that go down", Replace(kGood, R"("rise": 4})", R"("rise": -2})")},
    {"stairs without their rise", Replace(kGood, R"(, "rise": 4})", "}")},
    {"a cliff without its wall", Replace(kGood, R"(, "wallHeight": 3)", "")},
    {"a wall too high", Replace(kGood, R"("wallHeight": 3)", R"("wallHeight": 41)")},
    {"a wall on water", Replace(kGood, R"("depth": 2)", R"("wallHeight": 2)")},
    {"a ramp on a bridge", Replace(kGood, R"("width": 14})", R"("width": 14, "rise": 2})")},
    {"a drop on stairs", Replace(kGood, R"("rise": 4})", R"("rise": 4, "drop": 1})")},
    {"a basin too shallow", Replace(kGood, R"("depth": 2)", R"("depth": 0.1)")},
    {"a pit too shallow", Replace(kGood, R"("depth": 6)", R"("depth": 1)")},
    {"a gap whose far side is higher", Replace(kGood, R"("rise": -5})", R"("rise": 1})")},
    {"a drop too deep", Replace(kGood, R"("drop": 2)", R"("drop": 41)")},
    {"a stretch too narrow", Replace(kGood, R"("width": 14})", R"("width": 6})")},
    {"props that are not a list",
     Replace(kGood, R"("props": [{"type": "LaserGate", "at": 5}])", R"("props": {})")},
    {"an unknown prop", Replace(kGood, R"("LaserGate")", R"("Cone")")},
    {"a prop without a type", Replace(kGood, R"({"type": "LaserGate", "at": 5})", R"({"at": 5})")},
    {"a prop before its stretch", Replace(kGood, R"("at": 5})", R"("at": -1})")},
    {"a field of another prop", Replace(kGood, R"("side": "left")", R"("side": "left", "kind": "Tree")")},
    {"a crowd on an unknown side", Replace(kGood, R"("side": "left")", R"("side": "up")")},
    {"a crowd of none", Replace(kGood, R"("count": 12)", R"("count": 0)")},
    {"a crowd of a fraction", Replace(kGood, R"("count": 12)", R"("count": 2.5)")},
    {"spectators too close", Replace(kGood, R"("spacing": 1.5)", R"("spacing": 0.1)")},
    {"a decoration of an unknown kind", Replace(kGood, R"("Tree")", R"("House")")},
    {"a decoration without its place", Replace(kGood, R"(, "x": [-20, 20])", "")},
    {"a decoration out of the world", Replace(kGood, R"("x": [-20, 20])", R"("x": [-20, 70])")},
    {"a position as text", Replace(kGood, R"("x": [-2, 2])", R"("x": ["left"])")},
    {"too many positions",
     Replace(kGood, R"("x": [-2, 2])", R"("x": [-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2])")},
    {"a position on a train", Replace(kGood, R"({"type": "TrainBlocker", "at": 10})",
                                      R"({"type": "TrainBlocker", "at": 10, "x": 1})")},
};
// Makes one test per row, named by its index, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, BrokenLevels, ::testing::ValuesIn(kBrokenLevels));

class LoaderOnlyLevels : public ::testing::TestWithParam<Broken> {};

// What the schema cannot say (limits that depend on other fields, the level as a whole, keys given
// twice, which a JSON reader takes as the last): it takes these files, the loader does not, and
// `vorning level check` is the tool that tells.
TEST_P(LoaderOnlyLevels, AreTurnedDownByTheLoaderAlone) {
  Loaded<LevelData> loaded = ParseLevel(GetParam().text, "bad.json");
  // EXPECT is enough here, because the schema check below doesn't use the loader's message, and
  // both verdicts are worth seeing.
  EXPECT_FALSE(loaded) << "the loader takes it";
  const std::vector<schema::Error> errors = LevelSchema().Validate(Parse(GetParam().text));
  EXPECT_TRUE(errors.empty()) << "the schema has learnt to turn it down: move it to the table above"
                              << Describe(errors);
}

// Each value fits the schema by itself and is wrong only next to another. A rise of 16 over a
// length of 30 is more than the 15 that 1 in 2 allows; a prop at 21 lies beyond a cliff of 20; x 7
// is outside a track 12 wide, which reaches 6 to each side; four stretches of 500 and one of 1
// make 2001. With "length" given as 8 and then 9, the schema sees only the 9.
const Broken kLoaderOnlyLevels[] = {
    {"a ramp steeper than 1 in 2", Replace(kGood, R"("rise": 3,)", R"("rise": 16,)")},
    {"stairs steeper than 45 degrees", Replace(kGood, R"("rise": 4})", R"("rise": 9})")},
    {"a gap whose far side lies below its floor", Replace(kGood, R"("rise": -5})", R"("rise": -6})")},
    {"a prop past the end of its stretch", Replace(kGood, R"("at": 5})", R"("at": 21})")},
    {"a prop beside the track", Replace(kGood, R"("x": [-2, 2])", R"("x": [-2, 7])")},
    {"a gap at the start line", Replace(kGood, R"({"terrain": "Untagged", "length": 30, "rise": 3,)",
                                        R"({"terrain": "Gap", "length": 30,)")},
    {"a gap at the finish",
     Replace(kGood, R"({"terrain": "Ice", "length": 30})", R"({"terrain": "Gap", "length": 30})")},
    {"a track over 2000 long",
     R"({"name": "x", "shapes": ["Human"], "music": "music1", "track": [{"terrain": "Untagged", "length": 500},
       {"terrain": "Untagged", "length": 500}, {"terrain": "Untagged", "length": 500}, {"terrain": "Untagged", "length": 500},
       {"terrain": "Untagged", "length": 1}]})"},
    {"an obstacle without the tank", Replace(kGood, R"("Tank", )", "")},
    {"a train without the balloon", Replace(kGood, R"(, "AirPlane"])", R"(, "Car"])")},
    {"a boat stopper on dry land",
     Replace(kGood, R"({"type": "LaserGate", "at": 5})", R"({"type": "BoatStopper", "at": 5})")},
    {"an obstacle in the water",
     Replace(kGood, R"({"type": "BoatStopper", "at": 29})", R"({"type": "Obstacle", "at": 29})")},
    {"a jetty in a boat level",
     R"({"name": "x", "shapes": ["Human", "Boat"], "music": "music1", "track": [{"terrain": "BoatPusher", "length": 9}]})"},
    {"stairs nobody offered can climb",
     R"({"name": "x", "shapes": ["Car"], "music": "music1", "track": [{"terrain": "StairSlope", "length": 8, "rise": 4}]})"},
    {"a key given twice", Replace(kGood, R"("length": 8,)", R"("length": 8, "length": 9,)")},
};
INSTANTIATE_TEST_SUITE_P(Table, LoaderOnlyLevels, ::testing::ValuesIn(kLoaderOnlyLevels));

class BrokenTunings : public ::testing::TestWithParam<Broken> {};

// A function with a local static, so that the text is there whenever the table below is
// initialised, and the file is read only once for all its rows.
const std::string& ShippedTuning() {
  static const std::string text = Read(fs::path(VORNING_SOURCE_ASSETS) / "tuning.json");
  return text;
}

// The same comparison as for broken levels: the loader's message sets the field, and the schema
// has to name it or its holder.
TEST_P(BrokenTunings, AreTurnedDownByBothAtTheSameField) {
  Loaded<Tuning> loaded = ParseTuning(GetParam().text, "bad.json");
  ASSERT_FALSE(loaded) << "the loader takes it";
  const std::vector<schema::Error> errors = TuningSchema().Validate(Parse(GetParam().text));
  EXPECT_TRUE(SchemaNames(errors, LoaderPath(loaded.error)))
      << loaded.error << "\nschema:" << Describe(errors);
}

// The pieces to replace are copied from tuning.json down to the spaces, so changing a value or
// realigning a column there means changing the rows here; Replace reports a piece that no longer
// fits. The colon in "Tank": keeps that row on the shape's key and off "controller": "Tank". The
// boat's 15 is sixty times its shipped 0.25. Lanes count from 0, so with four of them a player
// lane of 4 is the fifth.
const Broken kBrokenTunings[] = {
    {"a shape left out",
     Replace(ShippedTuning(), R"("Tank":        {"speed": 8,    "animSpeed": 1.0},)", "")},
    {"a shape without a body", Replace(ShippedTuning(), R"("Tank":)", R"("Jeep": {"speed": 3}, "Tank":)")},
    {"a speed of zero", Replace(ShippedTuning(), R"({"speed": 7,)", R"({"speed": 0,)")},
    {"a boat speed per second", Replace(ShippedTuning(), R"({"speed": 0.25,)", R"({"speed": 15,)")},
    {"an unknown controller", Replace(ShippedTuning(), R"("controller": "Tank")", R"("controller": "Boat")")},
    {"a variant without its controller", Replace(ShippedTuning(), R"(, "controller": "Tank")", "")},
    {"a controller for the jeep",
     Replace(ShippedTuning(), R"({"speed": 14,)", R"({"controller": "Tank", "speed": 14,)")},
    {"an animator speed of zero",
     Replace(ShippedTuning(), R"("otherAnimSpeed": 1.0)", R"("otherAnimSpeed": 0)")},
    {"a reaction time of one value", Replace(ShippedTuning(), "[1.0, 1.4]", "[1.0]")},
    {"a reaction time too quick", Replace(ShippedTuning(), "[1.0, 1.4]", "[0.01, 1.4]")},
    {"the track's layer for racers", Replace(ShippedTuning(), R"("racer": 8)", R"("racer": 0)")},
    {"a layer that is no whole number", Replace(ShippedTuning(), R"("racer": 8)", R"("racer": 8.5)")},
    {"an unknown layer to ignore",
     Replace(ShippedTuning(), R"(["racer", "decoration"])", R"(["racer", "crowd"])")},
    {"three lanes", Replace(ShippedTuning(), "[-3.75, -1.25, 1.25, 3.75]", "[-3.75, -1.25, 1.25]")},
    {"a lane off the track",
     Replace(ShippedTuning(), "[-3.75, -1.25, 1.25, 3.75]", "[-4.75, -1.25, 1.25, 3.75]")},
    {"a fifth lane for the player", Replace(ShippedTuning(), R"("player": 1)", R"("player": 4)")},
    {"a camera value missing", Replace(ShippedTuning(), R"("pitch": 20, )", "")},
    {"a misspelt camera value", Replace(ShippedTuning(), R"("ySmooth")", R"("ysmooth")")},
    {"an unknown section",
     Replace(ShippedTuning(), R"("otherAnimSpeed")", R"("sound": {}, "otherAnimSpeed")")},
};
INSTANTIATE_TEST_SUITE_P(Table, BrokenTunings, ::testing::ValuesIn(kBrokenTunings));

TEST(DataSchemaTest, WhatOnlyTheTuningLoaderChecks) {
  // Three files whose values are fine one by one but not together: a reaction range that runs from
  // 1.4 down to 1.0, decorations on layer 8 where the racers already are, and two lanes only 0.75
  // apart where the shipped ones are 2.5 apart. The braced list keeps the texts alive for the
  // whole loop.
  for (const std::string& text :
       {Replace(ShippedTuning(), "[1.0, 1.4]", "[1.4, 1.0]"),
        Replace(ShippedTuning(), R"("decoration": 9)", R"("decoration": 8)"),
        Replace(ShippedTuning(), "[-3.75, -1.25, 1.25, 3.75]", "[-3.75, -3, 1.25, 3.75]")}) {
    EXPECT_FALSE(ParseTuning(text, "bad.json"));
    // If the schema ever starts to refuse one of these, this check fails, and the text belongs in
    // the table of tunings that both turn down.
    EXPECT_TRUE(TuningSchema().Validate(Parse(text)).empty())
        << Describe(TuningSchema().Validate(Parse(text)));
  }
}

}  // namespace
