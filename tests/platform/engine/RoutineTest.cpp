/*
 * Checks how routines wait, resume and stop, and how methods are called by name through timed
 * invocations and response lists. A World on a manual clock of 0.1 s per frame drives everything,
 * so a test moves time on only by running frames. Runner's routines write to a log, and its hit
 * counter shows which named calls arrived. The later tests remove targets, or the list's own
 * owner, and check what still runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

struct Runner : Component {
  std::vector<std::string> log;
  int hits = 0;
  // Runs up to the wait inside StartRoutine, so "begin" is logged at once, and "end" appears only
  // when the wait is over.
  Routine WaitThen(float seconds, bool real) {
    log.push_back("begin");
    if (real) {
      co_await WaitForSecondsRealtime{seconds};
    } else {
      co_await WaitForSeconds{seconds};
    }
    log.push_back("end");
  }
  Routine Frames() {
    for (int i = 0; i < 3; ++i) {
      log.push_back("frame" + std::to_string(Time::frameCount()));
      co_await NextFrame{};
    }
  }
  void Hit() { ++hits; }
};
// Initializing this constant registers the name "Hit", by which Invoke and the response lists
// reach the method.
const bool kOps = Operations::Define<Runner>({{"Hit", &Runner::Hit}});

struct RoutineTest : ::testing::Test {
  // Must stay declared before runner, whose initializer creates an object in this world.
  World world{std::make_unique<ManualClock>(0.1)};
  Runner& runner = world.CreateObject("r").AddComponent<Runner>();
};

// One row per clock and time scale: does a 0.5 s wait end within 10 frames of 0.1 s?
struct WaitCase {
  bool real;
  float timeScale;
  // Whether the wait is over by the tenth frame.
  bool ends;
};
class WaitTable : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTable, WaitEndsOnlyOnItsClock) {
  const WaitCase c = GetParam();
  world.time().timeScale = c.timeScale;
  runner.StartRoutine(runner.WaitThen(0.5f, c.real));
  EXPECT_EQ(runner.log, (std::vector<std::string>{"begin"}));  // ran at once up to the wait
  // Four frames make 0.4 s, short of the 0.5 s wait on either clock. Six more bring it to 1.0 s,
  // well past the end, so rounding around the fifth frame doesn't matter.
  world.RunFrames(4);
  EXPECT_EQ(runner.log.size(), 1u);
  world.RunFrames(6);
  EXPECT_EQ(runner.log.size() == 2, c.ends);
}
INSTANTIATE_TEST_SUITE_P(Clocks, WaitTable,
                         ::testing::Values(WaitCase{false, 1.0f, true},   // scaled wait, normal time
                                           WaitCase{false, 0.0f, false},  // scaled wait, frozen game
                                           WaitCase{true, 0.0f, true},    // real wait, frozen game
                                           WaitCase{true, 1.0f, true}));  // real wait, normal time

// Even a wait of zero gives control back to the caller and ends in the next frame.
TEST_F(RoutineTest, ZeroWaitResumesNextFrameNotInsideTheStartCall) {
  runner.StartRoutine(runner.WaitThen(0.0f, false));
  EXPECT_EQ(runner.log, (std::vector<std::string>{"begin"}));
  world.Frame();
  EXPECT_EQ(runner.log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  world.Frame();  // frame 1
  runner.StartRoutine(runner.Frames());
  // "frame1" is logged by the start call itself, and the next two frames log the others. The third
  // frame only lets the loop finish.
  world.RunFrames(3);
  EXPECT_EQ(runner.log, (std::vector<std::string>{"frame1", "frame2", "frame3"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectButNotWithTheComponent) {
  auto h = runner.StartRoutine(runner.WaitThen(0.2f, false));
  // Disabling the component leaves the routine running: its 0.2 s wait ends within these three
  // frames.
  runner.SetEnabled(false);
  world.RunFrames(3);
  EXPECT_EQ(runner.log.back(), "end");
  EXPECT_FALSE(runner.IsRunning(h));
  runner.SetEnabled(true);
  runner.log.clear();
  h = runner.StartRoutine(runner.WaitThen(0.2f, false));
  // Deactivating the object ends the routine at once. Activating it again doesn't bring the
  // routine back, so "end" is never logged although five frames cover the wait.
  runner.gameObject().SetActive(false);
  EXPECT_FALSE(runner.IsRunning(h));
  runner.gameObject().SetActive(true);
  world.RunFrames(5);
  EXPECT_EQ(runner.log, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
  runner.gameObject().SetActive(false);
  auto h = runner.StartRoutine(runner.WaitThen(0.0f, false));
  // The handle is empty and not even "begin" was logged: calling a routine method runs none of its
  // body until StartRoutine takes it.
  EXPECT_FALSE(h);
  EXPECT_TRUE(runner.log.empty());
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
  struct Self : Component {
    int after = 0;
    Routine Go() {
      co_await NextFrame{};
      // This stops the routine while its own body is still executing. The body runs on to the next
      // wait and is not resumed from there.
      gameObject().SetActive(false);
      co_await NextFrame{};
      ++after;
    }
  };
  auto& s = world.CreateObject("s").AddComponent<Self>();
  s.StartRoutine(s.Go());
  world.RunFrames(3);
  EXPECT_EQ(s.after, 0);
  // The routine must be gone from the world's count, not merely left suspended.
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndAsyncOperation) {
  struct Waiter : Component {
    bool flag = false;
    int stage = 0;
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    Routine Go() {
      // The condition reads a member through this, so the component has to live as long as the
      // wait.
      co_await WaitUntil{[this] { return flag; }};
      stage = 1;
      co_await op;
      stage = 2;
    }
  };
  auto& w = world.CreateObject("w").AddComponent<Waiter>();
  w.StartRoutine(w.Go());
  world.RunFrames(2);
  EXPECT_EQ(w.stage, 0);
  w.flag = true;
  // One frame passes the condition and stops at the operation, which isn't done yet. Finishing it
  // takes a further frame.
  world.Frame();
  EXPECT_EQ(w.stage, 1);
  w.op->isDone = true;
  world.Frame();
  EXPECT_EQ(w.stage, 2);
}

TEST_F(RoutineTest, TimedInvocationUsesGameTimeAndCanBeCancelled) {
  runner.Invoke("Hit", 0.3f);
  EXPECT_TRUE(runner.IsInvoking("Hit"));
  world.time().timeScale = 0.0f;
  // With the time scale at 0, ten frames add no game time, so the 0.3 s delay is still whole when
  // the scale returns to 1. Three frames of 0.1 s then complete it.
  world.RunFrames(10);
  EXPECT_EQ(runner.hits, 0);
  world.time().timeScale = 1.0f;
  world.RunFrames(3);
  EXPECT_EQ(runner.hits, 1);
  EXPECT_FALSE(runner.IsInvoking("Hit"));
  runner.Invoke("Hit", 0.1f);
  runner.CancelInvoke("Hit");
  world.RunFrames(3);
  EXPECT_EQ(runner.hits, 1);
}

TEST_F(RoutineTest, ResponseListCallsEntriesInOrderAndSkipsGoneTargets) {
  test::LogCapture logs;
  GameObject& other = world.CreateObject("other");
  auto& second = other.AddComponent<Runner>();
  std::vector<int> order;
  ResponseList list;
  list.Add(Ref<Object>(runner), "Hit");
  list.Add(Ref<Object>(other), "SetActive", false);  // an object's own operation
  list.Add(Ref<Object>(second), "Hit");              // gone by the time of the call
  // Records the hit count at the moment of the call, so a 1 proves that the "Hit" entry ran before
  // this listener.
  list.AddListener([&] { order.push_back(runner.hits); });
  world.Destroy(second);
  world.Frame();
  list.Invoke();
  EXPECT_EQ(runner.hits, 1);
  EXPECT_FALSE(other.activeSelf());
  EXPECT_EQ(order, (std::vector<int>{1}));  // code listeners after designer entries
  // An assertion that ends the test is needed here, because the next line reads the first element.
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("missing"), std::string::npos);
  list.RemoveAllListeners();
  list.Invoke();
  EXPECT_EQ(runner.hits, 2);  // designer entries kept
  EXPECT_EQ(order.size(), 1u);
  logs.Stop();
}

TEST_F(RoutineTest, ResponseListPassesTheEventValueOrAConstant) {
  struct Sink : Component {
    float value = -1;
    void Set(float v) { value = v; }
  };
  // Being static, the registration runs once, however often this code is reached.
  static const bool ops = Operations::Define<Sink>({{"Set", &Sink::Set}});
  (void)ops;
  auto& sink = world.CreateObject("s").AddComponent<Sink>();
  ResponseListT<float> list;
  // With passEventValue false the entry's own constant 0.25 is sent and the 0.75 given to Invoke
  // is ignored. Setting the flag to true turns that round.
  list.entries.push_back({Ref<Object>(sink), "Set", 0.25f, false});
  list.Invoke(0.75f);
  EXPECT_FLOAT_EQ(sink.value, 0.25f);
  list.entries[0].passEventValue = true;
  list.Invoke(0.75f);
  EXPECT_FLOAT_EQ(sink.value, 0.75f);
}

// A response that takes the list's owner away at once (a button whose click loads another scene
// between frames) ends the call: nothing after it runs and the gone list is not read again (the
// sanitizer suite shows the read of freed memory this guards against).
TEST_F(RoutineTest, ResponseListStopsWhenAResponseTakesItAway) {
  struct Owner {
    ResponseList onClick;
  };
  for (const bool byEntry : {true, false}) {
    SCOPED_TRACE(byEntry ? "a designer entry" : "a code listener");
    struct Remover : Component {
      Owner* owner = nullptr;
      // Deletes the owner, and with it the list whose Invoke is still on the call stack.
      void Remove() {
        delete owner;
        owner = nullptr;
      }
    };
    // The loop body runs twice, but the static makes the registration happen once.
    static const bool ops = Operations::Define<Remover>({{"Remove", &Remover::Remove}});
    (void)ops;
    auto& remover = world.CreateObject("remover").AddComponent<Remover>();
    remover.owner = new Owner;
    int after = 0;
    if (byEntry) {
      remover.owner->onClick.Add(Ref<Object>(remover), "Remove");
      remover.owner->onClick.Add(Ref<Object>(runner), "Hit");
    } else {
      remover.owner->onClick.AddListener([&remover] { remover.Remove(); });
    }
    // Two listeners follow the removing response, so the check covers the very next call as well
    // as a later one.
    remover.owner->onClick.AddListener([&after] { ++after; });
    remover.owner->onClick.AddListener([&after] { ++after; });
    // The runner is shared by both passes, so its count is compared with the value just before the
    // call.
    const int hits = runner.hits;
    remover.owner->onClick.Invoke();
    EXPECT_EQ(remover.owner, nullptr);
    EXPECT_EQ(runner.hits, hits);
    EXPECT_EQ(after, 0);
  }
  // A copied list answers for itself: the copy's removal does not stop the original.
  ResponseList original;
  int calls = 0;
  original.AddListener([&calls] { ++calls; });
  {
    ResponseList copy = original;
    // The copy carries the listener along, which makes the first call. It is then destroyed, and
    // the original's own Invoke makes the second.
    copy.Invoke();
  }
  original.Invoke();
  EXPECT_EQ(calls, 2);
}

}  // namespace
