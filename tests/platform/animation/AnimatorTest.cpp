/*
 * Drives Animator in a world with fixed 0.1 s frames and checks states, poses and events at exact
 * frames. Small controllers are built in code, validated and handed to an animator; parameters are
 * then set and frames run, and the results are read from the transforms, the captured warnings or
 * the log of a listening component. Setting a parameter only records it: the state moves when the
 * animation step runs, after Update and tweens and before LateUpdate. Animation events reach
 * components through operation names registered at file scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimationSystem.h"
#include "animation/Animator.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"
#include "tween/Tween.h"

using namespace engine;

namespace {

using Mode = AnimatorCondition::Mode;
using Prop = AnimatedProperty;

// A controller built in code, as a game's data reader builds one.
std::shared_ptr<const AnimatorController> Controller(AnimatorController c) {
  // A mistake in a test's own controller shows up here by its message, and not later as an
  // animator that refuses to play.
  EXPECT_EQ(c.Validate(), "");
  return std::make_shared<const AnimatorController>(std::move(c));
}

// The path is relative to the animator's object: an empty path means the object itself, "Model"
// its child of that name. Keys are time and value pairs, joined by straight lines.
CurveBinding Curve(std::string path, Prop property, std::vector<std::pair<float, float>> keys) {
  return {std::move(path), property, AnimationCurve::FromPoints(keys)};
}

// An idle loop, a one-shot shrink of the child "Model" that returns to idle on its trigger, and
// a spin of the animator's own object.
std::shared_ptr<const AnimatorController> Shape() {
  AnimatorController c;
  c.parameters = {{"ReverseTransition", AnimatorParameterType::Trigger},
                  {"Spinning", AnimatorParameterType::Bool},
                  {"Idx", AnimatorParameterType::Int}};
  c.defaultState = "Idle";
  std::vector<CurveBinding> shrink;
  // A binding drives one number, so a uniform scale takes three of them with the same keys.
  for (Prop p : {Prop::LocalScaleX, Prop::LocalScaleY, Prop::LocalScaleZ}) {
    shrink.push_back(Curve("Model", p, {{0.0f, 1.0f}, {1.0f, 0.0f}}));
  }
  // "Idle" keys nothing, which lets the tests see the rest pose come back. "Raised" holds its
  // value at 2 from start to end, so its pose does not depend on the frame it is read in.
  c.clips = {
      {"Idle", 1.0f, true, "", {}, {}},
      {"ReverseTransition", 1.0f, false, "Idle", shrink, {}},
      {"Spin", 1.0f, true, "", {Curve("", Prop::LocalEulerZ, {{0.0f, 0.0f}, {1.0f, 360.0f}})}, {}},
      {"Raised", 1.0f, true, "", {Curve("Model", Prop::LocalPositionY, {{0.0f, 2.0f}, {1.0f, 2.0f}})}, {}}};
  // "*" matches whatever state is current. "Raised" has no way back to "Idle" of its own; a test
  // that wants to leave it has to go through "ReverseTransition", whose next state is "Idle".
  c.transitions = {{"*", "ReverseTransition", {{"ReverseTransition", Mode::If, 0.0f}}},
                   {"Idle", "Spin", {{"Spinning", Mode::If, 0.0f}}},
                   {"Spin", "Idle", {{"Spinning", Mode::IfNot, 0.0f}}},
                   {"*", "Raised", {{"Idx", Mode::Equals, 7.0f}}}};
  return Controller(std::move(c));
}

// Records the animation events it receives.
struct Listener : Component {
  std::vector<std::string> log;
  // Notes the frame number, so a test can check when an event came and not just that it came.
  void Hit() { log.push_back("Hit@" + std::to_string(Time::frameCount())); }
  void Say(std::string s) { log.push_back("Say:" + s); }
  void Count(int n) { log.push_back("Count:" + std::to_string(n)); }
};
// Registers the operations while the program's statics are initialised, before a test runs. The
// constant exists for that effect and its value is not read. The names must match those used in
// the controllers' events.
const bool kListenerOps = Operations::Define<Listener>(
    {{"Hit", &Listener::Hit}, {"Say", &Listener::Say}, {"Count", &Listener::Count}});

// Members are initialised in the order they are declared, and each needs the ones above it: the
// world makes the objects, and the animator is added when its child "Model" already exists. Moving
// a line would use a member before it is built.
struct AnimatorTest : ::testing::Test {
  AnimatorTest() { Log::SetConsoleLevel(LogLevel::Error); }
  World world{std::make_unique<ManualClock>(0.1)};  // frames of 0.1 s
  GameObject& go = world.CreateObject("shape");
  GameObject& model = world.CreateObject("Model", &go.transform());
  Animator& anim = go.AddComponent<Animator>(Shape());

  // Captures the log just while the action runs and returns the problems in order, so messages
  // from the set-up are not counted.
  std::vector<std::string> Warnings(const std::function<void()>& action) {
    test::LogCapture logs;
    action();
    return logs.problems;
  }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndListsItsClips) {
  EXPECT_EQ(anim.currentState(), "Idle");
  auto clips = anim.clips();
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[1].name, "ReverseTransition");
  EXPECT_FLOAT_EQ(clips[1].length, 1.0f);
  EXPECT_EQ(clips[2].name, "Spin");
  // An animator without a controller answers with empty results.
  EXPECT_TRUE(Animator().clips().empty());
  EXPECT_EQ(Animator().currentState(), "");
}

TEST_F(AnimatorTest, TriggerPlaysItsClipOnceAndReturns) {
  // The trigger waits until the next frame, and that same frame both enters the clip and plays 0.1
  // s of it. The scale, falling from 1 to 0 in one second, is therefore already 0.9 after one
  // frame and 0.5 after five.
  anim.SetTrigger("ReverseTransition");
  EXPECT_TRUE(anim.IsTriggerSet("ReverseTransition"));
  world.Frame();
  EXPECT_EQ(anim.currentState(), "ReverseTransition");
  EXPECT_FALSE(anim.IsTriggerSet("ReverseTransition"));  // used up by the transition
  EXPECT_NEAR(model.transform().localScale().x, 0.9f, 1e-5f);
  world.RunFrames(4);
  EXPECT_NEAR(model.transform().localScale().y, 0.5f, 1e-5f);
  // Nine frames make 0.9 s, just short of the end, so the next frame is the one that finishes the
  // clip.
  world.RunFrames(4);
  EXPECT_EQ(anim.currentState(), "ReverseTransition");
  world.Frame();  // 1.0 s: the clip ends and the animator is back
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_EQ(model.transform().localScale(), Vec3::one);  // idle does not key the scale: rest pose
  world.RunFrames(30);
  EXPECT_EQ(anim.currentState(), "Idle");  // once
}

TEST_F(AnimatorTest, TriggerDuringItsOwnClipRestartsIt) {
  anim.SetTrigger("ReverseTransition");
  world.RunFrames(6);
  // At 0.6 s the trigger is set again. The state time after the next frame is 0.1 and not 0.7, and
  // the clip then needs nine more frames to end.
  anim.SetTrigger("ReverseTransition");
  world.Frame();
  EXPECT_NEAR(anim.stateTime(), 0.1f, 1e-5f);
  world.RunFrames(9);
  EXPECT_EQ(anim.currentState(), "Idle");
}

struct SpeedCase {
  float speed;
  int frames;  // frames of 0.1 s until the one-second clip is over
};
class SpeedTable : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTable, SpeedScalesTheTimeAClipTakes) {
  // The clip ends after 1 / (speed * 0.1) frames: 10 at speed 1, 5 at speed 2 and 20 at speed 0.5.
  anim.SetSpeed(GetParam().speed);
  anim.SetTrigger("ReverseTransition");
  // Stopping one frame early and then adding one pins the end to an exact frame; a clip that is
  // too short or too long fails either way.
  world.RunFrames(GetParam().frames - 1);
  EXPECT_EQ(anim.currentState(), "ReverseTransition");
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTable,
                         ::testing::Values(SpeedCase{1.0f, 10}, SpeedCase{2.0f, 5}, SpeedCase{0.5f, 20}));

TEST_F(AnimatorTest, ScaledTimeDrivesItAndSpeedZeroHolds) {
  anim.SetBool("Spinning", true);
  // With time stopped the transition is still taken, because conditions are checked even on a step
  // of zero length; only the angle stays at 0.
  world.time().timeScale = 0.0f;
  world.RunFrames(5);
  EXPECT_EQ(anim.currentState(), "Spin");
  EXPECT_NEAR(go.transform().localEulerAngles().z, 0.0f, 1e-4f);
  world.time().timeScale = 1.0f;
  anim.SetSpeed(0.0f);
  world.RunFrames(5);
  EXPECT_NEAR(go.transform().localEulerAngles().z, 0.0f, 1e-4f);
  // A negative speed is held at 0.
  anim.SetSpeed(-3.0f);  // no reverse playback
  EXPECT_EQ(anim.speed(), 0.0f);
}

TEST_F(AnimatorTest, DisablingFreezesARotatingClipsAngle) {
  anim.SetBool("Spinning", true);
  world.RunFrames(3);
  EXPECT_EQ(anim.currentState(), "Spin");
  const float angle = go.transform().localEulerAngles().z;
  // Three frames of 0.1 s at 360 degrees per second give 108.
  EXPECT_NEAR(angle, 108.0f, 1e-3f);
  anim.SetEnabled(false);
  world.RunFrames(7);
  // Compared exactly, without a tolerance: a disabled animator must not write the angle at all.
  EXPECT_EQ(go.transform().localEulerAngles().z, angle);
  // Enabled again, it starts over in the default state (the bool still says spin).
  anim.SetEnabled(true);
  EXPECT_EQ(anim.currentState(), "Idle");
  // The bool has kept its value, so the first step goes straight back to "Spin" and plays 0.1 s of
  // it, which is 36 degrees.
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Spin");
  EXPECT_NEAR(go.transform().localEulerAngles().z, 36.0f, 1e-3f);
}

TEST_F(AnimatorTest, InactiveObjectHoldsItsPoseAndStartsOverWhenActivated) {
  anim.SetTrigger("ReverseTransition");
  world.RunFrames(5);
  // Five frames have brought the scale to 0.5, and it must stay there however long the object is
  // inactive.
  go.SetActive(false);
  world.RunFrames(10);
  EXPECT_NEAR(model.transform().localScale().x, 0.5f, 1e-5f);
  go.SetActive(true);
  // The state is reset on activation, before a frame has run, while the pose follows with the next
  // step. The trigger was used up earlier, so the shrink does not begin again.
  EXPECT_EQ(anim.currentState(), "Idle");
  world.Frame();
  EXPECT_EQ(model.transform().localScale(), Vec3::one);
}

TEST_F(AnimatorTest, BoolAndIntConditionsMoveBetweenStates) {
  anim.SetBool("Spinning", true);
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Spin");
  EXPECT_TRUE(anim.GetBool("Spinning"));
  anim.SetBool("Spinning", false);
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Idle");
  // One below the value asked for: the Equals condition must not accept it.
  anim.SetInteger("Idx", 6);
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.SetInteger("Idx", 7);
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Raised");
  EXPECT_EQ(anim.GetInteger("Idx"), 7);
  world.RunFrames(5);
  EXPECT_EQ(anim.currentState(), "Raised");  // a condition that keeps holding does not restart it
  // The transition into "Raised" comes from "*" and its condition still holds, so a restart on
  // every frame would keep the time near 0.1. After six frames it is about 0.6. A trigger differs:
  // set again, it does restart its clip.
  EXPECT_GT(anim.stateTime(), 0.4f);
}

TEST_F(AnimatorTest, OnlyKeyedAxesAreWrittenAndLeavingAStateRestoresThem) {
  // Set before "Raised" is entered, so y = 1 is the rest value that has to come back later.
  model.transform().SetLocalPosition({3.0f, 1.0f, 4.0f});
  anim.SetInteger("Idx", 7);
  world.Frame();
  EXPECT_EQ(model.transform().localPosition(), Vector3(3.0f, 2.0f, 4.0f));
  model.transform().SetLocalPosition({5.0f, 0.0f, 4.0f});  // code moves x: the animator keeps y only
  world.Frame();
  EXPECT_EQ(model.transform().localPosition(), Vector3(5.0f, 2.0f, 4.0f));
  // Idx is cleared first, otherwise its condition would still hold and pull the animator back into
  // "Raised".
  anim.SetInteger("Idx", 0);
  anim.SetTrigger("ReverseTransition");
  // Ten frames take the one-second clip to its end and so to "Idle".
  world.RunFrames(10);
  EXPECT_EQ(anim.currentState(), "Idle");
  // y returns to 1, its value from before "Raised", and not to the 0 that code wrote in between. x
  // was never keyed and keeps the 5 from code.
  EXPECT_EQ(model.transform().localPosition(), Vector3(5.0f, 1.0f, 4.0f));  // y back to its rest
}

TEST_F(AnimatorTest, ParametersTheControllerLacksWarnOncePerName) {
  // Five calls but three warnings: the second "Jump" is silent, and so is GetBool on "Idx",
  // because SetBool has already reported that name. The failed reads still give false and 0.
  auto lines = Warnings([&] {
    anim.SetTrigger("Jump");
    anim.SetTrigger("Jump");
    anim.SetBool("Idx", true);  // an int, not a bool
    EXPECT_FALSE(anim.GetBool("Idx"));
    EXPECT_EQ(anim.GetInteger("Nope"), 0);
  });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("no parameter 'Jump'"), std::string::npos);
  EXPECT_NE(lines[1].find("'Idx' is a int, not a bool"), std::string::npos);
  // Without any controller the warning is a different one, as there are no parameters to look in.
  Animator& bare = world.CreateObject("bare").AddComponent<Animator>();
  lines = Warnings([&] { bare.SetTrigger("Fall"); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("has no controller"), std::string::npos);
}

TEST_F(AnimatorTest, InvalidCodeBuiltControllerIsRefused) {
  // It has no clips, which is enough to fail validation.
  auto bad = std::make_shared<AnimatorController>();
  bad->name = "empty";
  auto lines = Warnings([&] { anim.SetController(bad); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("controller 'empty' cannot be played"), std::string::npos);
  // The refused controller does not leave the earlier one in place: the animator ends up with
  // none.
  EXPECT_EQ(anim.controller(), nullptr);
  world.Frame();  // nothing to play, nothing breaks
}

TEST_F(AnimatorTest, MissingChildPathWarnsOnceAndTheRestPlays) {
  AnimatorController a;
  a.clips = {{"A",
              1.0f,
              true,
              "",
              {Curve("Nowhere", Prop::LocalPositionX, {{0.0f, 1.0f}, {1.0f, 1.0f}}),
               Curve("", Prop::LocalPositionX, {{0.0f, 5.0f}, {1.0f, 5.0f}})},
              {}}};
  auto c = Controller(std::move(a));
  // The path is missed on each of the three frames but reported once, and the second binding of
  // the same clip still writes its 5.
  auto lines = Warnings([&] {
    anim.SetController(c);
    world.RunFrames(3);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'Nowhere'"), std::string::npos);
  EXPECT_FLOAT_EQ(go.transform().localPosition().x, 5.0f);
}

TEST_F(AnimatorTest, ActiveFlagCurveSwitchesAChild) {
  AnimatorController blink;
  // Stepped keys, because a flag has no values in between: 1 holds until 0.5 s, then 0.
  CurveBinding active{
      "Model", Prop::Active,
      AnimationCurve::FromPoints({{0.0f, 1.0f}, {0.5f, 0.0f}}, AnimationCurve::Interpolation::Step)};
  blink.clips = {{"Blink", 1.0f, true, "", {active}, {}}};
  auto c = Controller(std::move(blink));
  anim.SetController(c);
  // After four frames the time is 0.4 and the child is still on; the fifth reaches the key at 0.5
  // and switches it off. Five more complete the loop, which starts again at 1.
  world.RunFrames(4);
  EXPECT_TRUE(model.activeSelf());
  world.Frame();
  EXPECT_FALSE(model.activeSelf());
  world.RunFrames(5);  // the loop starts again
  EXPECT_TRUE(model.activeSelf());
}

// A cosmetic animator beside a twin that is not: in a world nobody draws, the cosmetic one leaves
// its transforms alone but keeps its time, events and activations; once the world is drawn, its
// first step gives the twin's pose bit for bit.
TEST_F(AnimatorTest, CosmeticAnimatorWritesNoPoseInAWorldNobodyDrawsAndCatchesUpOnceDrawn) {
  AnimatorController c;
  CurveBinding off{
      "Model", Prop::Active,
      AnimationCurve::FromPoints({{0.0f, 1.0f}, {0.5f, 0.0f}}, AnimationCurve::Interpolation::Step)};
  // One clip with everything the two animators can differ in: rotation, position and scale, which
  // a cosmetic animator may leave out, and an activation and an event, which it may not.
  c.clips = {{"Spin",
              1.0f,
              true,
              "",
              {Curve("", Prop::LocalEulerZ, {{0.0f, 0.0f}, {1.0f, 360.0f}}),
               Curve("Model", Prop::LocalPositionY, {{0.0f, 0.0f}, {1.0f, 2.0f}}),
               Curve("Model", Prop::LocalScaleX, {{0.0f, 1.0f}, {1.0f, 3.0f}}), off},
              {{0.5f, "Hit", {}}}}};
  const auto controller = Controller(std::move(c));
  Listener& listener = go.AddComponent<Listener>();
  anim.SetController(controller);
  anim.SetCosmetic(true);
  GameObject& twin = world.CreateObject("twin");
  GameObject& twinModel = world.CreateObject("Model", &twin.transform());
  twin.AddComponent<Animator>(controller);
  // Both objects get the same position, which the clip does not key, so the comparison at the end
  // also shows that the catch-up leaves it alone.
  go.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  twin.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  const Quaternion rest = go.transform().localRotation();

  ASSERT_FALSE(world.rendering());
  // Seven frames pass the 0.5 s mark, where the child is switched off and the event is due,
  // without finishing the loop.
  world.RunFrames(7);
  EXPECT_EQ(go.transform().localRotation(), rest);
  EXPECT_EQ(model.transform().localPosition(), Vector3(0.0f));
  EXPECT_EQ(model.transform().localScale(), Vector3(1.0f));
  EXPECT_NE(twin.transform().localRotation(), rest);  // the twin writes, drawn or not
  EXPECT_FALSE(model.activeSelf());                   // switched off at 0.5 s all the same
  EXPECT_FALSE(twinModel.activeSelf());
  EXPECT_EQ(listener.log, (std::vector<std::string>{"Hit@5"}));
  EXPECT_NEAR(anim.stateTime(), 0.7f, 1e-5f);

  world.SetRendering(true);
  // This is the frame at 0.8 s. The pose comes from the clip's time and is not built up from
  // earlier steps, so one step is enough: the model's y goes from 0 directly to about 1.6.
  world.Frame();
  // Exact equality is meant: both animators read the same controller at the same time.
  EXPECT_EQ(go.transform().localRotation(), twin.transform().localRotation());
  EXPECT_EQ(go.transform().localPosition(), twin.transform().localPosition());
  EXPECT_EQ(model.transform().localPosition(), twinModel.transform().localPosition());
  EXPECT_EQ(model.transform().localScale(), twinModel.transform().localScale());
  EXPECT_NE(model.transform().localPosition(), Vector3(0.0f));
}

// --- events ---------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> Events() {
  AnimatorController c;
  // No default state is named, so play starts in the first clip, "Loop". "Once" has its events
  // exactly at 0 and at its length of 0.4, to check that both ends count.
  c.clips = {
      {"Loop", 1.0f, true, "", {}, {{0.5f, "Hit", {}}}},
      {"Once", 0.4f, false, "Loop", {}, {{0.0f, "Say", Arg{std::string("start")}}, {0.4f, "Count", Arg{4}}}}};
  c.parameters = {{"Go", AnimatorParameterType::Trigger}};
  c.transitions = {{"*", "Once", {{"Go", Mode::If, 0.0f}}}};
  return Controller(std::move(c));
}

TEST_F(AnimatorTest, EventAtHalfASecondCallsItsOperationOncePerPass) {
  Listener& listener = go.AddComponent<Listener>();
  anim.SetController(Events());
  world.RunFrames(30);  // three passes of one second
  // The event at 0.5 s falls on the fifth frame of each ten-frame pass.
  EXPECT_EQ(listener.log, (std::vector<std::string>{"Hit@5", "Hit@15", "Hit@25"}));
}

// The number of hits is how often 0.5 s plus a whole number of seconds fits into frame * frames,
// the end included. One frame of 2.5 s passes 0.5 and 1.5 and lands on 2.5, which makes three.
struct StepCase {
  double frame;  // seconds per frame
  int frames;
  int hits;
};
class EventSteps : public AnimatorTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EventSteps, EveryPassCountsWhateverTheFrameLength) {
  // Replaces the fixture's 0.1 s clock with the frame length of the row.
  world.SetClock(std::make_unique<ManualClock>(GetParam().frame));
  world.time().maximumDeltaTime = 10.0f;  // let one frame cover several passes
  Listener& listener = go.AddComponent<Listener>();
  anim.SetController(Events());
  world.RunFrames(GetParam().frames);
  EXPECT_EQ(static_cast<int>(listener.log.size()), GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Frames, EventSteps,
                         ::testing::Values(StepCase{0.3, 10, 3},  // 3.0 s: passes at 0.5, 1.5, 2.5
                                           StepCase{0.7, 3, 2},   // 2.1 s
                                           StepCase{2.5, 1, 3},   // one frame over two and a half passes
                                           StepCase{1.0 / 60.0, 61, 1}));

TEST_F(AnimatorTest, OneShotEventsRunOnceIncludingThoseAtItsEnds) {
  Listener& listener = go.AddComponent<Listener>();
  anim.SetController(Events());
  anim.SetTrigger("Go");
  // The first frame enters "Once" and fires the event at 0. The fourth reaches 0.4 s, fires the
  // one at the end and moves on to "Loop".
  world.RunFrames(4);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"Say:start", "Count:4"}));
  EXPECT_EQ(anim.currentState(), "Loop");
  world.RunFrames(5);
  EXPECT_EQ(listener.log.back(), "Hit@9");  // the loop starts at its own beginning
}

TEST_F(AnimatorTest, EventsReachEveryComponentThatHasTheOperation) {
  Listener& a = go.AddComponent<Listener>();
  // A second component of the same type on the same object: the event goes to both and does not
  // stop at the first.
  Listener& b = go.AddComponent<Listener>();
  Listener& child = model.AddComponent<Listener>();
  anim.SetController(Events());
  world.RunFrames(5);
  EXPECT_EQ(a.log.size(), 1u);
  EXPECT_EQ(b.log.size(), 1u);
  EXPECT_TRUE(child.log.empty());  // only the animator's own object
}

TEST_F(AnimatorTest, EventWithoutAReceiverWarnsOnce) {
  anim.SetController(Events());
  // Three passes mean three events without a receiver, but a single warning.
  auto lines = Warnings([&] { world.RunFrames(30); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("event 'Hit'"), std::string::npos);
}

// Changes its own animator from inside an event, while that animator is still working through its
// step.
struct Breaker : Component {
  enum class Does { Disable, Destroy, Trigger } does = Does::Disable;
  int* calls = nullptr;  // outlives the component, which may be gone when it is read
  void Hit() {
    ++*calls;
    auto* a = GetComponent<Animator>();
    switch (does) {
      case Does::Disable: a->SetEnabled(false); break;
      case Does::Destroy: world().Destroy(gameObject()); break;
      case Does::Trigger: a->SetTrigger("Go"); break;
    }
  }
};
// The same operation name as Listener's "Hit", so the controller from Events() can be used
// unchanged.
const bool kBreakerOps = Operations::Define<Breaker>({{"Hit", &Breaker::Hit}});

TEST_F(AnimatorTest, EventThatTurnsOffOrDestroysItsAnimatorIsSafe) {
  for (auto does : {Breaker::Does::Disable, Breaker::Does::Destroy, Breaker::Does::Trigger}) {
    GameObject& o = world.CreateObject("o");
    int calls = 0;
    Breaker& br = o.AddComponent<Breaker>();
    br.does = does;
    br.calls = &calls;
    Animator& a = o.AddComponent<Animator>(Events());
    world.time().maximumDeltaTime = 10.0f;
    // A step of 2.2 s passes the event at 0.5 and at 1.5 but not the one at 2.5. Disabling or
    // destroying cuts the step short after the first call; a trigger lets it run on to the second.
    world.SetClock(std::make_unique<ManualClock>(2.2));  // a step over two passes
    world.Frame();
    EXPECT_EQ(calls, does == Breaker::Does::Trigger ? 2 : 1);
    if (does == Breaker::Does::Trigger) {
      // Back to short frames, because a step of 2.2 s would play the 0.4 s of "Once" to its end
      // and the state could not be seen. The animator is read only in this case, as the Destroy
      // case has removed it.
      world.SetClock(std::make_unique<ManualClock>(0.1));
      world.Frame();
      EXPECT_EQ(a.currentState(), "Once");
    }
  }
}

// --- in the frame ---------------------------------------------------------------------------

struct Watcher : Component {
  Animator* anim = nullptr;
  std::vector<std::string> seen;
  void Update() override {
    // Sets the trigger during the first Update and notes the state right after. It is still "Idle"
    // there, because the animation step comes later in the frame; LateUpdate already sees the new
    // state.
    if (Time::frameCount() == 1) anim->SetTrigger("ReverseTransition");
    seen.push_back("update:" + anim->currentState());
  }
  void LateUpdate() override { seen.push_back("late:" + anim->currentState()); }
};

TEST_F(AnimatorTest, AnimationRunsAfterFrameTicksAndTweensAndBeforeAfterFrameTicks) {
  Watcher& w = go.AddComponent<Watcher>();
  w.anim = &anim;
  // A tween writing the same value loses to the animator, which comes after it.
  DOScale(model.transform(), 5.0f, 0.0f);
  world.Frame();
  EXPECT_EQ(w.seen, (std::vector<std::string>{"update:Idle", "late:ReverseTransition"}));
  // 0.9 is the clip's value after 0.1 s. Had the tween written last, the scale would be 5.
  EXPECT_NEAR(model.transform().localScale().x, 0.9f, 1e-5f);
}

TEST_F(AnimatorTest, DestroyedAnimatorsAndChildrenAreLetGo) {
  anim.SetTrigger("ReverseTransition");
  world.Frame();
  world.Destroy(model);
  world.RunFrames(3);  // its curve has nothing to write to any more
  // Losing a child does not unregister the animator; it plays on without that target.
  EXPECT_EQ(world.System<AnimationSystem>().AnimatorCount(), 1u);
  world.Destroy(go);
  // The count is read after a frame has followed the Destroy call.
  world.Frame();
  EXPECT_EQ(world.System<AnimationSystem>().AnimatorCount(), 0u);
}

TEST_F(AnimatorTest, PlayJumpsToAState) {
  // Play changes the state at once, without a frame and without looking at the conditions that
  // normally lead there.
  anim.Play("Raised");
  EXPECT_EQ(anim.currentState(), "Raised");
  world.Frame();
  EXPECT_FLOAT_EQ(model.transform().localPosition().y, 2.0f);
  // An unknown state gives one warning and leaves the current one playing.
  auto lines = Warnings([&] { anim.Play("Dance"); });
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(anim.currentState(), "Raised");
  // A state left by its own conditions right away: Spin without the bool goes back to Idle.
  anim.Play("Spin");
  // "Spinning" was never set, so the way out of "Spin" already holds and is taken on the first
  // step.
  world.Frame();
  EXPECT_EQ(anim.currentState(), "Idle");
}

}  // namespace
