// A controller built in code: Validate names the first thing that keeps it from being played.
// (The game's controller files are read in src/scenes: tests/scenes/AnimatorDataTest.cpp.)

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/AnimatorController.h"

using namespace engine;

namespace {

using Mode = AnimatorCondition::Mode;

// Builds a new controller by value on each call, so a test can spoil its copy freely. The rows
// further down address its parts by index, so reordering or inserting an entry here means changing
// those rows too.
AnimatorController Good() {
  AnimatorController c;
  // One parameter of each type. Each is used by a transition below, which gives the rows a
  // condition to spoil for every type.
  c.parameters = {{"Go", AnimatorParameterType::Trigger},
                  {"On", AnimatorParameterType::Bool},
                  {"Idx", AnimatorParameterType::Int},
                  {"Amount", AnimatorParameterType::Float}};
  c.defaultState = "B";
  // "A" loops and so names no next state; "B" plays once and goes on to "A". The last key of the
  // curve sits exactly at the clip's length of 1.5, which is allowed, and the event at 0.5 lies
  // inside.
  c.clips = {
      {"A",
       1.5f,
       true,
       "",
       {{"Model", AnimatedProperty::LocalEulerZ, AnimationCurve::FromPoints({{0.0f, 0.0f}, {1.5f, 90.0f}})}},
       {{0.5f, "Hit", Arg{3}}}},
      {"B", 0.25f, false, "A", {}, {}}};
  c.transitions = {{"*", "B", {{"Go", Mode::If, 0.0f}}},
                   {"A", "B", {{"On", Mode::IfNot, 0.0f}, {"Idx", Mode::Greater, 3.0f}}},
                   {"B", "A", {{"Amount", Mode::Less, -0.5f}}}};
  return c;
}

// The baseline for the table below: if the untouched controller had a problem of its own, the rows
// would report that one and not theirs.
TEST(AnimatorController, AGoodControllerBuiltInCodePlays) { EXPECT_EQ(Good().Validate(), ""); }

TEST(AnimatorController, BuiltInCodeTheSameRulesHold) {
  AnimatorController c;
  // One clip is enough to be valid, with no default state, parameters or transitions.
  c.clips.push_back({"Spin", 1.0f, true, "", {}, {}});
  EXPECT_EQ(c.Validate(), "");
  c.transitions.push_back({"*", "Spin", {{"Missing", AnimatorCondition::Mode::If, 0.0f}}});
  EXPECT_NE(c.Validate().find("no parameter 'Missing'"), std::string::npos);
  // Declaring the parameter moves the complaint on rather than clearing it: the name is now known,
  // but an If condition does not fit a float.
  c.parameters.push_back({"Missing", AnimatorParameterType::Float});
  EXPECT_NE(c.Validate().find("does not fit the float 'Missing'"), std::string::npos);
}

// Each row breaks the good controller in one place; Validate says where and what.
TEST(AnimatorController, EveryBrokenRuleIsNamed) {
  struct Row {
    const char* expected;
    std::function<void(AnimatorController&)> spoil;
  };
  // Some edits break several rules at once, so the table also fixes the order of the checks.
  // Clearing the clips leaves the default state "B" missing as well, yet the missing clips must be
  // named first; likewise an emptied parameter name comes before the condition that still asks for
  // "On".
  const std::vector<Row> rows = {
      {"parameters[1]: a parameter needs a name", [](auto& c) { c.parameters[1].name = ""; }},
      {"parameters[1]: parameter 'Go' is declared twice", [](auto& c) { c.parameters[1].name = "Go"; }},
      {"a controller needs at least one clip", [](auto& c) { c.clips.clear(); }},
      {"clips[1]: a clip needs a name", [](auto& c) { c.clips[1].name = ""; }},
      {"clips[1] ('A'): clip name used twice", [](auto& c) { c.clips[1].name = "A"; }},
      {"clips[1] ('B'): the length must be above 0", [](auto& c) { c.clips[1].length = 0.0f; }},
      {"clips[0] ('A'): a looping clip never ends", [](auto& c) { c.clips[0].next = "B"; }},
      {"clips[1] ('B'): next state 'C' does not exist", [](auto& c) { c.clips[1].next = "C"; }},
      {"clips[0] ('A').curves[0]: a curve needs at least one key",
       [](auto& c) { c.clips[0].curves[0].curve = AnimationCurve(); }},
      {"clips[0] ('A').curves[0]: key time",
       [](auto& c) {
         // The second key at 2.0 lies beyond the clip's length of 1.5.
         c.clips[0].curves[0].curve = AnimationCurve::FromPoints({{0.0f, 0.0f}, {2.0f, 1.0f}});
       }},
      {"clips[0] ('A').curves[0]: key times must increase",
       [](auto& c) {
         // Both times, 1.0 and 0.5, fit in the 1.5 of the clip, so only their order is wrong.
         c.clips[0].curves[0].curve = AnimationCurve({{1.0f, 0.0f}, {0.5f, 1.0f}});
       }},
      {"clips[0] ('A').events[0]: an event needs an operation",
       [](auto& c) { c.clips[0].events[0].operation = ""; }},
      {"clips[0] ('A').events[0]: the time is outside the clip",
       [](auto& c) { c.clips[0].events[0].time = 4.0f; }},
      {"default state 'Z' does not exist", [](auto& c) { c.defaultState = "Z"; }},
      {"transitions[1]: state 'Z' does not exist", [](auto& c) { c.transitions[1].from = "Z"; }},
      {"transitions[0]: state 'Z' does not exist", [](auto& c) { c.transitions[0].to = "Z"; }},
      {"transitions[0]: a transition needs at least one condition",
       [](auto& c) { c.transitions[0].conditions.clear(); }},
      {"transitions[0]: that condition does not fit the trigger 'Go'",
       [](auto& c) { c.transitions[0].conditions[0].mode = Mode::IfNot; }},
      {"transitions[1]: that condition does not fit the bool 'On'",
       [](auto& c) { c.transitions[1].conditions[0].mode = Mode::Greater; }},
      {"transitions[1]: that condition does not fit the int 'Idx'",
       [](auto& c) { c.transitions[1].conditions[1].mode = Mode::If; }},
      {"transitions[2]: that condition does not fit the float 'Amount'",
       [](auto& c) { c.transitions[2].conditions[0].mode = Mode::Equals; }},
  };
  for (const Row& row : rows) {
    // A new copy for each row, so that the faults do not add up.
    AnimatorController c = Good();
    row.spoil(c);
    const std::string problem = c.Validate();
    // rfind with position 0 can match only at the very start, so it gives 0 when the problem
    // begins with the expected text and npos otherwise. The message may go on with details that
    // the row leaves out.
    EXPECT_EQ(problem.rfind(row.expected, 0), 0u) << "expected: " << row.expected << "\nwas: " << problem;
  }
}

}  // namespace
