/*
 * Resolves the names in a controller's data to indices and checks that data before it is played.
 * Validate goes through parameters, clips, the default state and then transitions, and returns at
 * the first problem with a message that starts with its place, such as "clips[2]
 * ('Run').curves[0]". It uses the same lookups that turn a name into an index, where -1 means no
 * match. Nothing here changes the controller.
 */
#include "animation/AnimatorController.h"

#include <cmath>
#include <set>

namespace engine {

namespace {

// Key and event times within this of a clip's length count as on it.
constexpr float kTimeSlack = 1e-4f;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return "?";
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

// Linear, case-sensitive search that returns the first match. Names are unique once Validate has
// passed, so the index is then unambiguous.
int AnimatorController::FindClip(std::string_view clipName) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clipName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  }
  return -1;
}

// Gives -1 in two cases: no name is set and there are no clips, or the name that is set matches no
// clip.
int AnimatorController::DefaultStateIndex() const {
  if (defaultState.empty()) return clips.empty() ? -1 : 0;
  return FindClip(defaultState);
}

std::string AnimatorController::Validate() const {
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    const std::string where = "parameters[" + std::to_string(i) + "]";
    if (p.name.empty()) return where + ": a parameter needs a name";
    if (!seen.insert(p.name).second) return where + ": parameter " + Quote(p.name) + " is declared twice";
  }
  if (clips.empty()) return "a controller needs at least one clip";
  // Parameters and clips are separate namespaces, so a clip may share a parameter's name.
  seen.clear();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const AnimationClip& c = clips[i];
    const std::string where = "clips[" + std::to_string(i) + "] (" + Quote(c.name) + ")";
    if (c.name.empty()) return "clips[" + std::to_string(i) + "]: a clip needs a name";
    if (!seen.insert(c.name).second) return where + ": clip name used twice (states are named by their clip)";
    // Written as !(length > 0) so that NaN, which fails every comparison, is refused along with 0
    // and negatives; isfinite then refuses infinity.
    if (!(c.length > 0.0f) || !std::isfinite(c.length)) return where + ": the length must be above 0 seconds";
    if (!c.next.empty()) {
      if (c.loop) return where + ": a looping clip never ends, so it cannot have a next state";
      // The search covers all clips, so `next` may name a later clip or the clip itself.
      if (FindClip(c.next) < 0) return where + ": next state " + Quote(c.next) + " does not exist";
    }
    for (std::size_t k = 0; k < c.curves.size(); ++k) {
      const auto& keys = c.curves[k].curve.keys();
      const std::string cw = where + ".curves[" + std::to_string(k) + "]";
      if (keys.empty()) return cw + ": a curve needs at least one key";
      for (std::size_t n = 0; n < keys.size(); ++n) {
        // The slack absorbs rounding at both ends: in a clip of length 1, a key at 1.00005 passes
        // and one at 1.001 is refused.
        if (keys[n].time < -kTimeSlack || keys[n].time > c.length + kTimeSlack) {
          return cw + ": key time " + std::to_string(keys[n].time) + " is outside the clip (0 to " +
                 std::to_string(c.length) + ")";
        }
        // Strictly increasing, without slack: two keys at the same time are refused.
        if (n > 0 && !(keys[n].time > keys[n - 1].time)) return cw + ": key times must increase";
      }
    }
    for (std::size_t k = 0; k < c.events.size(); ++k) {
      const AnimationEvent& e = c.events[k];
      const std::string ew = where + ".events[" + std::to_string(k) + "]";
      if (e.operation.empty()) return ew + ": an event needs an operation";
      // Only the end has slack here; an event at -0.00005 is refused, though a key there passes.
      // The order of events is not checked.
      if (e.time < 0.0f || e.time > c.length + kTimeSlack) return ew + ": the time is outside the clip";
    }
  }
  // There is at least one clip by now, so this fails only for a named default state that matches
  // none.
  if (DefaultStateIndex() < 0) return "default state " + Quote(defaultState) + " does not exist";
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const std::string where = "transitions[" + std::to_string(i) + "]";
    // The any-state marker skips the lookup, while `to` is looked up in every case.
    if (t.from != AnimatorTransition::kAnyState && FindClip(t.from) < 0) {
      return where + ": state " + Quote(t.from) + " does not exist";
    }
    if (FindClip(t.to) < 0) return where + ": state " + Quote(t.to) + " does not exist";
    if (t.conditions.empty()) return where + ": a transition needs at least one condition";
    for (const AnimatorCondition& c : t.conditions) {
      int pi = FindParameter(c.parameter);
      if (pi < 0) return where + ": no parameter " + Quote(c.parameter);
      const AnimatorParameterType type = parameters[static_cast<std::size_t>(pi)].type;
      using Mode = AnimatorCondition::Mode;
      // Stays false unless the mode suits the parameter's type. Ints take the four comparisons,
      // floats only Greater and Less, so Equals on a float is refused. A trigger cannot be tested
      // with IfNot.
      bool fits = false;
      switch (type) {
        case AnimatorParameterType::Trigger: fits = c.mode == Mode::If; break;
        case AnimatorParameterType::Bool: fits = c.mode == Mode::If || c.mode == Mode::IfNot; break;
        case AnimatorParameterType::Int: fits = c.mode != Mode::If && c.mode != Mode::IfNot; break;
        case AnimatorParameterType::Float: fits = c.mode == Mode::Greater || c.mode == Mode::Less; break;
      }
      if (!fits)
        return where + ": that condition does not fit the " + TypeName(type) + " " + Quote(c.parameter);
    }
  }
  return {};
}

}  // namespace engine
