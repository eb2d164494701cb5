#pragma once
// The animator: plays an AnimatorController on its object. Every frame, at the animation step
// (after tweens, before the after-frame ticks), it takes at most one transition whose conditions
// hold, advances the current state's clip by the scaled frame time times its speed, writes the
// clip's values to the object and its children, and calls the clip's events that the time
// passed. A clip that does not loop stops on its last frame, or returns to its `next` state.
//
// Pose: the animator owns the values its controller's clips key. Values the current clip does not
// key are written back to what they were when the animator first played (its rest pose), so
// leaving a state undoes it. Rotations are keyed as Euler angles; the axes a controller does not
// key keep their rest angles. Position and scale axes no clip keys are left alone.
//
// Enabled flag: a disabled animator (or one on an inactive object) does nothing and holds its
// pose; when it is enabled again it starts over in the default state, keeping its parameters.
//
// Parameters: a trigger stays set until a transition uses it (or ResetTrigger); bools, ints and
// floats keep their values. Names the controller does not declare, or of another type, are
// ignored with one warning per name.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimatorController.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  // Starts the controller from its default state with every parameter at its default. A
  // controller that fails Validate() is refused with an error (the animator then plays nothing).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return m_Controller; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // Playback speed, 1 by default: 2 plays every clip in half the time. Negative values read as 0.
  float speed() const { return m_Speed; }
  void SetSpeed(float speed);

  // The controller's clips in order, with their names and lengths (at speed 1).
  std::vector<AnimationClipInfo> clips() const;
  // The name of the current state ("" without a controller).
  const std::string& currentState() const;
  // Seconds into the current state's clip (within the current pass of a looping clip).
  float stateTime() const { return static_cast<float>(m_Time); }
  // Jumps to a state at its start; the pose follows at the next animation step.
  void Play(std::string_view state);
  // Finds the animated children again and takes the present values as the rest pose.
  void Rebind();

  // Cosmetic: the transforms the controller keys are only there to be seen (nothing but drawing
  // reads them: no collider, body or game rule below them). In a world that is not drawn
  // (World::rendering() off: a headless run) a cosmetic animator keeps its states, clip times,
  // transitions and events as ever but writes no position, rotation or scale; the first step in a
  // drawn world writes the whole pose of that moment. Activation keys are written either way (they
  // run other components' callbacks). Off by default.
  void SetCosmetic(bool cosmetic) { m_Cosmetic = cosmetic; }
  bool cosmetic() const { return m_Cosmetic; }

  // One animation step; the AnimationSystem calls this with the frame's scaled delta time.
  void Advance(float deltaTime);

  void Awake() override;
  void OnEnable() override;

 private:
  struct Value {
    bool b = false;
    int i = 0;
    float f = 0.0f;
  };
  struct Target {
    Ref<Transform> transform;
    Vector3 restEuler{0.0f};
    bool position = false, euler = false, scale = false, active = false;
    EulerRotation rotation;     // the written angles as a rotation (most frames change one axis)
    Transform* live = nullptr;  // WritePose's working space: the transform, while it writes
  };
  struct Channel {
    int target;
    AnimatedProperty property;
    float rest;
    std::uint8_t group;  // of the property: 0 position, 1 Euler angles, 2 scale, 3 active
    std::uint8_t axis;
    std::size_t segment = 0;  // where the last curve read of this channel was (a hint)
  };
  // The pose a clip gives a target at one time (WritePose's working space).
  struct Pose {
    Vector3 position, euler, scale;
    float active;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<int> parameters;  // per condition
    bool usesTrigger;
  };

  std::string Describe() const;
  int Lookup(std::string_view name, AnimatorParameterType type) const;
  void WarnOnce(const std::string& key, const std::string& message) const;
  void Enter(int state);
  void Bind();
  bool TakeTransition();
  bool Holds(const AnimatorCondition& c, int parameter) const;
  void WritePose(int clip, float time);
  // Calls the events of `clip` with times in (from, to] ([from, to] when `inclusive`); stops
  // early when an event changed the animator's state. Returns false then.
  bool FireEvents(const AnimationClip& clip, double from, double to, bool inclusive, std::uint64_t epoch);
  void FireEvent(const AnimationClip& clip, const AnimationEvent& e);

  std::shared_ptr<const AnimatorController> m_Controller;
  // Reused by WritePose on every frame instead of allocating.
  std::vector<Pose> m_Poses;
  std::vector<std::pair<Ref<Transform>, bool>> m_Activations;
  std::vector<Value> m_Values;
  std::vector<Transition> m_Transitions;
  int m_State = -1;
  double m_Time = 0.0;
  bool m_Fresh = true;  // the state was just entered: events at its start are still due
  std::uint64_t m_Epoch = 0;
  // Bumped by every parameter write. TakeTransition remembers the epoch and writes of its last
  // search that found nothing: until either moves, the search would find nothing again.
  std::uint64_t m_Writes = 0;
  std::uint64_t m_IdleEpoch = ~std::uint64_t{0};
  std::uint64_t m_IdleWrites = 0;
  float m_Speed = 1.0f;

  bool m_Cosmetic = false;
  bool m_Bound = false;
  bool m_KeysActive = false;  // some target's activation is keyed
  std::vector<Target> m_Targets;
  std::vector<Channel> m_Channels;
  std::vector<std::vector<int>> m_CurveOf;  // [clip][channel]: index of the clip's curve, or -1

  mutable std::set<std::string, std::less<>> m_Warned;
  bool m_Detached = false;
};

}  // namespace engine
