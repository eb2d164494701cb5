// Animator controller files: read by the strict reader into the engine's controller; a wrong,
// missing or unknown field is an error naming the file and the field, and the shipped controllers
// read and play.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "animation/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "scenes/AnimatorData.h"
#include "scenes/GameData.h"
#include "tween/Tween.h"

using namespace engine;
using nlohmann::json;
using scenes::AnimatorPtr;
using scenes::Animators;
using scenes::LoadAnimatorFile;
using scenes::LoadAnimatorFolder;
using scenes::Loaded;
using scenes::ParseAnimator;
namespace fs = std::filesystem;

namespace {

// The sound controller behind two uses: one test reads it field by field, and the BadCase rows
// break it at one JSON pointer each. Those pointers and the expected messages count by position
// (clips/1 is "B"), so moving or adding an entry means changing the rows too. The default state is
// the second clip, which tells a read default from the fallback to the first.
const char* kGood = R"({
  "name": "test",
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "On", "type": "bool", "default": true},
                 {"name": "Idx", "type": "int", "default": 2}, {"name": "Amount", "type": "float"}],
  "defaultState": "B",
  "clips": [
    {"name": "A", "length": 1.5, "loop": true,
     "curves": [{"path": "Model/Arm", "property": "localEulerAngles.z", "keys": [[0, 0], [1.5, 90]]},
                {"property": "localScale", "interpolation": "smooth", "keys": [{"time": 0, "value": 1, "out": 2}, [1, 2]]},
                {"path": "Flag", "property": "active", "keys": [[0, 1], [1, 0]]}],
     "events": [{"time": 0.5, "operation": "Hit", "argument": 3}, {"time": 1, "operation": "Say", "argument": "hi"}]},
    {"name": "B", "length": 0.25, "next": "A"}
  ],
  "transitions": [
    {"to": "B", "conditions": [{"parameter": "Go"}]},
    {"from": "A", "to": "B", "conditions": [{"parameter": "On", "value": false}, {"parameter": "Idx", "op": ">", "value": 3}]},
    {"from": "B", "to": "A", "conditions": [{"parameter": "Amount", "op": "<", "value": -0.5}]}
  ]
})";

// Follows kGood in its own order: parameters, default state, clips with curves and events, then
// transitions. The size checks are ASSERTs because the lines after them index into the lists.
TEST(AnimatorData, ReadsEveryPartOfAController) {
  Loaded<AnimatorPtr> loaded = ParseAnimator(kGood, "test.json");
  ASSERT_TRUE(loaded) << loaded.error;
  // Two steps: the first star opens the loaded result, the second the shared pointer to the
  // controller.
  const AnimatorController& c = **loaded.value;
  // An empty text means the controller's own check found nothing wrong.
  EXPECT_EQ(c.Validate(), "");
  EXPECT_EQ(c.name, "test");
  ASSERT_EQ(c.parameters.size(), 4u);
  EXPECT_EQ(c.parameters[1].type, AnimatorParameterType::Bool);
  EXPECT_TRUE(c.parameters[1].defaultBool);
  EXPECT_EQ(c.parameters[2].defaultInt, 2);
  EXPECT_EQ(c.parameters[3].type, AnimatorParameterType::Float);
  EXPECT_EQ(c.DefaultStateIndex(), 1);
  ASSERT_EQ(c.clips.size(), 2u);
  const AnimationClip& a = c.clips[0];
  EXPECT_TRUE(a.loop);
  EXPECT_FLOAT_EQ(a.length, 1.5f);
  // One for the arm, three for the scale and one for the flag. The scale therefore fills indexes 1
  // to 3, and "active" sits at 4.
  ASSERT_EQ(a.curves.size(), 5u);  // "localScale" keys all three axes
  EXPECT_EQ(a.curves[0].path, "Model/Arm");
  EXPECT_EQ(a.curves[0].property, AnimatedProperty::LocalEulerZ);
  // Halfway through a linear curve from 0 to 90 over 1.5 s: 0.75 / 1.5 * 90 = 45.
  EXPECT_FLOAT_EQ(a.curves[0].curve.Evaluate(0.75f), 45.0f);
  EXPECT_EQ(a.curves[1].path, "") << "no path: the animator's own object";
  EXPECT_EQ(a.curves[3].property, AnimatedProperty::LocalScaleZ);
  // The curve is "smooth", which would choose a slope itself; the key's "out" has to override it.
  EXPECT_FLOAT_EQ(a.curves[1].curve.keys()[0].outTangent, 2.0f);  // a given slope wins
  EXPECT_EQ(a.curves[4].property, AnimatedProperty::Active);
  // The keys go from 1 at 0 s to 0 at 1 s. A linear curve would be near 0.01 here; stepping holds
  // 1 until the next key.
  EXPECT_FLOAT_EQ(a.curves[4].curve.Evaluate(0.99f), 1.0f);  // active flags step by default
  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0].operation, "Hit");
  // The argument keeps the type it has in the file. std::get throws if the variant holds another
  // type, so a number read as text would fail here.
  EXPECT_EQ(std::get<int>(a.events[0].argument), 3);
  EXPECT_EQ(std::get<std::string>(a.events[1].argument), "hi");
  EXPECT_EQ(c.clips[1].next, "A");
  ASSERT_EQ(c.transitions.size(), 3u);
  // The first transition gives no "from", which means it may start in any state.
  EXPECT_EQ(c.transitions[0].from, "*");
  // A bool condition turns its value into the mode: "value": false becomes IfNot and needs no
  // threshold.
  EXPECT_EQ(c.transitions[1].conditions[0].mode, AnimatorCondition::Mode::IfNot);
  EXPECT_EQ(c.transitions[1].conditions[1].mode, AnimatorCondition::Mode::Greater);
  // The whole number 3 of an int condition is stored as a float threshold.
  EXPECT_FLOAT_EQ(c.transitions[1].conditions[1].threshold, 3.0f);
  EXPECT_EQ(c.transitions[2].conditions[0].mode, AnimatorCondition::Mode::Less);
}

// The name falls back to the file name without folder and extension:
// "assets/animators/needle.json" gives "needle".
TEST(AnimatorData, TheNameIsTheFilesWhenLeftOut) {
  Loaded<AnimatorPtr> loaded =
      ParseAnimator(R"({"clips": [{"name": "Spin", "length": 1}]})", "assets/animators/needle.json");
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ((*loaded.value)->name, "needle");
  EXPECT_EQ((*loaded.value)->DefaultStateIndex(), 0) << "no default state: the first clip";
}

// Each row breaks the good controller in one place; the one error names the file, the field and
// what was expected there.
struct BadCase {
  // Used as the test's name by the lambda at the end of the suite, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  const char* pointer;      // JSON pointer of the value to replace
  // Written as JSON text and parsed, so a string brings its own quotes: "\"A\"" is a name, while
  // "1" is a number. The word null is text as well, never a null pointer.
  const char* replacement;  // null: the field is taken out
  // Only the start of the message has to match, so a row may leave out a long tail such as the
  // list of valid properties.
  const char* expected;     // what follows "test.json: "
  // How many problems the file has: more than one only where the broken field takes away what
  // others name (a clip renamed is a state less).
  std::size_t count = 1;
};

class BadControllers : public ::testing::TestWithParam<BadCase> {};

// Parses a fresh copy of kGood for each row, changes one place, writes it back to text and reads
// it the way a file is read. The row then fixes both how many errors come out and how the first
// one begins.
TEST_P(BadControllers, AreRefusedWithAnErrorNamingFileAndField) {
  const BadCase c = GetParam();
  json data = json::parse(kGood);
  json replacement = json::parse(c.replacement);
  if (replacement.is_null()) {
    // Taking a field out needs its parent: "/clips/1/length" splits into "/clips/1" and "length",
    // and the key is erased from that clip. Assigning null instead would leave a field present
    // with a null value, which is a different case.
    json::json_pointer p(c.pointer);
    data[p.parent_pointer()].erase(p.back());
  } else {
    // Assigning through a pointer creates a key that is not there yet. This is how the misspelt
    // and unknown fields get into the file beside the correct ones.
    data[json::json_pointer(c.pointer)] = replacement;
  }
  Loaded<AnimatorPtr> loaded = ParseAnimator(data.dump(), "test.json");
  ASSERT_FALSE(loaded) << "accepted";
  // All errors in one text, so a failing row shows everything the reader reported and not just the
  // count.
  std::string all;
  for (const auto& e : loaded.errors) all += "\n  " + e;
  // Guards against one mistake setting off a chain of further errors, except where the row itself
  // expects them.
  EXPECT_EQ(loaded.errors.size(), c.count) << all;
  // rfind with position 0 can match only at the very start, so this asks whether the error begins
  // with the file name and the expected text.
  EXPECT_EQ(loaded.error.rfind(std::string("test.json: ") + c.expected, 0), 0u) << "errors:" << all;
}

// Rows run from the top level through clips, keys and events to parameters and transitions. Limits
// come from kGood: clip "A" lasts 1.5 s, so a key at 2 or an event at 4 lies beyond its end.
// Removing a name others use adds errors: without "B", the duplicate itself, the default state and
// the three transitions make 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllers,
    ::testing::Values(
        BadCase{"UnknownTopKey", "/stateMachine", "1", "stateMachine: not a field of an animator controller"},
        BadCase{"MisspeltClipKey", "/clips/1/lenght", "1", "clips[1].lenght: not a field of a clip"},
        BadCase{"MissingLength", "/clips/1/length", "null",
                "clips[1].length: expected a number above 0, got nothing (the field is missing)"},
        BadCase{"ZeroLength", "/clips/1/length", "0", "clips[1].length: expected a number above 0, got 0"},
        BadCase{"LengthNotANumber", "/clips/1/length", "\"long\"",
                "clips[1].length: expected a number above 0, got \"long\""},
        BadCase{"NoClips", "/clips", "[]", "clips: expected a list [ ... ] of at least 1 entry, got 0"},
        BadCase{"ClipsNotAList", "/clips", "{}",
                "clips: expected a list [ ... ] of at least 1 entry, got an object"},
        BadCase{"DuplicateClip", "/clips/1/name", "\"A\"", "clips[1].name: the clip \"A\" is given twice",
                5},  // "B" is gone: the default state and three transitions name it
        BadCase{"LoopWithNext", "/clips/0/next", "\"B\"", "clips[0].next: a looping clip never ends"},
        BadCase{"MissingNext", "/clips/1/next", "\"C\"",
                "clips[1].next: expected the name of a clip (\"A\", \"B\"), got \"C\""},
        BadCase{"KeysOutOfOrder", "/clips/0/curves/0/keys", "[[1, 0], [0.5, 1]]",
                "clips[0].curves[0].keys[1][0]: expected a time after the key before (1), got 0.5"},
        BadCase{"KeyAfterTheEnd", "/clips/0/curves/0/keys", "[[0, 0], [2, 1]]",
                "clips[0].curves[0].keys[1][0]: expected a time from 0 to 1.5 (the clip's length), got 2"},
        BadCase{"KeyObjectAfterTheEnd", "/clips/0/curves/0/keys/1", "{\"time\": 2, \"value\": 1}",
                "clips[0].curves[0].keys[1].time: expected a time from 0 to 1.5"},
        BadCase{"NoKeys", "/clips/0/curves/0/keys", "[]",
                "clips[0].curves[0].keys: expected a list [ ... ] of at least 1 entry, got 0"},
        BadCase{"ShortKey", "/clips/0/curves/0/keys", "[[0]]",
                "clips[0].curves[0].keys[0]: expected a key [time, value] or"},
        BadCase{"KeyValueNotANumber", "/clips/0/curves/0/keys/1/1", "\"up\"",
                "clips[0].curves[0].keys[1][1]: expected a number"},
        BadCase{"MisspeltKeyField", "/clips/0/curves/1/keys/0/outt", "2",
                "clips[0].curves[1].keys[0].outt: not a field of a key"},
        BadCase{"UnknownProperty", "/clips/0/curves/0/property", "\"rotation\"",
                "clips[0].curves[0].property: expected one of \"localPosition.x\""},
        BadCase{"UnknownInterpolation", "/clips/0/curves/0/interpolation", "\"bezier\"",
                "clips[0].curves[0].interpolation: expected one of \"linear\", \"smooth\", \"step\", got "
                "\"bezier\""},
        BadCase{"PathNotAText", "/clips/0/curves/0/path", "3",
                "clips[0].curves[0].path: expected a child path"},
        BadCase{"EventAfterTheEnd", "/clips/0/events/0/time", "4",
                "clips[0].events[0].time: expected a time from 0 to 1.5 (the clip's length), got 4"},
        BadCase{"EventWithoutOperation", "/clips/0/events/0/operation", "\"\"",
                "clips[0].events[0].operation: expected a text in quotes, got \"\""},
        BadCase{"EventArgumentObject", "/clips/0/events/0/argument", "{}",
                "clips[0].events[0].argument: expected true or false, a number or a text"},
        BadCase{"UnknownDefaultState", "/defaultState", "\"Z\"",
                "defaultState: expected the name of a clip (\"A\", \"B\"), got \"Z\""},
        BadCase{
            "UnknownParameterType", "/parameters/0/type", "\"vector\"",
            "parameters[0].type: expected one of \"trigger\", \"bool\", \"int\", \"float\", got \"vector\""},
        BadCase{"DuplicateParameter", "/parameters/1/name", "\"Go\"",
                "parameters[1].name: the parameter \"Go\" is declared twice", 2},  // "On" is gone
        BadCase{"TriggerWithDefault", "/parameters/0/default", "true",
                "parameters[0].default: a trigger takes no default"},
        BadCase{"IntDefaultFraction", "/parameters/2/default", "1.5",
                "parameters[2].default: expected a whole number"},
        BadCase{"BoolDefaultNotABool", "/parameters/1/default", "1",
                "parameters[1].default: expected true or false, got 1"},
        BadCase{"UnknownTransitionState", "/transitions/0/to", "\"Z\"",
                "transitions[0].to: expected the name of a clip (\"A\", \"B\"), got \"Z\""},
        BadCase{"UnknownFromState", "/transitions/1/from", "\"Z\"",
                "transitions[1].from: expected \"*\" (any state) or the name of a clip"},
        BadCase{"NoConditions", "/transitions/0/conditions", "[]",
                "transitions[0].conditions: expected a list [ ... ] of at least 1 entry, got 0"},
        BadCase{"UnknownConditionParameter", "/transitions/0/conditions/0/parameter", "\"Jump\"",
                "transitions[0].conditions[0].parameter: expected the name of a parameter (\"Go\", \"On\", "
                "\"Idx\", \"Amount\"), got \"Jump\""},
        BadCase{"TriggerWithValue", "/transitions/0/conditions/0/value", "true",
                "transitions[0].conditions[0].value: a trigger condition takes no op or value"},
        BadCase{"BoolWithoutValue", "/transitions/1/conditions/0/value", "null",
                "transitions[1].conditions[0].value: expected true or false, got nothing"},
        BadCase{"BoolGreater", "/transitions/1/conditions/0/op", "\">\"",
                "transitions[1].conditions[0].op: expected one of \"==\", \"!=\", got \">\""},
        BadCase{"IntFractionValue", "/transitions/1/conditions/1/value", "3.5",
                "transitions[1].conditions[1].value: expected a whole number"},
        BadCase{"IntUnknownOp", "/transitions/1/conditions/1/op", "\">=\"",
                "transitions[1].conditions[1].op: expected one of \"==\", \"!=\", \">\", \"<\", got \">=\""},
        BadCase{"FloatEquals", "/transitions/2/conditions/0/op", "\"==\"",
                "transitions[2].conditions[0].op: expected one of \">\", \"<\", got \"==\""},
        BadCase{"MisspeltConditionField", "/transitions/2/conditions/0/vaule", "1",
                "transitions[2].conditions[0].vaule: not a field of a condition"}),
    [](const auto& p) { return std::string(p.param.name); });

// Four separate mistakes in one file must give four errors, so the reader may not give up at the
// first one. They come in file order by section, and within the clip the bad length comes before
// the unknown key.
TEST(AnimatorData, EveryProblemOfAFileIsReportedTheFirstFirst) {
  Loaded<AnimatorPtr> loaded = ParseAnimator(R"({
    "parameters": [{"name": "Go", "type": "trigger", "default": 1}],
    "clips": [{"name": "A", "length": -1, "lop": true}],
    "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}]}]
  })",
                                             "test.json");
  ASSERT_FALSE(loaded);
  // An ASSERT, because the checks below index the list.
  ASSERT_EQ(loaded.errors.size(), 4u) << loaded.error;
  // The single error is a shortcut to the first entry of the list.
  EXPECT_EQ(loaded.error, loaded.errors.front());
  EXPECT_NE(loaded.errors[0].find("parameters[0].default"), std::string::npos) << loaded.errors[0];
  EXPECT_NE(loaded.errors[1].find("clips[0].length"), std::string::npos) << loaded.errors[1];
  EXPECT_NE(loaded.errors[2].find("clips[0].lop"), std::string::npos) << loaded.errors[2];
  EXPECT_NE(loaded.errors[3].find("transitions[0].to"), std::string::npos) << loaded.errors[3];
}

TEST(AnimatorData, AKeyGivenTwiceOrBrokenJsonIsRefused) {
  // A parsed JSON object holds one value per key, so the second "length" would vanish unnoticed
  // unless it is caught while the text is being read.
  Loaded<AnimatorPtr> twice =
      ParseAnimator(R"({"clips": [{"name": "A", "length": 1, "length": 2}]})", "test.json");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error, "test.json: clips[0].length: the key is given twice");
  Loaded<AnimatorPtr> broken = ParseAnimator(R"({"clips": [)", "test.json");
  ASSERT_FALSE(broken);
  // Only the beginning is compared, as the rest describes where the parse broke off.
  EXPECT_EQ(broken.error.rfind("test.json: not valid JSON", 0), 0u) << broken.error;
  // 1e400 lies beyond the largest double, about 1.8e308. The message repeats the number as it was
  // written, since no value could be printed for it.
  Loaded<AnimatorPtr> huge = ParseAnimator(R"({"clips": [{"name": "A", "length": 1e400}]})", "test.json");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error, "test.json: clips[0].length: 1e400 is too large for a number");
}

// A text holding a line break, a quote or a control character is written escaped, as in the file:
// the error stays one line.
TEST(AnimatorData, NamesAndKeysInAnErrorStayOnItsLine) {
  struct Row {
    const char* json;
    const char* error;
  };
  // Raw strings, so \n in a row is the two characters of a JSON escape. The parser turns it into a
  // real line break, and the expected error has the two characters again. The rows cover a value,
  // a name holding a quote, and an unknown key with a control character.
  const Row rows[] = {
      {R"({"clips": [{"name": "A", "length": 1, "next": "Ru\nn"}]})",
       R"(test.json: clips[0].next: expected the name of a clip ("A"), got "Ru\nn")"},
      {R"({"clips": [{"name": "A\"x", "length": 1}, {"name": "A\"x", "length": 1}]})",
       R"(test.json: clips[1].name: the clip "A\"x" is given twice (states are named by their clip))"},
      {R"({"clips": [{"name": "A", "length": 1, "le\ngth\u0001": 2}]})",
       R"(test.json: clips[0].le\ngth\u0001: not a field of a clip (its fields: curves, events, length, loop, name, next))"},
  };
  for (const Row& row : rows) {
    Loaded<AnimatorPtr> loaded = ParseAnimator(row.json, "test.json");
    ASSERT_FALSE(loaded) << row.json;
    // Compares the whole message, unlike the table above, so an unescaped character anywhere in it
    // fails.
    EXPECT_EQ(loaded.error, row.error);
  }
}

// A folder of its own per test (CTest runs them side by side).
struct TempFolder {
  // Creates an empty folder under the build directory and removes it with everything in it when
  // the test ends, also after a failed ASSERT. Two tests must not use the same name, or one would
  // delete the other's files.
  fs::path path;
  explicit TempFolder(const std::string& name)
      : path(fs::path(VORNING_BINARY_DIR) / ("animator_data_" + name)) {
    // Clears what a run that was cut short may have left, since stray files would change what a
    // folder read finds.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
  void Write(const std::string& name, const std::string& text) const {
    // Binary mode writes the bytes as given. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before anything reads it.
    std::ofstream(path / name, std::ios::binary) << text;
  }
};

TEST(AnimatorData, FilesThatCannotBeReadSayWhichFile) {
  // The error begins with the path as it was passed in; what follows the reason is left open.
  Loaded<AnimatorPtr> missing = LoadAnimatorFile("/nonexistent/a.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error.rfind("/nonexistent/a.json: cannot open the file", 0), 0u) << missing.error;
  TempFolder folder("unreadable");
  // The path exists but cannot be a controller file, and it gets a message of its own instead of a
  // JSON error.
  Loaded<AnimatorPtr> dir = LoadAnimatorFile(folder.path.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error, folder.path.string() + ": is a directory, not a file");
}

TEST(AnimatorData, AFolderReadsEveryFileByNameAndNeedsTheRequiredOnes) {
  TempFolder folder("folder");
  folder.Write("spin.json", R"({"clips": [{"name": "Spin", "length": 1, "loop": true}]})");
  // Not a .json file: it must be passed over, which the size of 1 below confirms. If it were read,
  // its text would be refused as broken JSON.
  folder.Write("notes.txt", "not a controller");
  Loaded<Animators> read = LoadAnimatorFolder(folder.path.string(), {"spin"});
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(read.value->size(), 1u);
  // The controllers are keyed by file name without the extension, the same name used in the list
  // of required ones.
  EXPECT_EQ(read.value->at("spin")->name, "spin");

  // "runner" is required but has no file, so the whole read fails and names the path where it was
  // looked for. The good "spin" does not make up for it.
  Loaded<Animators> lacking = LoadAnimatorFolder(folder.path.string(), {"spin", "runner"});
  ASSERT_FALSE(lacking);
  EXPECT_EQ(lacking.error.rfind((folder.path / "runner.json").string() + ": cannot open the file", 0), 0u)
      << lacking.error;

  // "bad" is not on the required list, yet its error still fails the read: every controller file
  // in the folder has to be sound.
  folder.Write("bad.json", R"({"clips": [{"name": "A", "length": 0}]})");
  Loaded<Animators> bad = LoadAnimatorFolder(folder.path.string(), {"spin"});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error,
            (folder.path / "bad.json").string() + ": clips[0].length: expected a number above 0, got 0");

  // With nothing required, a folder that does not exist is still an error and not an empty result.
  Loaded<Animators> none = LoadAnimatorFolder((folder.path / "nowhere").string(), {});
  ASSERT_FALSE(none);
  EXPECT_NE(none.error.find("nowhere: cannot read the folder"), std::string::npos) << none.error;
}

// Every controller the game ships reads, and the ones the racers need have what the race code
// asks of them.
TEST(AnimatorData, ShippedControllersRead) {
  Loaded<Animators> read =
      LoadAnimatorFolder(std::string(VORNING_SOURCE_ASSETS) + "/animators", {"runner", "shape", "audience", "stars"});
  ASSERT_TRUE(read) << read.error;
  EXPECT_GE(read.value->size(), 3u);
  // The racers trigger "ReverseTransition" by name, so it must exist both as a clip and as a
  // trigger parameter.
  for (const char* name : {"shape", "runner"}) {
    const AnimatorController& c = *read.value->at(name);
    int clip = c.FindClip("ReverseTransition");
    // A lookup that finds nothing gives a negative index, so this has to hold before the index is
    // used below.
    ASSERT_GE(clip, 0) << name;
    // The clip must end by itself, because the shape switch waits for its length.
    EXPECT_FALSE(c.clips[static_cast<std::size_t>(clip)].loop);
    int trigger = c.FindParameter("ReverseTransition");
    ASSERT_GE(trigger, 0) << name;
    EXPECT_EQ(c.parameters[static_cast<std::size_t>(trigger)].type, AnimatorParameterType::Trigger);
  }
  // Only the runner climbs and falls. A bool stays set until it is changed, while a trigger is
  // used up by the transition it starts, so the types matter as much as the names.
  const AnimatorController& runner = *read.value->at("runner");
  ASSERT_GE(runner.FindParameter("IsClimb"), 0);
  EXPECT_EQ(runner.parameters[static_cast<std::size_t>(runner.FindParameter("IsClimb"))].type,
            AnimatorParameterType::Bool);
  ASSERT_GE(runner.FindParameter("Fall"), 0);
  EXPECT_EQ(runner.parameters[static_cast<std::size_t>(runner.FindParameter("Fall"))].type,
            AnimatorParameterType::Trigger);

  // The game's data holds the same controllers, read once and shared by every racer.
  Loaded<scenes::GameData> game = scenes::GameData::Load(VORNING_SOURCE_ASSETS);
  ASSERT_TRUE(game) << game.error;
  // The same folder read by both routes must give the same number of controllers.
  EXPECT_EQ(game.value->animators.size(), read.value->size());
  // Asking twice returns the same pointer, so racers share one controller instead of each getting
  // a copy.
  EXPECT_EQ(game.value->animator("shape"), game.value->animator("shape"));
  EXPECT_NE(game.value->animator("audience"), nullptr);
  // An unknown name gives null and no error; a caller has to check for it.
  EXPECT_EQ(game.value->animator("nothing"), nullptr);
}

// The shape switch reads the reverse transition's length off the animator's clips and waits that
// long in real time; the animator, on game time, is back in its default state by then.
TEST(AnimatorData, ShippedShapeControllerPlaysItsReverseTransition) {
  Log::SetConsoleLevel(LogLevel::Error);
  Loaded<AnimatorPtr> shape = LoadAnimatorFile(std::string(VORNING_SOURCE_ASSETS) + "/animators/shape.json");
  ASSERT_TRUE(shape) << shape.error;
  World world{std::make_unique<ManualClock>(0.1)};
  GameObject& go = world.CreateObject("shape");
  GameObject& model = world.CreateObject("Model", &go.transform());
  Animator& anim = go.AddComponent<Animator>(*shape.value);
  // At double speed the animator covers a clip in half its length, which is why the delay below is
  // the length divided by 2.
  anim.SetSpeed(2.0f);
  float delay = 0.0f;
  // The delay stays 0 if the clip is not found, and the check after the loop then fails. The
  // expected 0.25 means a clip of 0.5 s.
  for (const AnimationClipInfo& clip : anim.clips()) {
    if (clip.name == "ReverseTransition") delay = clip.length / 2.0f;
  }
  EXPECT_FLOAT_EQ(delay, 0.25f);
  bool completed = false;
  anim.SetTrigger("ReverseTransition");
  // The callback captures locals by reference, which works because the frames that fire it run
  // inside this test.
  Tweens::DelayedCall(delay, [&] {
    completed = true;
    EXPECT_EQ(anim.currentState(), "ReverseTransition");  // its last frame comes at this step
  });
  // Steps of 0.05 s make five frames add up to the delay of 0.25 s. At double speed they also
  // advance the clip by 5 * 0.05 * 2 = 0.5 s, its whole length, so both end in the same frame.
  world.SetClock(std::make_unique<ManualClock>(0.05));
  world.RunFrames(5);
  EXPECT_TRUE(completed);
  // Within that last frame the callback still saw "ReverseTransition"; once the frame is over, the
  // animator has moved on.
  EXPECT_EQ(anim.currentState(), "Idle");
  // The model has to be left at full size, or the next use of this shape would begin with a scaled
  // model.
  EXPECT_EQ(model.transform().localScale(), Vec3::one);
}

}  // namespace
