#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "animation/AnimatorController.h"
#include "engine/Log.h"

using namespace engine;
using nlohmann::json;

namespace {

struct QuietErrors : ::testing::Test {
  void SetUp() override { Log::SetConsoleLevel(LogLevel::Error); }
};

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

TEST_F(QuietErrors, ReadsEveryPartOfAController) {
  std::string error;
  auto c = AnimatorController::FromJson(json::parse(kGood), &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->name, "test");
  ASSERT_EQ(c->parameters.size(), 4u);
  EXPECT_EQ(c->parameters[1].type, AnimatorParameterType::Bool);
  EXPECT_TRUE(c->parameters[1].defaultBool);
  EXPECT_EQ(c->parameters[2].defaultInt, 2);
  EXPECT_EQ(c->DefaultStateIndex(), 1);
  ASSERT_EQ(c->clips.size(), 2u);
  const AnimationClip& a = c->clips[0];
  EXPECT_TRUE(a.loop);
  EXPECT_FLOAT_EQ(a.length, 1.5f);
  ASSERT_EQ(a.curves.size(), 5u);  // "localScale" keys all three axes
  EXPECT_EQ(a.curves[0].path, "Model/Arm");
  EXPECT_EQ(a.curves[0].property, AnimatedProperty::LocalEulerZ);
  EXPECT_FLOAT_EQ(a.curves[0].curve.Evaluate(0.75f), 45.0f);
  EXPECT_EQ(a.curves[3].property, AnimatedProperty::LocalScaleZ);
  EXPECT_FLOAT_EQ(a.curves[1].curve.keys()[0].outTangent, 2.0f);  // a given slope wins
  EXPECT_EQ(a.curves[4].property, AnimatedProperty::Active);
  EXPECT_FLOAT_EQ(a.curves[4].curve.Evaluate(0.99f), 1.0f);  // active flags step by default
  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0].operation, "Hit");
  EXPECT_EQ(std::get<int>(a.events[0].argument), 3);
  EXPECT_EQ(std::get<std::string>(a.events[1].argument), "hi");
  EXPECT_EQ(c->clips[1].next, "A");
  ASSERT_EQ(c->transitions.size(), 3u);
  EXPECT_EQ(c->transitions[0].from, "*");
  EXPECT_EQ(c->transitions[1].conditions[0].mode, AnimatorCondition::Mode::IfNot);
  EXPECT_EQ(c->transitions[1].conditions[1].mode, AnimatorCondition::Mode::Greater);
  EXPECT_FLOAT_EQ(c->transitions[1].conditions[1].threshold, 3.0f);
  EXPECT_EQ(c->transitions[2].conditions[0].mode, AnimatorCondition::Mode::Less);
}

// Each row breaks the good controller in one place; the error must say where and what.
struct BadCase {
  const char* name;
  const char* pointer;  // JSON pointer of the value to replace
  const char* replacement;
  const char* expected;  // part of the error
};

class BadControllers : public QuietErrors, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadControllers, AreRefusedWithAnErrorThatSaysWhere) {
  const BadCase c = GetParam();
  json data = json::parse(kGood);
  json replacement = json::parse(c.replacement);
  if (replacement.is_null()) {
    json::json_pointer p(c.pointer);
    data[p.parent_pointer()].erase(p.back());
  } else {
    data[json::json_pointer(c.pointer)] = replacement;
  }
  std::string error;
  EXPECT_EQ(AnimatorController::FromJson(data, &error), nullptr);
  EXPECT_NE(error.find(c.expected), std::string::npos) << "error was: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllers,
    ::testing::Values(
        BadCase{"UnknownTopKey", "/stateMachine", "1", "unknown key 'stateMachine'"},
        BadCase{"MisspeltClipKey", "/clips/1/lenght", "1", "clips[1] ('B'): unknown key 'lenght'"},
        BadCase{"MissingLength", "/clips/1/length", "null", "clips[1] ('B'): missing 'length'"},
        BadCase{"ZeroLength", "/clips/1/length", "0", "the length must be above 0"},
        BadCase{"LengthNotANumber", "/clips/1/length", "\"long\"", "length: expected a number"},
        BadCase{"NoClips", "/clips", "[]", "at least one clip"},
        BadCase{"DuplicateClip", "/clips/1/name", "\"A\"", "clip name used twice"},
        BadCase{"LoopWithNext", "/clips/0/next", "\"B\"", "a looping clip never ends"},
        BadCase{"MissingNext", "/clips/1/next", "\"C\"", "next state 'C' does not exist"},
        BadCase{"KeysOutOfOrder", "/clips/0/curves/0/keys", "[[1, 0], [0.5, 1]]", "key times must increase"},
        BadCase{"KeyAfterTheEnd", "/clips/0/curves/0/keys", "[[0, 0], [2, 1]]", "outside the clip"},
        BadCase{"NoKeys", "/clips/0/curves/0/keys", "[]", "at least one key"},
        BadCase{"ShortKey", "/clips/0/curves/0/keys", "[[0]]", "a key is [time, value]"},
        BadCase{"UnknownProperty", "/clips/0/curves/0/property", "\"rotation\"",
                "unknown property 'rotation'"},
        BadCase{"UnknownInterpolation", "/clips/0/curves/0/interpolation", "\"bezier\"",
                "unknown interpolation 'bezier'"},
        BadCase{"EventAfterTheEnd", "/clips/0/events/0/time", "4", "events[0]: the time is outside the clip"},
        BadCase{"EventWithoutOperation", "/clips/0/events/0/operation", "\"\"", "needs an operation"},
        BadCase{"EventArgumentObject", "/clips/0/events/0/argument", "{}", "an event argument is"},
        BadCase{"UnknownDefaultState", "/defaultState", "\"Z\"", "default state 'Z' does not exist"},
        BadCase{"UnknownParameterType", "/parameters/0/type", "\"vector\"",
                "unknown parameter type 'vector'"},
        BadCase{"DuplicateParameter", "/parameters/1/name", "\"Go\"", "parameter 'Go' is declared twice"},
        BadCase{"TriggerWithDefault", "/parameters/0/default", "true", "a trigger has no default"},
        BadCase{"IntDefaultFraction", "/parameters/2/default", "1.5", "must be a whole number"},
        BadCase{"UnknownTransitionState", "/transitions/0/to", "\"Z\"",
                "transitions[0]: state 'Z' does not exist"},
        BadCase{"UnknownFromState", "/transitions/1/from", "\"Z\"",
                "transitions[1]: state 'Z' does not exist"},
        BadCase{"NoConditions", "/transitions/0/conditions", "[]", "at least one condition"},
        BadCase{"UnknownConditionParameter", "/transitions/0/conditions/0/parameter", "\"Jump\"",
                "no parameter 'Jump'"},
        BadCase{"TriggerWithValue", "/transitions/0/conditions/0/value", "true",
                "a trigger condition takes no"},
        BadCase{"BoolWithoutValue", "/transitions/1/conditions/0/value", "null", "a bool condition needs"},
        BadCase{"BoolGreater", "/transitions/1/conditions/0/op", "\">\"", "a bool condition's op is"},
        BadCase{"IntFractionValue", "/transitions/1/conditions/1/value", "3.5", "needs a whole \"value\""},
        BadCase{"IntUnknownOp", "/transitions/1/conditions/1/op", "\">=\"", "unknown op '>='"},
        BadCase{"FloatEquals", "/transitions/2/conditions/0/op", "\"==\"",
                "a float condition's op is > or <"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QuietErrors, BuiltInCodeTheSameRulesHold) {
  AnimatorController c;
  c.clips.push_back({"Spin", 1.0f, true, "", {}, {}});
  EXPECT_EQ(c.Validate(), "");
  c.transitions.push_back({"*", "Spin", {{"Missing", AnimatorCondition::Mode::If, 0.0f}}});
  EXPECT_NE(c.Validate().find("no parameter 'Missing'"), std::string::npos);
  c.parameters.push_back({"Missing", AnimatorParameterType::Float});
  EXPECT_NE(c.Validate().find("does not fit the float 'Missing'"), std::string::npos);
}

TEST_F(QuietErrors, FilesThatCannotBeReadOrParsedSayWhichFile) {
  std::string error;
  EXPECT_EQ(AnimatorController::FromJsonFile("/nonexistent/a.json", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/a.json: cannot be read"), std::string::npos);
  const std::string path = std::string(VORNING_BINARY_DIR) + "/broken_animator.json";
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("{\"clips\": [", f);
    std::fclose(f);
  }
  EXPECT_EQ(AnimatorController::FromJsonFile(path, &error), nullptr);
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
  std::filesystem::remove(path);
}

// Every controller the game ships loads, and the two the racers need have what the race code
// asks of them.
TEST_F(QuietErrors, ShippedControllersLoad) {
  int count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VORNING_SOURCE_ASSETS) + "/animators")) {
    if (entry.path().extension() != ".json") continue;
    std::string error;
    EXPECT_TRUE(AnimatorController::FromJsonFile(entry.path().string(), &error)) << error;
    ++count;
  }
  EXPECT_GE(count, 2);

  const std::string dir = std::string(VORNING_SOURCE_ASSETS) + "/animators/";
  for (const char* file : {"shape.json", "runner.json"}) {
    auto c = AnimatorController::LoadShared(dir + file);
    ASSERT_TRUE(c) << file;
    EXPECT_EQ(AnimatorController::LoadShared(dir + file), c);  // read once, shared
    int clip = c->FindClip("ReverseTransition");
    ASSERT_GE(clip, 0) << file;
    EXPECT_FALSE(c->clips[static_cast<std::size_t>(clip)].loop);
    int trigger = c->FindParameter("ReverseTransition");
    ASSERT_GE(trigger, 0) << file;
    EXPECT_EQ(c->parameters[static_cast<std::size_t>(trigger)].type, AnimatorParameterType::Trigger);
  }
  auto runner = AnimatorController::LoadShared(dir + "runner.json");
  ASSERT_GE(runner->FindParameter("IsClimb"), 0);
  EXPECT_EQ(runner->parameters[static_cast<std::size_t>(runner->FindParameter("IsClimb"))].type,
            AnimatorParameterType::Bool);
  ASSERT_GE(runner->FindParameter("Fall"), 0);
  EXPECT_EQ(runner->parameters[static_cast<std::size_t>(runner->FindParameter("Fall"))].type,
            AnimatorParameterType::Trigger);
}

}  // namespace
