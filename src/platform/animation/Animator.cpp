/*
 * Plays one clip of a controller at a time as a small state machine. Setters store parameters, and
 * the next Advance turns them into at most one transition, moves the clip time, writes the pose
 * and then fires the events passed. Names are resolved to indexes when a controller is set, and
 * paths to transforms at the first Advance after that. Activations and events run foreign code
 * that may change this animator in mid-step, so m_Epoch grows with each state entry or controller
 * change, and a step stops when it sees a new value.
 */
#include "animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {

namespace {
// Clip times within this of an end or an event count as reached (frame times are floats).
constexpr double kTimeEpsilon = 1e-6;
// A frame longer than this many passes of a looping clip skips the passes in between.
constexpr int kMaxPasses = 64;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
  }
  return "?";
}

// X, Y and Z become 0, 1 and 2 for indexing a vector. Active also lands on 2, but its axis is not
// read.
int Axis(AnimatedProperty p) {
  switch (p) {
    case AnimatedProperty::LocalPositionX:
    case AnimatedProperty::LocalEulerX:
    case AnimatedProperty::LocalScaleX: return 0;
    case AnimatedProperty::LocalPositionY:
    case AnimatedProperty::LocalEulerY:
    case AnimatedProperty::LocalScaleY: return 1;
    default: return 2;
  }
}

// The order matters: Bind stores the group as a number, and WritePose switches on 0, 1, 2 and the
// rest.
enum class Group { Position, Euler, Scale, Active };
Group GroupOf(AnimatedProperty p) {
  switch (p) {
    case AnimatedProperty::LocalPositionX:
    case AnimatedProperty::LocalPositionY:
    case AnimatedProperty::LocalPositionZ: return Group::Position;
    case AnimatedProperty::LocalEulerX:
    case AnimatedProperty::LocalEulerY:
    case AnimatedProperty::LocalEulerZ: return Group::Euler;
    case AnimatedProperty::LocalScaleX:
    case AnimatedProperty::LocalScaleY:
    case AnimatedProperty::LocalScaleZ: return Group::Scale;
    case AnimatedProperty::Active: return Group::Active;
  }
  return Group::Position;
}
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
  // SetController may log through Describe, which must not ask for the game object before there is
  // one.
  m_Detached = true;  // not on an object yet
  SetController(std::move(controller));
  m_Detached = false;
}

std::string Animator::Describe() const {
  return m_Detached ? std::string("Animator") : "Animator on '" + gameObject().name() + "'";
}

void Animator::Awake() { world().System<AnimationSystem>().Register(*this); }

// Enabling restarts the default state from time 0. Parameter values and the bound rest values are
// kept, so a trigger set earlier can still fire.
void Animator::OnEnable() {
  if (m_Controller) Enter(m_Controller->DefaultStateIndex());
}

// Everything tied to the old controller is cleared first, so a null or rejected controller leaves
// an animator that Advance passes over. Parameter values start again from the new controller's
// defaults.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  m_Controller.reset();
  m_Values.clear();
  m_Transitions.clear();
  m_State = -1;
  m_Time = 0.0;
  m_Bound = false;
  // Tells an Advance that is under way, and has called into here through a callback, to stop.
  ++m_Epoch;
  if (!controller) return;
  // Validation comes before any name is resolved, because the indexes found below are used without
  // further checks.
  if (std::string problem = controller->Validate(); !problem.empty()) {
    Log::Error(Describe() + ": controller '" + controller->name + "' cannot be played: " + problem);
    return;
  }
  m_Controller = std::move(controller);
  for (const AnimatorParameter& p : m_Controller->parameters) {
    m_Values.push_back({p.defaultBool, p.defaultInt, p.defaultFloat});
  }
  for (const AnimatorTransition& t : m_Controller->transitions) {
    Transition r;
    // -1 stands for any state, which is why TakeTransition compares only a from of 0 or more.
    r.from = t.from == AnimatorTransition::kAnyState ? -1 : m_Controller->FindClip(t.from);
    r.to = m_Controller->FindClip(t.to);
    r.usesTrigger = false;
    for (const AnimatorCondition& c : t.conditions) {
      int p = m_Controller->FindParameter(c.parameter);
      // One entry per condition, in the same order, so TakeTransition can pair conditions[k] with
      // parameters[k].
      r.parameters.push_back(p);
      r.usesTrigger = r.usesTrigger || m_Controller->parameters[static_cast<std::size_t>(p)].type ==
                                           AnimatorParameterType::Trigger;
    }
    // Kept in step with the controller's list: the same index reads the conditions there and the
    // resolved numbers here.
    m_Transitions.push_back(std::move(r));
  }
  Enter(m_Controller->DefaultStateIndex());
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  // The set of keys outlives a controller change. Prefixes such as "play:" and "path:" keep a
  // state, a path and a parameter of the same name from silencing each other.
  if (m_Warned.insert(key).second) Log::Warning(message);
}

// Gives the parameter's index, or -1 with one warning when there is no controller, no such name or
// another type. Setters then change nothing, and getters answer false or 0.
int Animator::Lookup(std::string_view name, AnimatorParameterType type) const {
  if (!m_Controller) {
    WarnOnce("(no controller)",
             Describe() + " has no controller; parameter '" + std::string(name) + "' ignored.");
    return -1;
  }
  int i = m_Controller->FindParameter(name);
  if (i < 0) {
    WarnOnce(std::string(name), Describe() + ": controller '" + m_Controller->name + "' has no parameter '" +
                                    std::string(name) + "'.");
    return -1;
  }
  AnimatorParameterType actual = m_Controller->parameters[static_cast<std::size_t>(i)].type;
  if (actual != type) {
    WarnOnce(std::string(name), Describe() + ": parameter '" + std::string(name) + "' is a " +
                                    TypeName(actual) + ", not a " + TypeName(type) + ".");
    return -1;
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) {
  int i = Lookup(name, AnimatorParameterType::Trigger);
  if (i >= 0) {
    // The trigger stays set over frames until a transition that uses it is taken, ResetTrigger
    // clears it or the controller is set anew.
    m_Values[static_cast<std::size_t>(i)].b = true;
    // Each write counts, even of an equal value, and makes TakeTransition look at the transitions
    // again.
    ++m_Writes;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  int i = Lookup(name, AnimatorParameterType::Trigger);
  if (i >= 0) {
    m_Values[static_cast<std::size_t>(i)].b = false;
    ++m_Writes;
  }
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Lookup(name, AnimatorParameterType::Trigger);
  return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = Lookup(name, AnimatorParameterType::Bool);
  if (i >= 0) {
    m_Values[static_cast<std::size_t>(i)].b = value;
    ++m_Writes;
  }
}

bool Animator::GetBool(std::string_view name) const {
  int i = Lookup(name, AnimatorParameterType::Bool);
  return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
  int i = Lookup(name, AnimatorParameterType::Int);
  if (i >= 0) {
    m_Values[static_cast<std::size_t>(i)].i = value;
    ++m_Writes;
  }
}

int Animator::GetInteger(std::string_view name) const {
  int i = Lookup(name, AnimatorParameterType::Int);
  return i >= 0 ? m_Values[static_cast<std::size_t>(i)].i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  int i = Lookup(name, AnimatorParameterType::Float);
  if (i >= 0) {
    m_Values[static_cast<std::size_t>(i)].f = value;
    ++m_Writes;
  }
}

float Animator::GetFloat(std::string_view name) const {
  int i = Lookup(name, AnimatorParameterType::Float);
  return i >= 0 ? m_Values[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::SetSpeed(float speed) {
  // Written as a negated comparison so that NaN is caught as well as negative speeds.
  if (!(speed >= 0.0f)) {
    WarnOnce("(speed)",
             Describe() + ": speed " + std::to_string(speed) + " read as 0 (no reverse playback).");
    speed = 0.0f;
  }
  m_Speed = speed;
}

// ---------------------------------------------------------------------------------------------
// States

std::vector<AnimationClipInfo> Animator::clips() const {
  std::vector<AnimationClipInfo> out;
  if (!m_Controller) return out;
  out.reserve(m_Controller->clips.size());
  for (const AnimationClip& c : m_Controller->clips) out.push_back({c.name, c.length});
  return out;
}

const std::string& Animator::currentState() const {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string kNone;
  if (!m_Controller || m_State < 0) return kNone;
  return m_Controller->clips[static_cast<std::size_t>(m_State)].name;
}

// Enters the state at once, without looking at transitions, and restarts it when it is already
// playing. The pose follows with the next Advance.
void Animator::Play(std::string_view state) {
  if (!m_Controller) {
    WarnOnce("(no controller)", Describe() + " has no controller; cannot play '" + std::string(state) + "'.");
    return;
  }
  int i = m_Controller->FindClip(state);
  if (i < 0) {
    WarnOnce("play:" + std::string(state), Describe() + ": controller '" + m_Controller->name +
                                               "' has no state '" + std::string(state) + "'.");
    return;
  }
  Enter(i);
}

// Only drops the mark. The tables are rebuilt at the start of the next Advance, so a call from a
// callback leaves those of the running step intact. The rest values are then taken from the
// transforms as they stand at that time.
void Animator::Rebind() { m_Bound = false; }

void Animator::Enter(int state) {
  m_State = state;
  m_Time = 0.0;
  // Makes the next step include events at time 0, which a window open at its start would miss.
  m_Fresh = true;
  ++m_Epoch;
}

bool Animator::Holds(const AnimatorCondition& c, int parameter) const {
  const Value& v = m_Values[static_cast<std::size_t>(parameter)];
  const AnimatorParameterType type = m_Controller->parameters[static_cast<std::size_t>(parameter)].type;
  // Ints are compared as floats, exact up to 16777216 in size; larger ones may be rounded before
  // the comparison.
  const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
  switch (c.mode) {
    case AnimatorCondition::Mode::If: return v.b;
    case AnimatorCondition::Mode::IfNot: return !v.b;
    case AnimatorCondition::Mode::Equals: return x == c.threshold;
    case AnimatorCondition::Mode::NotEqual: return x != c.threshold;
    case AnimatorCondition::Mode::Greater: return x > c.threshold;
    case AnimatorCondition::Mode::Less: return x < c.threshold;
  }
  return false;
}

// Takes the first transition in list order that fits the state and whose conditions all hold; one
// without conditions holds at once. Advance calls this once per step, so a chain of transitions
// takes a frame for each link.
bool Animator::TakeTransition() {
  // Nothing fitted last time, and neither the state nor a parameter has been touched since, so the
  // answer is the same.
  if (m_IdleEpoch == m_Epoch && m_IdleWrites == m_Writes) return false;
  for (std::size_t i = 0; i < m_Transitions.size(); ++i) {
    const Transition& t = m_Transitions[i];
    if (t.from >= 0 && t.from != m_State) continue;
    // Going back into the current state restarts it, and only a trigger asks for that.
    if (t.to == m_State && !t.usesTrigger) continue;
    const auto& conditions = m_Controller->transitions[i].conditions;
    bool all = true;
    for (std::size_t k = 0; k < conditions.size() && all; ++k) all = Holds(conditions[k], t.parameters[k]);
    if (!all) continue;
    // Triggers are used up by the transition taken; bools and numbers keep their values. A trigger
    // of a transition that did not fire is left alone.
    for (int p : t.parameters) {
      if (m_Controller->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger) {
        m_Values[static_cast<std::size_t>(p)].b = false;
      }
    }
    Enter(t.to);
    return true;
  }
  m_IdleEpoch = m_Epoch;
  m_IdleWrites = m_Writes;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Pose

void Animator::Bind() {
  // Builds three tables over all clips together: targets (one per transform), channels (one per
  // transform and property) and, for each clip, which curve drives each channel. If one clip keys
  // only X of a child and another only Y, there is one target with two channels, and the curve
  // rows are {0, -1} and {-1, 0}.
  m_Bound = true;
  m_KeysActive = false;
  m_Targets.clear();
  m_Channels.clear();
  m_CurveOf.assign(m_Controller->clips.size(), {});
  std::vector<std::vector<int>> curveChannel(m_Controller->clips.size());
  for (std::size_t ci = 0; ci < m_Controller->clips.size(); ++ci) {
    const AnimationClip& clip = m_Controller->clips[ci];
    for (const CurveBinding& b : clip.curves) {
      Transform* t = b.path.empty() ? &transform() : transform().Find(b.path);
      if (!t) {
        WarnOnce("path:" + b.path, Describe() + ": clip '" + clip.name + "' animates '" + b.path +
                                       "', which is not below it; that curve is skipped.");
        // A placeholder keeps the later entries lined up with the clip's curve numbers.
        curveChannel[ci].push_back(-1);
        continue;
      }
      int ti = -1;
      for (std::size_t k = 0; k < m_Targets.size(); ++k) {
        if (m_Targets[k].transform.Get() == t) ti = static_cast<int>(k);
      }
      if (ti < 0) {
        ti = static_cast<int>(m_Targets.size());
        Target added;
        added.transform = Ref<Transform>(t);
        // Read once and kept as the base for each pose: angles read back from a rotation can come
        // out as a different triple for the same rotation.
        added.restEuler = t->localEulerAngles();
        m_Targets.push_back(std::move(added));
      }
      Target& target = m_Targets[static_cast<std::size_t>(ti)];
      int ch = -1;
      for (std::size_t k = 0; k < m_Channels.size(); ++k) {
        if (m_Channels[k].target == ti && m_Channels[k].property == b.property) ch = static_cast<int>(k);
      }
      if (ch < 0) {
        // The value the property has now, before this binding writes anything. Clips that do not
        // key the channel put it back to this.
        float rest = 0.0f;
        switch (GroupOf(b.property)) {
          case Group::Position: rest = t->localPosition()[Axis(b.property)]; break;
          case Group::Euler: rest = target.restEuler[Axis(b.property)]; break;
          case Group::Scale: rest = t->localScale()[Axis(b.property)]; break;
          case Group::Active: rest = t->gameObject().activeSelf() ? 1.0f : 0.0f; break;
        }
        ch = static_cast<int>(m_Channels.size());
        m_Channels.push_back({ti, b.property, rest, static_cast<std::uint8_t>(GroupOf(b.property)),
                              static_cast<std::uint8_t>(Axis(b.property))});
      }
      switch (GroupOf(b.property)) {
        case Group::Position: target.position = true; break;
        case Group::Euler: target.euler = true; break;
        case Group::Scale: target.scale = true; break;
        case Group::Active:
          target.active = true;
          m_KeysActive = true;
          break;
      }
      curveChannel[ci].push_back(ch);
    }
  }
  // A second pass, because the number of channels is known only after all clips have been read. If
  // a clip keys one channel twice, the later curve wins.
  for (std::size_t ci = 0; ci < m_Controller->clips.size(); ++ci) {
    m_CurveOf[ci].assign(m_Channels.size(), -1);
    for (std::size_t k = 0; k < curveChannel[ci].size(); ++k) {
      if (curveChannel[ci][k] >= 0)
        m_CurveOf[ci][static_cast<std::size_t>(curveChannel[ci][k])] = static_cast<int>(k);
    }
  }
}

void Animator::WritePose(int clipIndex, float time) {
  // A cosmetic animator in a world nobody sees: only its activations (if it keys any) are due.
  const bool posed = !m_Cosmetic || world().rendering();
  if (!posed && !m_KeysActive) return;
  const AnimationClip& clip = m_Controller->clips[static_cast<std::size_t>(clipIndex)];
  const std::vector<int>& curveOf = m_CurveOf[static_cast<std::size_t>(clipIndex)];
  if (m_Poses.size() != m_Targets.size()) m_Poses.resize(m_Targets.size());
  // Each target starts from its present values in the groups it has animated; the channels then
  // overwrite what they key (their rest value where this clip does not key them).
  for (std::size_t i = 0; i < m_Targets.size(); ++i) {
    Target& target = m_Targets[i];
    // Looked up once per pose and used by the loops below. A target that has gone keeps its slot,
    // which the channels still fill, but nothing is applied to it.
    Transform* t = target.live = target.transform.Get();
    if (!t) continue;
    Pose& p = m_Poses[i];
    // Position and scale start from the live values, so an axis that no clip keys keeps what other
    // code gave it. An unkeyed angle goes back to its value at binding instead.
    if (target.position) p.position = t->localPosition();
    if (target.euler) p.euler = target.restEuler;
    if (target.scale) p.scale = t->localScale();
    if (target.active) p.active = t->gameObject().activeSelf() ? 1.0f : 0.0f;
  }
  for (std::size_t c = 0; c < m_Channels.size(); ++c) {
    Channel& ch = m_Channels[c];
    const int curve = curveOf[c];
    // The channel remembers its last span, so steady playback rarely searches. After a change of
    // clip the remembered index may not fit, and the curve then searches again.
    const float v =
        curve >= 0 ? clip.curves[static_cast<std::size_t>(curve)].curve.Evaluate(time, ch.segment) : ch.rest;
    Pose& p = m_Poses[static_cast<std::size_t>(ch.target)];
    switch (ch.group) {
      case 0: p.position[ch.axis] = v; break;
      case 1: p.euler[ch.axis] = v; break;
      case 2: p.scale[ch.axis] = v; break;
      default: p.active = v; break;
    }
  }
  bool anyActive = false;
  for (std::size_t i = 0; i < m_Targets.size(); ++i) {
    Target& target = m_Targets[i];
    Transform* t = target.live;
    if (!t) continue;
    const Pose& p = m_Poses[i];
    // Noted before the posed test, since activations are due even when the transforms are not
    // written.
    anyActive = anyActive || target.active;
    if (!posed) continue;
    if (target.position) t->SetLocalPosition(p.position);
    if (target.euler) t->SetLocalRotation(target.rotation(p.euler));
    if (target.scale) t->SetLocalScale(p.scale);
  }
  if (!anyActive) return;
  // Activation last: it runs other components' callbacks, which may change anything.
  m_Activations.clear();
  for (std::size_t i = 0; i < m_Targets.size(); ++i) {
    Transform* t = m_Targets[i].live;
    if (!t || !m_Targets[i].active) continue;
    // The curve's number becomes a switch at one half: a straight ramp from 0 to 1 turns the
    // object on midway.
    bool on = m_Poses[i].active >= 0.5f;
    // Only real changes are listed, so a held pose does not call SetActive every frame.
    if (t->gameObject().activeSelf() != on) m_Activations.emplace_back(m_Targets[i].transform, on);
  }
  if (m_Activations.empty()) return;
  // A callback may make this animator write a pose again (or go): work on a copy.
  const auto activations = m_Activations;
  for (auto& [ref, on] : activations) {
    // Looked up again for each entry, because an earlier activation's callbacks may have destroyed
    // this one.
    if (Transform* t = ref.Get()) t->gameObject().SetActive(on);
  }
}

// ---------------------------------------------------------------------------------------------
// Events

void Animator::FireEvent(const AnimationClip& clip, const AnimationEvent& e) {
  GameObject& go = gameObject();
  // A list of weak references taken beforehand: an operation may add or remove components, which
  // would upset a walk over the live list.
  std::vector<Ref<Component>> components;
  for (const auto& c : go.components()) components.emplace_back(c.get());
  bool handled = false;
  for (const Ref<Component>& ref : components) {
    Component* c = ref.Get();
    // Each component that has the operation is called, not just the first, and being disabled does
    // not exclude one here.
    if (!c || c->IsPendingDestroy() || !Operations::Has(*c, e.operation)) continue;
    handled = true;
    Operations::Call(*c, e.operation, e.argument);
  }
  // The game object's own operations are a fallback for when no component took the event.
  if (!handled && Operations::Has(go, e.operation)) {
    handled = true;
    Operations::Call(go, e.operation, e.argument);
  }
  if (!handled) {
    WarnOnce("event:" + e.operation, Describe() + ": event '" + e.operation + "' of clip '" + clip.name +
                                         "' finds no component with that operation.");
  }
}

// Fires the events between from and to, the start itself counting only when inclusive. False means
// that a callback ended the step and the caller must not go on with it.
bool Animator::FireEvents(const AnimationClip& clip, double from, double to, bool inclusive,
                          std::uint64_t epoch) {
  if (clip.events.empty()) return true;
  // In time order; events at the same time in the order they are listed.
  std::vector<const AnimationEvent*> due;
  for (const AnimationEvent& e : clip.events) {
    const double t = e.time;
    // Both ends are shifted by the same epsilon, so an event near a frame boundary belongs to one
    // of two neighbouring windows, neither lost nor fired twice.
    const bool after = inclusive ? t + kTimeEpsilon >= from : t > from + kTimeEpsilon;
    if (after && t <= to + kTimeEpsilon) due.push_back(&e);
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const AnimationEvent* a, const AnimationEvent* b) { return a->time < b->time; });
  for (const AnimationEvent* e : due) {
    FireEvent(clip, *e);
    // An event that switched state, changed the controller, or turned the animator off ends the
    // rest of this step.
    if (m_Epoch != epoch || !isActiveAndEnabled() || IsPendingDestroy()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The step

void Animator::Advance(float deltaTime) {
  // The order of the step is fixed: bind, transition, time, pose, activations, events, then the
  // clip's next state. A state entered by the transition already moves by this frame's time.
  if (!m_Controller || m_State < 0) return;
  if (!m_Bound) Bind();
  TakeTransition();
  // Read after TakeTransition, which may raise it itself; a difference from here on comes from a
  // callback.
  const std::uint64_t epoch = m_Epoch;
  const int state = m_State;
  const AnimationClip& clip = m_Controller->clips[static_cast<std::size_t>(state)];
  // Events and activations run other components' callbacks, which may swap the controller: it is
  // held for the step then. Without either nothing in the step can.
  std::shared_ptr<const AnimatorController> held;
  if (!clip.events.empty() || m_KeysActive) held = m_Controller;
  const AnimatorController* controller = m_Controller.get();
  const double length = clip.length;
  const double start = m_Time;
  // A negative delta counts as 0 and SetSpeed admits no negative speed, so clip time does not run
  // backwards.
  const double end = start + static_cast<double>(std::max(0.0f, deltaTime)) * m_Speed;
  // True only in the first step after a state is entered. Later steps leave out their start, whose
  // events the step before has fired.
  const bool inclusive = m_Fresh;
  m_Fresh = false;
  const bool events = !clip.events.empty();

  if (clip.loop) {
    // With a length of 1, a start of 0.75 and a step of 1.5, end is 2.25: two passes are completed
    // and m_Time becomes 0.25.
    int passes = static_cast<int>(std::floor(end / length));
    m_Time = end - passes * length;
    WritePose(state, static_cast<float>(m_Time));
    if (m_Epoch != epoch) return;  // an activation's callbacks changed the state
    if (!events) return;
    if (passes > kMaxPasses) {
      // Far too long a step: only the events of the pass it ends in.
      FireEvents(clip, 0.0, m_Time, true, epoch);
      return;
    }
    // In that example the windows are 0.75 to 1 without its start, then 0 to 1 and 0 to 0.25 with
    // theirs. An event at time 0 thus fires again on each new pass.
    double from = start;
    bool incl = inclusive;
    for (int p = 0; p < passes; ++p) {
      if (!FireEvents(clip, from, length, incl, epoch)) return;
      from = 0.0;
      incl = true;
    }
    FireEvents(clip, from, m_Time, incl, epoch);
    return;
  }

  // A clip that does not loop stops at its length, and later steps write that last pose again.
  // Their event window is empty, so its events do not repeat.
  const bool ended = end + kTimeEpsilon >= length;
  m_Time = ended ? length : end;
  WritePose(state, static_cast<float>(m_Time));
  // The next state is followed only if no callback of the pose or the events ended the step;
  // otherwise a state chosen there would be overwritten.
  if (m_Epoch != epoch || (events && !FireEvents(clip, start, m_Time, inclusive, epoch))) return;
  // start < length limits this to the step that arrives at the end.
  if (ended && !clip.next.empty() && start < length) {
    // Time beyond the end is not carried over: from 0.9 with a step of 0.3 in a clip of length 1,
    // the next one starts at 0, not 0.2.
    Enter(controller->FindClip(clip.next));
    // Shows the new state's first pose in this same frame. Its events at time 0 wait for the next
    // Advance, where m_Fresh is still set.
    WritePose(m_State, 0.0f);
  }
}

}  // namespace engine
