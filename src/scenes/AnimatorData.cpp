/*
 * Reads animator controllers from JSON text, from one file or from a whole folder, and gives back
 * either a complete result or the problems found. Reader goes through the data in the order of its
 * references: parameters, clips, default state, transitions, so that names can be checked against
 * what was read before. With an error list, problems gather there while reading goes on, so one
 * pass can report several mistakes, and a list that is not empty at the end means no controller.
 * The folder loader runs the file loader on one file after another.
 */
#include "scenes/AnimatorData.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace scenes {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationEvent;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::AnimatorParameter;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;
using engine::CurveBinding;
using nlohmann::json;

// Key and event times within this of a clip's length count as on it.
constexpr float kTimeSlack = 1e-4f;
// The largest size_t, passed as the maximum count of a list, so there is no practical upper limit.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// A stream drops trailing zeros, so messages say 0.5 where std::to_string would say 0.500000.
std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// "\"A\", \"B\"": the names a field may take, for messages.
std::string Names(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "\"" : ", \"") + Printable(n) + "\"";
  return out.empty() ? "none" : out;
}

// An optional list field: empty when absent or wrong (the problem is noted).
const json& OptionalArray(ObjectReader& r, std::string_view key, std::size_t minCount = 0) {
  // Static because a reference to it is returned, which must stay valid after the call.
  static const json empty = json::array();
  if (!r.Has(key)) return empty;
  return r.Array(key, minCount, kAny);
}

// Maps each property name a curve may use to the engine properties it drives. "localScale" stands
// for three of them, so one such curve in the file becomes three bindings with the same keys. An
// entry must list at least one property, because ReadCurve looks at the first.
const std::vector<std::pair<std::string, std::vector<AnimatedProperty>>>& Properties() {
  using P = AnimatedProperty;
  static const std::vector<std::pair<std::string, std::vector<AnimatedProperty>>> props = {
      {"localPosition.x", {P::LocalPositionX}},
      {"localPosition.y", {P::LocalPositionY}},
      {"localPosition.z", {P::LocalPositionZ}},
      {"localEulerAngles.x", {P::LocalEulerX}},
      {"localEulerAngles.y", {P::LocalEulerY}},
      {"localEulerAngles.z", {P::LocalEulerZ}},
      {"localScale.x", {P::LocalScaleX}},
      {"localScale.y", {P::LocalScaleY}},
      {"localScale.z", {P::LocalScaleZ}},
      {"localScale", {P::LocalScaleX, P::LocalScaleY, P::LocalScaleZ}},
      {"active", {P::Active}},
  };
  return props;
}

// Serves a single file: the clip names and untyped parameters it collects belong to one Read call.
// It holds the source name by reference, so that string must outlive the Reader.
class Reader {
 public:
  Reader(const std::string& source, DataErrors* errors) : m_Source(source), m_Errors(errors) {}

  AnimatorPtr Read(const json& data) {
    ObjectReader r(data, m_Source, "", m_Errors);
    auto ctl = std::make_shared<AnimatorController>();
    // Without a "name" the controller takes the file name less folder and extension:
    // "anim/truck.json" gives "truck".
    ctl->name = r.String("name", std::filesystem::path(m_Source).stem().string());

    const json& params = OptionalArray(r, "parameters");
    for (std::size_t i = 0; i < params.size(); ++i) {
      ObjectReader p(params[i], m_Source, ElementPath(r.FieldPath("parameters"), i), m_Errors);
      ReadParameter(p, *ctl);
    }

    const json& clips = r.Array("clips", 1, kAny);
    std::vector<ObjectReader> clipReaders;  // kept to check "next" once every clip is known
    clipReaders.reserve(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
      clipReaders.emplace_back(clips[i], m_Source, ElementPath(r.FieldPath("clips"), i), m_Errors);
      ReadClip(clipReaders.back(), *ctl);
    }
    for (std::size_t i = 0; i < clipReaders.size(); ++i) {
      ObjectReader& c = clipReaders[i];
      // ReadClip appends one clip for each reader, even when the clip has problems, so index i
      // means the same clip in both lists.
      const AnimationClip& clip = ctl->clips[i];
      if (!clip.next.empty()) {
        if (clip.loop) {
          c.ProblemField("next", "a looping clip never ends, so it has no next state");
        } else if (ctl->FindClip(clip.next) < 0) {
          c.Problem("next", "the name of a clip (" + Names(m_ClipNames) + ")");
        }
      }
      c.Finish("a clip");
    }

    ctl->defaultState = r.String("defaultState", "");
    // When the clip list itself failed, a name missing from it proves nothing, so the check is
    // skipped and does not add a misleading second problem. The transitions below get the same
    // condition as clipsKnown.
    if (!ctl->defaultState.empty() && !r.Failed("clips") && ctl->FindClip(ctl->defaultState) < 0) {
      r.Problem("defaultState", "the name of a clip (" + Names(m_ClipNames) + ")");
    }

    const json& transitions = OptionalArray(r, "transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      ObjectReader t(transitions[i], m_Source, ElementPath(r.FieldPath("transitions"), i), m_Errors);
      ReadTransition(t, *ctl, !r.Failed("clips"));
    }
    r.Finish("an animator controller");

    // One recorded problem refuses the whole controller, so a partly filled one is dropped here
    // before Validate could look at it.
    if (m_Errors && !m_Errors->empty()) return nullptr;
    // What the engine checks of a controller built in code holds for every file read above.
    if (std::string problem = ctl->Validate(); !problem.empty()) FailAt(m_Source, "", problem);
    return ctl;
  }

 private:
  // Reads one parameter and adds it to the controller if its name and type are usable. The
  // conditions look parameters up there, so this has to run before any transition is read.
  void ReadParameter(ObjectReader& r, AnimatorController& ctl) {
    AnimatorParameter p;
    p.name = r.String("name");
    if (!p.name.empty()) {
      if (ctl.FindParameter(p.name) >= 0) {
        r.ProblemField("name", "the parameter \"" + Printable(p.name) + "\" is declared twice");
      }
    }
    // The type decides how "default" is read: true or false for a bool, a whole number for an int,
    // nothing for a trigger. The last branch takes float and also whatever comes back for an
    // unknown type, a case that the check of Failed("type") sorts out afterwards.
    const std::string type = r.Choice("type", {"trigger", "bool", "int", "float"});
    if (type == "trigger") {
      p.type = AnimatorParameterType::Trigger;
      if (r.Has("default")) r.ProblemField("default", "a trigger takes no default");
    } else if (type == "bool") {
      p.type = AnimatorParameterType::Bool;
      p.defaultBool = r.Bool("default", false);
    } else if (type == "int") {
      p.type = AnimatorParameterType::Int;
      p.defaultInt = r.Integer("default", 0, NumberRange{});
    } else {
      p.type = AnimatorParameterType::Float;
      p.defaultFloat = r.Number("default", 0.0f, NumberRange{});
    }
    r.Finish("a parameter");
    // A parameter of a wrong type is left out, and the conditions naming it are not checked (their
    // op and value depend on the type); the file is refused either way.
    if (r.Failed("type")) {
      m_Untyped.insert(p.name);
    } else if (!r.Failed("name")) {
      ctl.parameters.push_back(std::move(p));
    }
  }

  void ReadClip(ObjectReader& r, AnimatorController& ctl) {
    AnimationClip c;
    c.name = r.String("name");
    if (!c.name.empty()) {
      if (ctl.FindClip(c.name) >= 0) {
        r.ProblemField(
            "name", "the clip \"" + Printable(c.name) + "\" is given twice (states are named by their clip)");
      } else {
        // Recorded on first use only, so the messages that offer clip names list each of them
        // once.
        m_ClipNames.push_back(c.name);
      }
    }
    c.length = r.Number("length", NumberRange::Above(0.0));
    // Without a usable length the time checks of this clip's curves and events are turned off, so
    // one mistake does not raise a false problem at each key.
    const bool knownLength = !r.Failed("length");
    c.loop = r.Bool("loop", false);
    c.next = r.String("next", "");

    const json& curves = OptionalArray(r, "curves");
    for (std::size_t i = 0; i < curves.size(); ++i) {
      ObjectReader cr(curves[i], m_Source, ElementPath(r.FieldPath("curves"), i), m_Errors);
      ReadCurve(cr, c.length, knownLength, c.curves);
    }
    const json& events = OptionalArray(r, "events");
    for (std::size_t i = 0; i < events.size(); ++i) {
      ObjectReader er(events[i], m_Source, ElementPath(r.FieldPath("events"), i), m_Errors);
      ReadEvent(er, c.length, knownLength, c.events);
    }
    // Finished by the caller, after "next" is checked.
    ctl.clips.push_back(std::move(c));
  }

  // A time of the clip, from 0 to its length; "" when it is one, else what was expected.
  static std::string TimeProblem(float t, float length) {
    // With a length of 2, a time of 2.00005 still passes and 2.001 is a problem, so small rounding
    // in the file does no harm.
    if (t < -kTimeSlack || t > length + kTimeSlack) {
      return "expected a time from 0 to " + Number(length) + " (the clip's length), got " + Number(t);
    }
    return {};
  }

  // Reads one curve and appends a binding for each property it drives, or none at all if a key has
  // a problem. Keys come as [time, value] pairs or as objects that may also give slopes, and both
  // forms may be mixed in one curve.
  void ReadCurve(ObjectReader& r, float length, bool knownLength, std::vector<CurveBinding>& out) {
    // Stays empty when "path" is absent, which means the animator's own object.
    std::string path;
    if (const json* p = r.Find("path")) {
      if (p->is_string()) {
        path = p->get<std::string>();
      } else {
        r.Problem("path", "a child path in quotes (\"\" for the animator's own object)");
      }
    }
    std::vector<std::string> names;
    for (const auto& [name, props] : Properties()) names.push_back(name);
    const std::string property = r.Choice("property", names);
    std::vector<AnimatedProperty> props;
    for (const auto& [name, p] : Properties()) {
      if (name == property) props = p;
    }
    const bool isActive = props.front() == AnimatedProperty::Active;
    // An on/off value has nothing in between, so an "active" curve steps unless the file says
    // otherwise, while the other properties default to straight lines.
    const std::string interp =
        r.Choice("interpolation", isActive ? "step" : "linear", {"linear", "smooth", "step"});
    const AnimationCurve::Interpolation mode = interp == "smooth" ? AnimationCurve::Interpolation::Smooth
                                               : interp == "step" ? AnimationCurve::Interpolation::Step
                                                                  : AnimationCurve::Interpolation::Linear;

    const json& keys = r.Array("keys", 1, kAny);
    const std::string keysPath = r.FieldPath("keys");
    std::vector<std::pair<float, float>> points;
    std::vector<std::pair<std::optional<float>, std::optional<float>>> slopes;  // given on a key
    bool keysOk = !r.Failed("keys");
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const json& k = keys[i];
      const std::string kp = ElementPath(keysPath, i);
      // The number of problems before this key is compared with the number after it, which shows
      // whether any of its fields failed.
      const std::size_t before = m_Errors ? m_Errors->size() : 0;
      float time = 0.0f, value = 0.0f;
      std::optional<float> in, outSlope;
      bool timeOk = true;
      if (k.is_array() && k.size() == 2) {
        time = NumberAt(k[0], m_Source, ElementPath(kp, 0), NumberRange{}, m_Errors);
        value = NumberAt(k[1], m_Source, ElementPath(kp, 1), NumberRange{}, m_Errors);
        // The count covers both numbers of the pair, so a bad value also skips the time check. The
        // object form can ask about "time" alone.
        timeOk = m_Errors ? m_Errors->size() == before : true;
      } else if (k.is_object()) {
        ObjectReader kr(k, m_Source, kp, m_Errors);
        time = kr.Number("time", NumberRange{});
        timeOk = !kr.Failed("time");
        value = kr.Number("value", NumberRange{});
        if (kr.Has("in")) in = kr.Number("in", NumberRange{});
        if (kr.Has("out")) outSlope = kr.Number("out", NumberRange{});
        kr.Finish("a key");
      } else {
        ReportAt(m_Errors, m_Source, kp,
                 "expected a key [time, value] or {\"time\", \"value\", \"in\", \"out\"}, got " +
                     DescribeValue(k));
        keysOk = false;
        continue;
      }
      if (m_Errors && m_Errors->size() != before) keysOk = false;
      if (timeOk && knownLength) {
        const std::string timePath = k.is_array() ? ElementPath(kp, 0) : kp + ".time";
        // A key must lie within the clip and strictly after the last stored key: times 0, 1, 1 are
        // refused at the third key. Both checks need a known length. The problem is reported at
        // the time itself, which is element 0 of a pair or the "time" field of an object.
        if (std::string problem = TimeProblem(time, length); !problem.empty()) {
          ReportAt(m_Errors, m_Source, timePath, problem);
          keysOk = false;
        } else if (!points.empty() && !(time > points.back().first)) {
          ReportAt(m_Errors, m_Source, timePath,
                   "expected a time after the key before (" + Number(points.back().first) + "), got " +
                       Number(time));
          keysOk = false;
        }
      }
      // Points and slopes grow together, and a key of neither form skips both, so index i means
      // the same key in the two lists.
      points.emplace_back(time, value);
      slopes.emplace_back(in, outSlope);
    }
    r.Finish("a curve");
    if (!keysOk || props.empty()) return;
    std::vector<engine::Keyframe> frames = AnimationCurve::FromPoints(points, mode).keys();
    // A slope given on a key replaces the tangent that FromPoints chose, one side at a time: a key
    // with only "out" keeps its computed inTangent.
    for (std::size_t i = 0; i < frames.size() && i < slopes.size(); ++i) {
      if (slopes[i].first) frames[i].inTangent = *slopes[i].first;
      if (slopes[i].second) frames[i].outTangent = *slopes[i].second;
    }
    for (AnimatedProperty p : props) out.push_back({path, p, AnimationCurve(frames)});
  }

  // Reads one event and appends it even when it has a problem, since the recorded problem refuses
  // the file at the end of Read anyway.
  void ReadEvent(ObjectReader& r, float length, bool knownLength, std::vector<AnimationEvent>& out) {
    AnimationEvent e;
    e.time = r.Number("time", NumberRange::AtLeast(0.0));
    if (!r.Failed("time") && knownLength) {
      if (std::string problem = TimeProblem(e.time, length); !problem.empty())
        r.ProblemField("time", problem);
    }
    e.operation = r.String("operation");
    if (const json* a = r.Find("argument")) {
      // The order of these tests matters. A whole number also counts as a number, so the integer
      // test comes first: 3 becomes an int, while 3.5 and 3.0 fall through to float. A number
      // outside the range matches neither branch and ends up as a problem.
      if (a->is_boolean()) {
        e.argument = engine::Arg{a->get<bool>()};
      } else if (a->is_number_integer() && NumberRange{}.Contains(a->get<double>())) {
        e.argument = engine::Arg{a->get<int>()};
      } else if (a->is_number() && NumberRange{}.Contains(a->get<double>())) {
        e.argument = engine::Arg{a->get<float>()};
      } else if (a->is_string()) {
        e.argument = engine::Arg{a->get<std::string>()};
      } else {
        r.Problem("argument", "true or false, a number or a text in quotes");
      }
    }
    r.Finish("an event");
    out.push_back(std::move(e));
  }

  // Reads one transition, whose conditions are resolved against the parameters already in ctl.
  void ReadTransition(ObjectReader& r, AnimatorController& ctl, bool clipsKnown) {
    AnimatorTransition t;
    // An absent "from" lets the transition start in any state.
    t.from = r.String("from", AnimatorTransition::kAnyState);
    if (clipsKnown && !r.Failed("from") && t.from != AnimatorTransition::kAnyState &&
        ctl.FindClip(t.from) < 0) {
      r.Problem("from", "\"*\" (any state) or the name of a clip (" + Names(m_ClipNames) + ")");
    }
    t.to = r.String("to");
    if (clipsKnown && !r.Failed("to") && ctl.FindClip(t.to) < 0) {
      r.Problem("to", "the name of a clip (" + Names(m_ClipNames) + ")");
    }
    const json& conditions = r.Array("conditions", 1, kAny);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
      ObjectReader c(conditions[i], m_Source, ElementPath(r.FieldPath("conditions"), i), m_Errors);
      t.conditions.push_back(ReadCondition(c, ctl));
    }
    r.Finish("a transition");
    ctl.transitions.push_back(std::move(t));
  }

  // Turns one condition into an engine mode and threshold, with the operators allowed by the
  // parameter's type. An unknown parameter is a problem, unless m_Untyped holds it: its
  // declaration was already reported then, and a second message here would only hide the cause.
  AnimatorCondition ReadCondition(ObjectReader& r, const AnimatorController& ctl) {
    using Mode = AnimatorCondition::Mode;
    AnimatorCondition c;
    c.parameter = r.String("parameter");
    const int pi = c.parameter.empty() ? -1 : ctl.FindParameter(c.parameter);
    if (pi < 0) {
      if (!r.Failed("parameter") && !m_Untyped.contains(c.parameter)) {
        std::vector<std::string> names;
        for (const AnimatorParameter& p : ctl.parameters) names.push_back(p.name);
        r.Problem("parameter", "the name of a parameter (" + Names(names) + ")");
      }
      r.AcceptRest();  // its op and value cannot be checked without its type
      return c;
    }
    switch (ctl.parameters[static_cast<std::size_t>(pi)].type) {
      case AnimatorParameterType::Trigger:
        for (const char* key : {"op", "value"}) {
          if (r.Has(key)) r.ProblemField(key, "a trigger condition takes no op or value");
        }
        c.mode = Mode::If;
        break;
      case AnimatorParameterType::Bool: {
        // The operator may be left out and then means "==", but the value must be given.
        const std::string op = r.Choice("op", "==", {"==", "!="});
        bool value = true;
        if (!r.Has("value")) {
          r.Problem("value", "true or false");
        } else {
          value = r.Bool("value", true);
        }
        // Operator and value fold into one mode: "== true" and "!= false" give If, "== false" and
        // "!= true" give IfNot.
        c.mode = value == (op == "==") ? Mode::If : Mode::IfNot;
        break;
      }
      case AnimatorParameterType::Int: {
        const std::string op = r.Choice("op", "==", {"==", "!=", ">", "<"});
        // Int and float conditions share one float threshold, hence the cast.
        c.threshold = static_cast<float>(r.Integer("value", NumberRange{}));
        c.mode = op == "!="  ? Mode::NotEqual
                 : op == ">" ? Mode::Greater
                 : op == "<" ? Mode::Less
                             : Mode::Equals;
        break;
      }
      case AnimatorParameterType::Float: {
        // A float is never exactly equal to anything: no "==" or "!=".
        const std::string op = r.Choice("op", {">", "<"});
        c.threshold = r.Number("value", NumberRange{});
        c.mode = op == "<" ? Mode::Less : Mode::Greater;
        break;
      }
    }
    r.Finish("a condition");
    return c;
  }

  const std::string& m_Source;
  // May be null, so the code here tests it before asking for its size.
  DataErrors* m_Errors;
  std::vector<std::string> m_ClipNames;
  std::set<std::string, std::less<>> m_Untyped;  // parameters of a wrong type
};

}  // namespace

// Guarded supplies the error list, which the strict parser and the Reader share, so problems of
// syntax and of content come back the same way.
Loaded<AnimatorPtr> ParseAnimator(std::string_view text, const std::string& source) {
  return Guarded(
      [&](DataErrors* errors) { return Reader(source, errors).Read(ParseStrict(text, source, errors)); });
}

// The path doubles as the source name, so it appears in messages and gives the default controller
// name.
Loaded<AnimatorPtr> LoadAnimatorFile(const std::string& path) {
  return Guarded([&](DataErrors* errors) { return Reader(path, errors).Read(ReadFileStrict(path, errors)); });
}

// Loads the .json files directly in the folder, without its subfolders, and files each controller
// under its file stem, whatever "name" it has inside. The result is all or nothing: the first file
// that fails ends the load, and its errors alone are returned.
Loaded<Animators> LoadAnimatorFolder(const std::string& folder,
                                     std::initializer_list<std::string_view> required) {
  Loaded<Animators> out;
  std::vector<std::filesystem::path> files;
  // With an error code, a folder that cannot be opened does not throw: the loop runs zero times
  // and the check after it returns the message.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) {
    out.error = folder + ": cannot read the folder (" + ec.message() + ")";
    out.errors = {out.error};
    return out;
  }
  // A directory is listed in no fixed order; sorting makes the load order, and so which failure is
  // met first, repeatable.
  std::sort(files.begin(), files.end());
  // A required controller that is not there is reported as the file that cannot be opened.
  std::vector<std::filesystem::path> missing;
  for (std::string_view name : required) {
    const std::filesystem::path file = std::filesystem::path(folder) / (std::string(name) + ".json");
    // The iterator builds its paths as folder / file name too, so equal files compare equal here.
    if (std::find(files.begin(), files.end(), file) == files.end()) missing.push_back(file);
  }
  // Put in front, so a missing file ends the load before time is spent on the others.
  files.insert(files.begin(), missing.begin(), missing.end());
  Animators animators;
  for (const auto& file : files) {
    Loaded<AnimatorPtr> one = LoadAnimatorFile(file.string());
    if (!one) {
      out.error = one.error;
      out.errors = one.errors;
      return out;
    }
    animators.emplace(file.stem().string(), std::move(*one.value));
  }
  out.value = std::move(animators);
  return out;
}

}  // namespace scenes
