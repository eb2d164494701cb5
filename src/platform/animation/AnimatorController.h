#pragma once
// What an animator plays, as data: parameters, clips (keyed curves on the local position, Euler
// rotation, scale and active flag of the object and its children, and events that call a named
// operation), one state per clip named after it, a default state, and transitions fired by
// triggers or by bool, int and float conditions. A clip that does not loop may name the state to
// return to when it ends. Controllers are immutable once built and shared between animators.
// Built in code, or by a game from its own data files (it reads them and fills these fields);
// Validate says whether the result can be played.

#include <memory>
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
};

}  // namespace engine
