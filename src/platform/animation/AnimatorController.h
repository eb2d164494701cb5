#pragma once
// What an animator plays, as data: parameters, clips (keyed curves on the local position, Euler
// rotation, scale and active flag of the object and its children, and events that call a named
// operation), one state per clip named after it, a default state, and transitions fired by
// triggers or by bool, int and float conditions. A clip that does not loop may name the state to
// return to when it ends. Controllers are immutable once built and shared between animators.
//
// JSON (assets/animators/*.json):
//   {
//     "parameters": [{"name": "Fall", "type": "trigger"}, {"name": "IsClimb", "type": "bool"},
//                    {"name": "Idx", "type": "int", "default": 0}, {"name": "Speed", "type": "float"}],
//     "defaultState": "Run",
//     "clips": [
//       {"name": "Run", "length": 0.6, "loop": true,
//        "curves": [{"path": "Model", "property": "localPosition.y", "interpolation": "smooth",
//                    "keys": [[0, 0], [0.3, 0.1], [0.6, 0]]}],
//        "events": [{"time": 0.3, "operation": "Step", "argument": 1}]},
//       {"name": "Fall", "length": 1.0, "next": "Run", "curves": [...]}
//     ],
//     "transitions": [
//       {"from": "*", "to": "Fall", "conditions": [{"parameter": "Fall"}]},
//       {"from": "Run", "to": "Climb", "conditions": [{"parameter": "IsClimb", "value": true}]},
//       {"from": "*", "to": "Cheer", "conditions": [{"parameter": "Idx", "op": "==", "value": 1}]}
//     ]
//   }
// Curve properties: localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z, localScale (all
// three axes), active (on when the value is 0.5 or more). "path" is "" for the animator's own
// object or a child path such as "Model/Arm". Keys are [time, value] or {"time", "value", "in",
// "out"}; "interpolation" is linear (default), smooth or step (the default for "active").
// Condition ops: "==", "!=", ">", "<" (bool: "==", "!="; float: ">", "<"; a trigger takes none).
// Unknown keys, unknown names and out-of-range values are errors that name where they are.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationCurve.h"
#include "engine/Operations.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0.0f;
};

enum class AnimatedProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  Active,
};

struct CurveBinding {
  std::string path;  // "" = the animator's own object
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;
};

// Calls operation `operation` (with `argument`) on the components of the animator's object when
// the clip's time passes `time`, once per pass of the clip.
struct AnimationEvent {
  float time = 0.0f;
  std::string operation;
  Arg argument;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = false;
  std::string next;  // state entered when a clip that does not loop ends; "" stays on its last frame
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;  // in any order
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
  std::string parameter;
  Mode mode = Mode::If;  // If: a trigger is set or a bool is true; IfNot: a bool is false
  float threshold = 0.0f;
};

struct AnimatorTransition {
  static constexpr const char* kAnyState = "*";
  std::string from = kAnyState;  // a state (clip) name, or "*" for any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; triggers among them are used up
};

// The name and length of a clip, as game code lists them.
struct AnimationClipInfo {
  std::string name;
  float length = 0.0f;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;  // one state per clip, named after it
  std::string defaultState;          // "" = the first clip
  std::vector<AnimatorTransition> transitions;

  // Index of the clip (and state) by name, or -1.
  int FindClip(std::string_view clipName) const;
  int FindParameter(std::string_view parameterName) const;
  int DefaultStateIndex() const;

  // The first thing wrong with the controller, or "" when it can be played.
  std::string Validate() const;

  // Read from JSON (see the top of this file). On bad data: logs an error naming the place and
  // returns nullptr; `error`, when given, receives the message.
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& data,
                                                            std::string* error = nullptr);
  static std::shared_ptr<const AnimatorController> FromJsonFile(const std::string& path,
                                                                std::string* error = nullptr);
  // FromJsonFile, read once per path and shared by every later call (nullptr is not kept).
  static std::shared_ptr<const AnimatorController> LoadShared(const std::string& path,
                                                              std::string* error = nullptr);
};

}  // namespace engine
