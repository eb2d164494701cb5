/*
 * Steps a world by hand and checks what tweens write, when they end and which callbacks run. A
 * test starts a tween through a DO function or Tweens, sets it up through the returned handle,
 * runs frames and then reads the target or a log. Nothing plays before the next update, so
 * settings chained after the start still apply. Killing with true jumps to the end and calls
 * OnComplete, while killing with false stops in place. Several tests change tweens or destroy
 * targets from inside callbacks, where the order within one update matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tween/Tween.h"
#include "tween/TweenSystem.h"

using namespace engine;

namespace {

// Frames of exactly 0.1 s of real time.
struct TweenTest : ::testing::Test {
  World world{std::make_unique<ManualClock>(0.1)};
  GameObject& go = world.CreateObject("thing");
  Transform& tr = go.transform();
  // Counts the tweens this world still holds; the kill and destroy tests use it to see that none
  // is left behind.
  std::size_t Active() { return world.System<TweenSystem>().ActiveCount(); }
};

// --- clocks ---------------------------------------------------------------------------------

enum class Kind { ScaledTween, IndependentTween, DelayedCall, ScaledDelayedCall };
// One row of the clock table: what to start, the time scale to run it under, and whether ten
// frames of 0.1 s are enough to finish it.
struct ClockCase {
  Kind kind;
  float timeScale;
  bool finishesInOneSecond;
};
class ClockTable : public TweenTest, public ::testing::WithParamInterface<ClockCase> {};

// Nine frames are 0.9 s, so nothing may finish yet; the tenth reaches 1.0 s. The twenty frames
// after that show that a completion does not repeat and that a frozen tween stays frozen.
TEST_P(ClockTable, FinishesOnlyOnItsOwnClock) {
  const ClockCase c = GetParam();
  world.time().timeScale = c.timeScale;
  int completions = 0;
  auto done = [&] { ++completions; };
  switch (c.kind) {
    case Kind::ScaledTween: DOMoveX(tr, 5.0f, 1.0f).OnComplete(done); break;
    // SetUpdate(true) takes the tween off the scaled clock, so it goes on at time scale 0.
    case Kind::IndependentTween: DOMoveX(tr, 5.0f, 1.0f).SetUpdate(true).OnComplete(done); break;
    // A delayed call ignores the time scale by default, the reverse of a tween. Passing false as
    // the third argument puts it on the scaled clock.
    case Kind::DelayedCall: Tweens::DelayedCall(1.0f, done); break;
    case Kind::ScaledDelayedCall: Tweens::DelayedCall(1.0f, done, false); break;
  }
  world.RunFrames(9);
  EXPECT_EQ(completions, 0);
  world.RunFrames(1);
  EXPECT_EQ(completions, c.finishesInOneSecond ? 1 : 0);
  if (c.kind == Kind::ScaledTween || c.kind == Kind::IndependentTween) {
    // On a stopped clock the tween must not have moved its target at all.
    EXPECT_FLOAT_EQ(tr.position().x, c.finishesInOneSecond ? 5.0f : 0.0f);
  }
  world.RunFrames(20);
  EXPECT_EQ(completions, c.finishesInOneSecond ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ClockTable,
                         ::testing::Values(ClockCase{Kind::ScaledTween, 1.0f, true},
                                           ClockCase{Kind::ScaledTween, 0.0f, false},
                                           ClockCase{Kind::IndependentTween, 0.0f, true},
                                           ClockCase{Kind::DelayedCall, 0.0f, true},
                                           ClockCase{Kind::DelayedCall, 1.0f, true},
                                           ClockCase{Kind::ScaledDelayedCall, 0.0f, false},
                                           ClockCase{Kind::ScaledDelayedCall, 1.0f, true}));

// Each frame adds 0.1 * 0.5 = 0.05 s of scaled time, so the one second is reached at frame 20 and
// not at 19.
TEST_F(TweenTest, HalfTimeScaleTakesTwiceAsLong) {
  world.time().timeScale = 0.5f;
  bool done = false;
  DOMoveX(tr, 1.0f, 1.0f).OnComplete([&] { done = true; });
  world.RunFrames(19);
  EXPECT_FALSE(done);
  world.RunFrames(1);
  EXPECT_TRUE(done);
}

// --- values and eases -----------------------------------------------------------------------

TEST_F(TweenTest, OutQuadIsTheDefaultEase) {
  auto h = DOMoveX(tr, 10.0f, 1.0f);
  world.RunFrames(5);
  // OutQuad at half time is 1 - 0.5^2 = 0.75, so 7.5 of 10. A linear tween would be at 5.
  EXPECT_NEAR(tr.position().x, 7.5f, 1e-4f);
  GameObject& other = world.CreateObject("other");
  DOMoveX(other.transform(), 10.0f, 1.0f).SetEase(Ease::Linear);
  // These five frames end the first tween and bring the second, started half a second later, to
  // its middle.
  world.RunFrames(5);
  EXPECT_NEAR(other.transform().position().x, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(tr.position().x, 10.0f);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CompletesInTheFrameItsTimeIsReachedWithTheExactEndValue) {
  std::vector<std::string> log;
  DOMove(tr, {1.0f, 2.0f, 3.0f}, 0.3f)
      .SetEase(Ease::OutBack)  // overshoots on the way; the end is exact anyway
      .OnUpdate([&] { log.push_back("update"); })
      .OnComplete([&] { log.push_back("complete"); });
  world.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update"}));
  world.RunFrames(1);
  // 0.3 s is three frames. The last one still sends its update, and the completion follows within
  // the same frame, not one later.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "update", "complete"}));
  EXPECT_EQ(tr.position(), Vector3(1.0f, 2.0f, 3.0f));
}

// Even with no time to wait, nothing happens inside the call that creates the tween. This leaves
// the caller room to chain a target, delay or callback before the first update.
TEST_F(TweenTest, ZeroDurationAndZeroDelayWaitForTheNextUpdate) {
  int calls = 0;
  Tweens::DelayedCall(0.0f, [&] { ++calls; });
  DOScale(tr, 0.0f, 0.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tr.localScale(), Vec3::one);
  world.Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tr.localScale(), Vec3::zero);
}

// After the 0.5 s delay, two frames play half of the 0.4 s, going from 2 to 3, which gives 2.5.
// Had the start been read at creation, the path would run from 1 to 3 and stand at 2 here.
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
  tr.SetPosition({1.0f, 0.0f, 0.0f});
  DOMoveX(tr, 3.0f, 0.4f).SetDelay(0.5f).SetEase(Ease::Linear);
  world.RunFrames(2);
  tr.SetPosition({2.0f, 0.0f, 0.0f});  // moved while the tween waits
  world.RunFrames(3);                  // 0.5 s: the delay is over, nothing played yet
  EXPECT_FLOAT_EQ(tr.position().x, 2.0f);
  world.RunFrames(2);
  EXPECT_NEAR(tr.position().x, 2.5f, 1e-5f);
  world.RunFrames(2);
  EXPECT_FLOAT_EQ(tr.position().x, 3.0f);
}

// SetDelay does not replace the call's own time: 0.5 + 0.5 = 1.0 s, which is the tenth frame.
TEST_F(TweenTest, DelayedCallDelayAddsToItsOwn) {
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; }).SetDelay(0.5f);
  world.RunFrames(9);
  EXPECT_EQ(calls, 0);
  world.Frame();
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, PerAxisMoveLeavesTheOtherAxesToWhateverMovesThem) {
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({0.0f, 10.0f, 0.0f});
  tr.SetParent(&parent.transform(), false);
  DOMoveY(tr, 12.0f, 1.0f).SetEase(Ease::Linear);  // world height 10 -> 12
  world.RunFrames(5);
  // Keeps the tweened y and changes only the other two axes. A tween that wrote the whole position
  // would put x and z back and fail the checks below.
  tr.SetPosition({4.0f, tr.position().y, 7.0f});  // something else moves x and z meanwhile
  world.RunFrames(5);
  EXPECT_NEAR(tr.position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(tr.position().y, 12.0f, 1e-5f);
  EXPECT_NEAR(tr.position().z, 7.0f, 1e-5f);
  // The target is a world height, so below a parent at height 10 the local y ends at 12 - 10 = 2.
  EXPECT_NEAR(tr.localPosition().y, 2.0f, 1e-5f);

  DOLocalMoveZ(tr, -1.0f, 0.2f);
  world.RunFrames(2);
  EXPECT_FLOAT_EQ(tr.localPosition().z, -1.0f);
  EXPECT_NEAR(tr.localPosition().x, 4.0f, 1e-5f);
}

// The parent's offset and scale must not enter the written values. Local x 1 under scale 2 and
// offset 100 shows up in the world as 100 + 2 * 1 = 102.
TEST_F(TweenTest, LocalMoveAndScaleWorkInTheParentSpace) {
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({100.0f, 0.0f, 0.0f});
  parent.transform().SetLocalScale(Vector3{2.0f});
  tr.SetParent(&parent.transform(), false);
  DOLocalMove(tr, {1.0f, 1.0f, 1.0f}, 0.5f);
  DOScale(tr, {3.0f, 1.0f, 0.5f}, 0.5f);
  world.RunFrames(5);
  EXPECT_EQ(tr.localPosition(), Vector3(1.0f));
  EXPECT_NEAR(tr.position().x, 102.0f, 1e-4f);
  EXPECT_EQ(tr.localScale(), Vector3(3.0f, 1.0f, 0.5f));
}

TEST_F(TweenTest, RotationTakesTheShortestWayOnEachAxis) {
  tr.SetLocalEulerAngles({0.0f, 0.0f, 350.0f});
  // From 350 to 30 the short way is +40, not -320. Half of it gives 370, read back as 10.
  DOLocalRotate(tr, {0.0f, 0.0f, 30.0f}, 1.0f).SetEase(Ease::Linear);
  world.RunFrames(5);  // halfway between 350 and 30 going up through 0: 10
  EXPECT_NEAR(tr.localEulerAngles().z, 10.0f, 1e-3f);
  world.RunFrames(5);
  EXPECT_NEAR(tr.localEulerAngles().z, 30.0f, 1e-3f);

  // From 0 to -90 the halfway angle is -45, which reads back as 315.
  DORotate(tr, {0.0f, -90.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);  // 270 read back: a quarter turn
  world.RunFrames(5);
  EXPECT_NEAR(tr.eulerAngles().y, 315.0f, 1e-2f);
  world.RunFrames(5);
  EXPECT_NEAR(tr.eulerAngles().y, 270.0f, 1e-2f);
}

TEST_F(TweenTest, SnappingRoundsEveryWrittenValue) {
  DOMoveX(tr, 10.0f, 1.0f).SetEase(Ease::Linear).SetSnapping(true);
  std::vector<float> seen;
  for (int i = 0; i < 10; ++i) {
    world.Frame();
    seen.push_back(tr.position().x);
  }
  // Compared exactly: a step left at something like 2.9999998 by float arithmetic would fail.
  for (float v : seen) EXPECT_EQ(v, std::round(v));
  EXPECT_EQ(seen.back(), 10.0f);
}

// The setter is called once per frame, so 0.5 s gives five steps. From 2 to 4 each linear step is
// 0.4, making the first 2.4. The vector tweens keep the default ease, so only their end values are
// checked.
TEST_F(TweenTest, FloatAndVectorTweensGoThroughGetterAndSetter) {
  float value = 2.0f;
  std::vector<float> steps;
  Tweens::To([&] { return value; },
             [&](float v) {
               value = v;
               steps.push_back(v);
             },
             4.0f, 0.5f)
      .SetEase(Ease::Linear);
  Vector3 v3{0.0f};
  Tweens::ToVector3([&] { return v3; }, [&](Vector3 v) { v3 = v; }, {1.0f, 2.0f, 3.0f}, 0.5f);
  Vector2 v2{1.0f};
  Tweens::ToVector2([&] { return v2; }, [&](Vector2 v) { v2 = v; }, {0.0f, 5.0f}, 0.5f);
  world.RunFrames(5);
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_NEAR(steps[0], 2.4f, 1e-5f);
  EXPECT_EQ(steps.back(), 4.0f);
  EXPECT_EQ(v3, Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(v2, Vector2(0.0f, 5.0f));
}

// A countdown of 25 over 60 updates moves about 0.42 per update, less than one, so no whole number
// can be skipped but many are passed twice.
TEST_F(TweenTest, IntTweenPassesEveryWholeValueOnceDownToTheEnd) {
  int label = 100;
  std::vector<int> passed;
  world.SetClock(std::make_unique<ManualClock>(1.0 / 60.0));
  Tweens::ToInt([] { return 100; },
                [&](int v) {
                  label = v;
                  passed.push_back(v);
                },
                75, 1.0f)
      .SetEase(Ease::Linear);
  // Ten frames more than the tween needs, to show that the setter is not called after the end.
  world.RunFrames(70);
  EXPECT_EQ(label, 75);
  ASSERT_EQ(passed.size(), 60u);  // one value per update over one second at 60 frames a second
  // Read backwards the values must rise, which means they never rise when read forwards.
  EXPECT_TRUE(std::is_sorted(passed.rbegin(), passed.rend()));  // never climbs back
  std::vector<int> distinct = passed;
  // std::unique drops only neighbouring repeats, which is enough because the order was checked
  // just above.
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<int> expected;
  for (int v = 100; v >= 75; --v) expected.push_back(v);
  EXPECT_EQ(distinct, expected);
}

// Each frame of 0.12 s adds 1.2. Cutting off the fraction would turn 3.6 into 3; rounding gives 4.
// The ninth frame passes 1.0 s and writes the end value, so the tenth adds nothing.
TEST_F(TweenTest, IntTweenRoundsToTheNearestWholeValue) {
  std::vector<int> passed;
  Tweens::ToInt([] { return 0; }, [&](int v) { passed.push_back(v); }, 10, 1.0f).SetEase(Ease::Linear);
  world.SetClock(std::make_unique<ManualClock>(0.12));
  world.RunFrames(10);
  // 1.2, 2.4, 3.6, 4.8, 6.0, 7.2, 8.4, 9.6, then the end.
  EXPECT_EQ(passed, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 10, 10}));
}

// --- punch ----------------------------------------------------------------------------------

TEST_F(TweenTest, PunchScaleSwingsOutAndEndsExactlyAtTheStartScale) {
  world.SetClock(std::make_unique<ManualClock>(1.0 / 60.0));
  // Different on x and y, so restoring a single uniform scale would not pass.
  const Vector3 start{0.8f, 1.3f, 1.0f};
  tr.SetLocalScale(start);
  DOPunchScale(tr, {2.0f, 2.0f, 2.0f}, 0.3f, 10, 1.0f);
  float highest = 0.0f, lowest = 10.0f;
  // The punch lasts 0.3 s, or 18 frames. Stopping at 17 keeps the extremes to the swing itself,
  // and the five frames after the checks carry it past its end.
  for (int i = 0; i < 17; ++i) {
    world.Frame();
    highest = std::max(highest, tr.localScale().x);
    lowest = std::min(lowest, tr.localScale().x);
  }
  // Asks for more than half of the punch of 2, not for its full size.
  EXPECT_GT(highest, start.x + 1.0f);  // out towards start + punch
  EXPECT_LT(lowest, start.x);          // elasticity 1 swings back past the start
  world.RunFrames(5);
  EXPECT_EQ(tr.localScale(), start);
}

TEST_F(TweenTest, PunchWithoutElasticityNeverGoesBelowTheStart) {
  world.SetClock(std::make_unique<ManualClock>(1.0 / 60.0));
  DOPunchScale(tr, Vector3{1.0f}, 0.5f, 10, 0.0f);
  // The 0.5 s punch takes 30 frames; the other ten check that the scale stays put afterwards.
  for (int i = 0; i < 40; ++i) {
    world.Frame();
    EXPECT_GE(tr.localScale().y, 1.0f - 1e-6f);
  }
  EXPECT_EQ(tr.localScale(), Vec3::one);
}

// Completing a punch means going back to the start scale, not to start plus punch. The single
// frame first makes sure that there is a change to undo.
TEST_F(TweenTest, PunchKilledWithCompletionRestoresTheStartScale) {
  tr.SetLocalScale(Vector3{2.0f});
  auto h = DOPunchScale(tr, Vector3{1.0f}, 1.0f);
  world.RunFrames(1);
  EXPECT_NE(tr.localScale(), Vector3{2.0f});
  h.Kill(true);
  EXPECT_EQ(tr.localScale(), Vector3{2.0f});
}

// --- kill -----------------------------------------------------------------------------------

TEST_F(TweenTest, KillWithCompletionRunsOnCompleteOnceWithoutNever) {
  int completeA = 0, completeB = 0;
  auto a = DOMoveX(tr, 5.0f, 1.0f).OnComplete([&] { ++completeA; });
  GameObject& other = world.CreateObject("other");
  auto b = DOMoveX(other.transform(), 5.0f, 1.0f).OnComplete([&] { ++completeB; });
  world.RunFrames(3);
  a.Kill(true);
  EXPECT_EQ(completeA, 1);
  EXPECT_FLOAT_EQ(tr.position().x, 5.0f);
  // Finishing a tween twice must not run its completion twice; a kill on a handle whose tween is
  // over does nothing.
  a.Kill(true);  // already over
  b.Kill(false);
  // Read right after the kill and compared exactly after 20 more frames, so even a tiny later
  // write would be noticed.
  float stoppedAt = other.transform().position().x;
  world.RunFrames(20);
  EXPECT_EQ(completeA, 1);
  EXPECT_EQ(completeB, 0);
  EXPECT_EQ(other.transform().position().x, stoppedAt);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(Active(), 0u);
}

// Tweens are found by the exact target they were bound to. The move and the scale belong to the
// transform, the value tween to the game object through SetTarget, and the other move to another
// transform.
TEST_F(TweenTest, KillingATargetStopsOnlyItsTweensInCreationOrder) {
  std::vector<std::string> log;
  DOMoveX(tr, 1.0f, 1.0f).OnComplete([&] { log.push_back("move"); });
  GameObject& other = world.CreateObject("other");
  DOMoveX(other.transform(), 1.0f, 1.0f).OnComplete([&] { log.push_back("other"); });
  DOScale(tr, 2.0f, 1.0f).SetDelay(3.0f).OnComplete([&] { log.push_back("scale"); });  // still waiting
  float hp = 10.0f;
  Tweens::To([&] { return hp; }, [&](float v) { hp = v; }, 0.0f, 1.0f).SetTarget(go).OnComplete([&] {
    log.push_back("hp");
  });
  world.Frame();

  // The result is the number of tweens killed. The second call finds none left, so it returns 0
  // and no completion runs again.
  EXPECT_EQ(Tweens::Kill(tr, true), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"move", "scale"}));
  EXPECT_EQ(tr.localScale(), Vector3{2.0f});  // a waiting tween completes too
  EXPECT_EQ(Tweens::Kill(tr, true), 0);
  EXPECT_EQ(Tweens::Kill(go, false), 1);  // the object is not its transform
  world.RunFrames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"move", "scale", "other"}));
  // Stopped after one of its ten frames and without completion, so the value never reaches 0.
  EXPECT_GT(hp, 0.0f);
}

TEST_F(TweenTest, KilledDelayedCallWithCompletionRunsAtOnce) {
  int calls = 0;
  auto h = Tweens::DelayedCall(5.0f, [&] { ++calls; });
  h.Kill(true);
  EXPECT_EQ(calls, 1);
  // Six seconds, past the time at which the call would have been due.
  world.RunFrames(60);
  EXPECT_EQ(calls, 1);
}

// --- destroyed targets ----------------------------------------------------------------------

TEST_F(TweenTest, TweenOnAnObjectDestroyedMidwayStopsWithoutCallingBack) {
  int updates = 0, completes = 0;
  auto h = DOMove(tr, {5.0f, 5.0f, 5.0f}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  world.RunFrames(4);
  EXPECT_EQ(updates, 4);
  // The handle reports the tween as over straight after Destroy, before another frame runs.
  // Killing it with completion later must not call OnComplete, since the end value would have
  // nowhere to go.
  world.Destroy(go);
  EXPECT_FALSE(h.IsActive());  // marked: nothing more is written to it
  world.RunFrames(20);
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // the handle outlives the object harmlessly
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(Active(), 0u);
}

// The tween's target is the child, while the destroyed object is its parent, so the tween has to
// notice a destruction that reaches its target through the hierarchy.
TEST_F(TweenTest, ChildTransformTweenStopsWhenAParentIsDestroyed) {
  GameObject& child = world.CreateObject("child", &tr);
  int completes = 0;
  DOScale(child.transform(), 3.0f, 0.5f).OnComplete([&] { ++completes; });
  world.Frame();
  world.Destroy(go);
  world.RunFrames(10);
  EXPECT_EQ(completes, 0);
}

struct Owner : Component {
  int calls = 0;
};

TEST_F(TweenTest, DelayedCallAndValueTweenBoundToADestroyedTargetNeverRun) {
  Owner& owner = go.AddComponent<Owner>();
  // Neither of these has a target of its own, and both lambdas hold a reference to the component.
  // SetTarget is what ties their life to it.
  Tweens::DelayedCall(0.5f, [&owner] { ++owner.calls; }).SetTarget(owner);
  Tweens::To([] { return 0.0f; }, [&owner](float) { ++owner.calls; }, 1.0f, 1.0f).SetTarget(owner);
  world.Frame();
  // After 0.1 s the delayed call, due at 0.5 s, has not run yet.
  EXPECT_EQ(owner.calls, 1);  // the value tween's first step
  // The game object lives on, so the tweens must watch the component they are bound to and not its
  // object.
  world.Destroy(owner);       // only the component
  world.RunFrames(20);        // the lambdas would touch a freed component if they ran
  EXPECT_EQ(Active(), 0u);
}

TEST_F(TweenTest, CallbackThatDestroysItsOwnTargetSkipsTheCompletion) {
  int completes = 0;
  // The target goes in the first of two frames. The tween has to look at its target again after
  // the callback, or it would go on to its completion.
  DOMoveX(tr, 1.0f, 0.2f).OnUpdate([&] { world.Destroy(go); }).OnComplete([&] { ++completes; });
  world.RunFrames(5);
  EXPECT_EQ(completes, 0);
}

// --- callbacks that start and kill tweens ---------------------------------------------------

TEST_F(TweenTest, CompletionCanChainANewTweenOnTheSameTarget) {
  // The second tween starts from inside the first one's completion, while the update is still
  // running, and reads x = 1 as its start. One of its two frames brings it halfway back, to 0.5.
  std::vector<std::string> log;
  DOMoveX(tr, 1.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
    log.push_back("first");
    DOMoveX(tr, 0.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("second"); });
  });
  world.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_FLOAT_EQ(tr.position().x, 1.0f);  // the new tween waits for the next frame
  world.Frame();
  EXPECT_NEAR(tr.position().x, 0.5f, 1e-5f);
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// The inner call is added during the update of frame 1 and runs in frame 2. A zero-delay call that
// starts itself again therefore runs once per frame and cannot hold one update forever.
TEST_F(TweenTest, DelayedCallsStartedInsideTheUpdateRunNextFrame) {
  std::vector<std::int64_t> frames;
  Tweens::DelayedCall(0.0f, [&] {
    frames.push_back(Time::frameCount());
    Tweens::DelayedCall(0.0f, [&] { frames.push_back(Time::frameCount()); });
  });
  world.RunFrames(3);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(TweenTest, CallbackKillingLaterAndEarlierTweensIsSafe) {
  GameObject& b = world.CreateObject("b");
  GameObject& c = world.CreateObject("c");
  int bUpdates = 0, cCompletes = 0;
  // Declared ahead so that the first tween's callback can capture them. They are filled in before
  // the first frame, and the callback cannot run earlier than that.
  TweenHandle hb, hc;
  // Created first, so it is updated first: its callback acts before the other two have had their
  // first step.
  auto ha = DOMoveX(tr, 1.0f, 1.0f).OnUpdate([&] {
    hb.Kill();         // later in this update: must not run
    hc.Kill(true);     // later, completed from inside another tween's callback
    Tweens::Kill(tr);  // itself, from its own callback
  });
  hb = DOMoveX(b.transform(), 1.0f, 1.0f).OnUpdate([&] { ++bUpdates; });
  hc = DOMoveX(c.transform(), 1.0f, 1.0f).OnComplete([&] { ++cCompletes; });
  world.RunFrames(15);
  EXPECT_EQ(bUpdates, 0);
  EXPECT_EQ(cCompletes, 1);
  EXPECT_FLOAT_EQ(c.transform().position().x, 1.0f);
  EXPECT_FALSE(ha.IsActive());
  EXPECT_EQ(Active(), 0u);
}

// The move ends in frame 1 and completes the scale from its callback, and the scale's own callback
// kills the same target again. A tween must count as over before its completion runs; otherwise
// the two would call each other without end.
TEST_F(TweenTest, CompletionThatKillsItsSiblingsWithCompletionRunsEachOnce) {
  int completes = 0;
  DOMoveX(tr, 1.0f, 0.1f).OnComplete([&] {
    ++completes;
    Tweens::Kill(tr, true);
  });
  DOScale(tr, 2.0f, 1.0f).OnComplete([&] {
    ++completes;
    Tweens::Kill(tr, true);  // re-entering: the first one is already over
  });
  world.RunFrames(12);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(tr.localScale(), Vector3{2.0f});
}

// The callback replaces the function that is being run. That function has to stay alive until it
// returns, and the later frames of the tween must find no callback.
TEST_F(TweenTest, CallbackReplacingItsOwnCallbacksIsSafe) {
  int calls = 0;
  TweenHandle h;
  h = DOMoveX(tr, 1.0f, 0.3f).OnUpdate([&] {
    ++calls;
    h.OnUpdate(nullptr);
  });
  world.RunFrames(5);
  EXPECT_EQ(calls, 1);
}

// --- frame order and lifetime ---------------------------------------------------------------

struct Sequencer : Component {
  // Set by the test after AddComponent and before the first frame, so it is filled by the time
  // Update reads it.
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (Time::frameCount() != 1) return;
    log->push_back("update");
    // Bound to this component because the lambda captures it; the call is dropped if the component
    // is destroyed.
    Tweens::DelayedCall(0.0f, [this] { log->push_back("delayed call"); }).SetTarget(*this);
  }
  void LateUpdate() override {
    if (Time::frameCount() == 1) log->push_back("late update");
  }
};

// A zero-delay call made in Update runs in the same frame, because the tween update comes after
// Update and before LateUpdate.
TEST_F(TweenTest, TweensRunAfterFrameTicksAndBeforeAfterFrameTicks) {
  std::vector<std::string> log;
  go.AddComponent<Sequencer>().log = &log;
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"update", "delayed call", "late update"}));
}

TEST(TweenLifetime, HandlesOutliveTheirWorld) {
  TweenHandle h;
  {
    World world{std::make_unique<ManualClock>(0.1)};
    // The lambda fails the test if it runs at all, be it when the world is torn down or through
    // the Kill(true) below.
    h = Tweens::DelayedCall(1.0f, [] { FAIL() << "ran after its world was gone"; });
    EXPECT_TRUE(h.IsActive());
  }
  // The handle must be able to tell that its world is gone without reaching into it.
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);
  EXPECT_FALSE(TweenHandle{}.IsActive());
  TweenHandle{}.SetEase(Ease::Linear).Kill(true);  // an empty handle ignores everything
}

}  // namespace
