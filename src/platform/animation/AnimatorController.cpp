#include "animation/AnimatorController.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/Log.h"

namespace engine {

using nlohmann::json;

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
  return "?";
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// ---------------------------------------------------------------------------------------------
// Reading JSON: every failure is a ParseError whose text starts with where it happened.

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ParseError(where.empty() ? what : where + ": " + what);
}

void ExpectObject(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Fail(where, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : allowed) known = known || it.key() == k;
    if (!known) {
      std::string list;
      for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(where, "unknown key " + Quote(it.key()) + " (expected one of: " + list + ")");
    }
  }
}

const json* Member(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

std::string ReadString(const json& j, const char* key, const std::string& where, bool required,
                       std::string fallback = {}) {
  const json* m = Member(j, key);
  if (!m) {
    if (required) Fail(where, "missing " + Quote(key));
    return fallback;
  }
  if (!m->is_string()) Fail(where, Quote(key) + " must be a string");
  return m->get<std::string>();
}

float ReadFloat(const json& v, const std::string& where) {
  if (!v.is_number()) Fail(where, "expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) Fail(where, "expected a finite number");
  return static_cast<float>(d);
}

float ReadFloat(const json& j, const char* key, const std::string& where, bool required,
                float fallback = 0.0f) {
  const json* m = Member(j, key);
  if (!m) {
    if (required) Fail(where, "missing " + Quote(key));
    return fallback;
  }
  return ReadFloat(*m, where + "." + key);
}

bool ReadBool(const json& j, const char* key, const std::string& where, bool fallback) {
  const json* m = Member(j, key);
  if (!m) return fallback;
  if (!m->is_boolean()) Fail(where, Quote(key) + " must be true or false");
  return m->get<bool>();
}

const json& ReadArray(const json& j, const char* key, const std::string& where, bool required) {
  static const json kEmpty = json::array();
  const json* m = Member(j, key);
  if (!m) {
    if (required) Fail(where, "missing " + Quote(key));
    return kEmpty;
  }
  if (!m->is_array()) Fail(where, Quote(key) + " must be an array");
  return *m;
}

std::string Item(const std::string& where, const char* list, std::size_t i, const json& item) {
  std::string s = (where.empty() ? "" : where + ".") + list + "[" + std::to_string(i) + "]";
  if (item.is_object()) {
    auto n = item.find("name");
    if (n != item.end() && n->is_string()) s += " (" + Quote(n->get<std::string>()) + ")";
  }
  return s;
}

AnimatorParameter ReadParameter(const json& j, const std::string& where) {
  ExpectObject(j, where, {"name", "type", "default"});
  AnimatorParameter p;
  p.name = ReadString(j, "name", where, true);
  const std::string type = ReadString(j, "type", where, true);
  const json* def = Member(j, "default");
  if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
    if (def) Fail(where, "a trigger has no default");
  } else if (type == "bool") {
    p.type = AnimatorParameterType::Bool;
    if (def && !def->is_boolean()) Fail(where, "the default of a bool must be true or false");
    p.defaultBool = def && def->get<bool>();
  } else if (type == "int") {
    p.type = AnimatorParameterType::Int;
    if (def && !def->is_number_integer()) Fail(where, "the default of an int must be a whole number");
    p.defaultInt = def ? def->get<int>() : 0;
  } else if (type == "float") {
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = def ? ReadFloat(*def, where + ".default") : 0.0f;
  } else {
    Fail(where, "unknown parameter type " + Quote(type) + " (expected trigger, bool, int or float)");
  }
  return p;
}

void AddCurves(const json& j, const std::string& where, std::vector<CurveBinding>& out) {
  ExpectObject(j, where, {"path", "property", "keys", "interpolation"});
  static const std::map<std::string, AnimatedProperty, std::less<>> kProps = {
      {"localPosition.x", AnimatedProperty::LocalPositionX},
      {"localPosition.y", AnimatedProperty::LocalPositionY},
      {"localPosition.z", AnimatedProperty::LocalPositionZ},
      {"localEulerAngles.x", AnimatedProperty::LocalEulerX},
      {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
      {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
      {"localScale.x", AnimatedProperty::LocalScaleX},
      {"localScale.y", AnimatedProperty::LocalScaleY},
      {"localScale.z", AnimatedProperty::LocalScaleZ},
      {"active", AnimatedProperty::Active},
  };
  const std::string path = ReadString(j, "path", where, false);
  const std::string property = ReadString(j, "property", where, true);
  std::vector<AnimatedProperty> props;
  if (property == "localScale") {
    props = {AnimatedProperty::LocalScaleX, AnimatedProperty::LocalScaleY, AnimatedProperty::LocalScaleZ};
  } else if (auto it = kProps.find(property); it != kProps.end()) {
    props = {it->second};
  } else {
    Fail(where, "unknown property " + Quote(property) +
                    " (expected localPosition.x|y|z, localEulerAngles.x|y|z, localScale[.x|y|z] or active)");
  }
  const bool isActive = props.front() == AnimatedProperty::Active;
  const std::string interp = ReadString(j, "interpolation", where, false, isActive ? "step" : "linear");
  AnimationCurve::Interpolation mode;
  if (interp == "linear") {
    mode = AnimationCurve::Interpolation::Linear;
  } else if (interp == "smooth") {
    mode = AnimationCurve::Interpolation::Smooth;
  } else if (interp == "step") {
    mode = AnimationCurve::Interpolation::Step;
  } else {
    Fail(where, "unknown interpolation " + Quote(interp) + " (expected linear, smooth or step)");
  }

  const json& keys = ReadArray(j, "keys", where, true);
  std::vector<std::pair<float, float>> points;
  // Slopes given on a key override the interpolation's choice for that key.
  std::vector<std::pair<const json*, const json*>> slopes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const json& k = keys[i];
    const std::string kw = where + ".keys[" + std::to_string(i) + "]";
    if (k.is_array()) {
      if (k.size() != 2) Fail(kw, "a key is [time, value]");
      points.emplace_back(ReadFloat(k[0], kw), ReadFloat(k[1], kw));
      slopes.emplace_back(nullptr, nullptr);
    } else if (k.is_object()) {
      ExpectObject(k, kw, {"time", "value", "in", "out"});
      points.emplace_back(ReadFloat(k, "time", kw, true), ReadFloat(k, "value", kw, true));
      slopes.emplace_back(Member(k, "in"), Member(k, "out"));
    } else {
      Fail(kw, "a key is [time, value] or {\"time\", \"value\", \"in\", \"out\"}");
    }
  }
  AnimationCurve curve = AnimationCurve::FromPoints(points, mode);
  std::vector<Keyframe> frames = curve.keys();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string kw = where + ".keys[" + std::to_string(i) + "]";
    if (slopes[i].first) frames[i].inTangent = ReadFloat(*slopes[i].first, kw + ".in");
    if (slopes[i].second) frames[i].outTangent = ReadFloat(*slopes[i].second, kw + ".out");
  }
  for (AnimatedProperty p : props) out.push_back({path, p, AnimationCurve(frames)});
}

Arg ReadArgument(const json& v, const std::string& where) {
  if (v.is_boolean()) return Arg{v.get<bool>()};
  if (v.is_number_integer()) return Arg{v.get<int>()};
  if (v.is_number()) return Arg{ReadFloat(v, where)};
  if (v.is_string()) return Arg{v.get<std::string>()};
  Fail(where, "an event argument is a bool, a number or a string");
}

AnimationClip ReadClip(const json& j, const std::string& where) {
  ExpectObject(j, where, {"name", "length", "loop", "next", "curves", "events"});
  AnimationClip c;
  c.name = ReadString(j, "name", where, true);
  c.length = ReadFloat(j, "length", where, true);
  c.loop = ReadBool(j, "loop", where, false);
  c.next = ReadString(j, "next", where, false);
  const json& curves = ReadArray(j, "curves", where, false);
  for (std::size_t i = 0; i < curves.size(); ++i)
    AddCurves(curves[i], Item(where, "curves", i, curves[i]), c.curves);
  const json& events = ReadArray(j, "events", where, false);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string ew = Item(where, "events", i, events[i]);
    ExpectObject(events[i], ew, {"time", "operation", "argument"});
    AnimationEvent e;
    e.time = ReadFloat(events[i], "time", ew, true);
    e.operation = ReadString(events[i], "operation", ew, true);
    if (const json* a = Member(events[i], "argument")) e.argument = ReadArgument(*a, ew + ".argument");
    c.events.push_back(std::move(e));
  }
  return c;
}

// Conditions are checked against the parameters here, where the JSON form is known.
AnimatorCondition ReadCondition(const json& j, const std::string& where, const AnimatorController& ctl) {
  ExpectObject(j, where, {"parameter", "op", "value"});
  AnimatorCondition c;
  c.parameter = ReadString(j, "parameter", where, true);
  int pi = ctl.FindParameter(c.parameter);
  if (pi < 0) Fail(where, "no parameter " + Quote(c.parameter));
  const AnimatorParameter& p = ctl.parameters[static_cast<std::size_t>(pi)];
  const std::string op = ReadString(j, "op", where, false, "==");
  const json* value = Member(j, "value");
  using Mode = AnimatorCondition::Mode;
  switch (p.type) {
    case AnimatorParameterType::Trigger:
      if (value || Member(j, "op")) Fail(where, "a trigger condition takes no op or value");
      c.mode = Mode::If;
      break;
    case AnimatorParameterType::Bool: {
      if (!value || !value->is_boolean()) Fail(where, "a bool condition needs \"value\": true or false");
      if (op != "==" && op != "!=") Fail(where, "a bool condition's op is == or !=");
      bool want = value->get<bool>() == (op == "==");
      c.mode = want ? Mode::If : Mode::IfNot;
      break;
    }
    case AnimatorParameterType::Int:
      if (!value || !value->is_number_integer()) Fail(where, "an int condition needs a whole \"value\"");
      c.threshold = static_cast<float>(value->get<int>());
      if (op == "==") {
        c.mode = Mode::Equals;
      } else if (op == "!=") {
        c.mode = Mode::NotEqual;
      } else if (op == ">") {
        c.mode = Mode::Greater;
      } else if (op == "<") {
        c.mode = Mode::Less;
      } else {
        Fail(where, "unknown op " + Quote(op) + " (expected ==, !=, > or <)");
      }
      break;
    case AnimatorParameterType::Float:
      if (!value) Fail(where, "a float condition needs a \"value\"");
      c.threshold = ReadFloat(*value, where + ".value");
      if (op == ">") {
        c.mode = Mode::Greater;
      } else if (op == "<") {
        c.mode = Mode::Less;
      } else {
        Fail(where, "a float condition's op is > or <");
      }
      break;
  }
  return c;
}

std::shared_ptr<const AnimatorController> Parse(const json& data, std::string fallbackName) {
  ExpectObject(data, "", {"name", "parameters", "defaultState", "clips", "transitions"});
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = ReadString(data, "name", "", false, std::move(fallbackName));
  const json& params = ReadArray(data, "parameters", "", false);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string where = Item("", "parameters", i, params[i]);
    AnimatorParameter p = ReadParameter(params[i], where);
    if (ctl->FindParameter(p.name) >= 0) Fail(where, "parameter " + Quote(p.name) + " is declared twice");
    ctl->parameters.push_back(std::move(p));
  }
  const json& clips = ReadArray(data, "clips", "", true);
  for (std::size_t i = 0; i < clips.size(); ++i)
    ctl->clips.push_back(ReadClip(clips[i], Item("", "clips", i, clips[i])));
  ctl->defaultState = ReadString(data, "defaultState", "", false);
  const json& transitions = ReadArray(data, "transitions", "", false);
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const std::string tw = Item("", "transitions", i, transitions[i]);
    ExpectObject(transitions[i], tw, {"from", "to", "conditions"});
    AnimatorTransition t;
    t.from = ReadString(transitions[i], "from", tw, false, AnimatorTransition::kAnyState);
    t.to = ReadString(transitions[i], "to", tw, true);
    const json& conds = ReadArray(transitions[i], "conditions", tw, true);
    for (std::size_t k = 0; k < conds.size(); ++k) {
      t.conditions.push_back(ReadCondition(conds[k], tw + ".conditions[" + std::to_string(k) + "]", *ctl));
    }
    ctl->transitions.push_back(std::move(t));
  }
  if (std::string problem = ctl->Validate(); !problem.empty()) throw ParseError(problem);
  return ctl;
}

std::shared_ptr<const AnimatorController> Failed(const std::string& message, std::string* error) {
  Log::Error("Animator controller: " + message);
  if (error) *error = message;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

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
  seen.clear();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const AnimationClip& c = clips[i];
    const std::string where = "clips[" + std::to_string(i) + "] (" + Quote(c.name) + ")";
    if (c.name.empty()) return "clips[" + std::to_string(i) + "]: a clip needs a name";
    if (!seen.insert(c.name).second) return where + ": clip name used twice (states are named by their clip)";
    if (!(c.length > 0.0f) || !std::isfinite(c.length)) return where + ": the length must be above 0 seconds";
    if (!c.next.empty()) {
      if (c.loop) return where + ": a looping clip never ends, so it cannot have a next state";
      if (FindClip(c.next) < 0) return where + ": next state " + Quote(c.next) + " does not exist";
    }
    for (std::size_t k = 0; k < c.curves.size(); ++k) {
      const auto& keys = c.curves[k].curve.keys();
      const std::string cw = where + ".curves[" + std::to_string(k) + "]";
      if (keys.empty()) return cw + ": a curve needs at least one key";
      for (std::size_t n = 0; n < keys.size(); ++n) {
        if (keys[n].time < -kTimeSlack || keys[n].time > c.length + kTimeSlack) {
          return cw + ": key time " + std::to_string(keys[n].time) + " is outside the clip (0 to " +
                 std::to_string(c.length) + ")";
        }
        if (n > 0 && !(keys[n].time > keys[n - 1].time)) return cw + ": key times must increase";
      }
    }
    for (std::size_t k = 0; k < c.events.size(); ++k) {
      const AnimationEvent& e = c.events[k];
      const std::string ew = where + ".events[" + std::to_string(k) + "]";
      if (e.operation.empty()) return ew + ": an event needs an operation";
      if (e.time < 0.0f || e.time > c.length + kTimeSlack) return ew + ": the time is outside the clip";
    }
  }
  if (DefaultStateIndex() < 0) return "default state " + Quote(defaultState) + " does not exist";
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const std::string where = "transitions[" + std::to_string(i) + "]";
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

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const json& data, std::string* error) {
  try {
    return Parse(data, "");
  } catch (const ParseError& e) {
    return Failed(e.what(), error);
  } catch (const json::exception& e) {
    return Failed(e.what(), error);
  }
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJsonFile(const std::string& path,
                                                                           std::string* error) {
  std::ifstream in(path);
  if (!in) return Failed(path + ": cannot be read", error);
  json data;
  try {
    data = json::parse(in);
  } catch (const json::exception& e) {
    return Failed(path + ": not valid JSON: " + e.what(), error);
  }
  try {
    return Parse(data, std::filesystem::path(path).stem().string());
  } catch (const ParseError& e) {
    return Failed(path + ": " + e.what(), error);
  } catch (const json::exception& e) {
    return Failed(path + ": " + e.what(), error);
  }
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadShared(const std::string& path,
                                                                         std::string* error) {
  static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto loaded = FromJsonFile(path, error);
  if (loaded) cache.emplace(path, loaded);
  return loaded;
}

}  // namespace engine
