/*
 * Runs small scenes through the engine's world and checks when component callbacks, ticks,
 * look-ups, destruction and systems take effect. The order tests attach recorders that append
 * "id:Callback" strings to the fixture's log, step frames with a manual clock and compare the log.
 * Activation calls back at once, or when the enclosing construction scope closes; Start and the
 * ticks come within a frame, and destroyed objects go at its end. Where the recorder cannot show
 * enough, a test defines its own component or subsystem to count or look things up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/LifecycleRecorder.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using Recorder = test::TickingRecorder;

struct LifecycleTest : ::testing::Test {
  std::vector<std::string> log;                      // outlives the world, whose teardown still reports
  World world{std::make_unique<ManualClock>(0.02)};  // one physics tick per frame at 0.02
  // On an active object outside a construction scope, Awake and OnEnable are already in the log
  // when this returns.
  Recorder& Add(GameObject& go, const std::string& id) { return go.AddComponent<Recorder>(&log, id); }
};

TEST_F(LifecycleTest, CreatedActiveGetsAwakeEnableAtOnceThenStartBeforeTicks) {
  GameObject& go = world.CreateObject("a");
  Add(go, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  log.clear();
  world.Frame();
  // The 0.02 s frame holds exactly one physics tick, and it comes after Start and before Update.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, CreatedInactiveWaitsForActivation) {
  GameObject& parent = world.CreateObject("p");
  parent.SetActive(false);
  // The child is active itself but sits under an inactive parent, so adding the recorder calls
  // nothing yet.
  GameObject& child = world.CreateObject("c", &parent.transform());
  Add(child, "c");
  world.Frame();
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  // Awake runs only on the first activation; later switches give OnDisable and OnEnable alone.
  // Start is missing because no frame has run since.
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotEnabledAndNeverStarts) {
  GameObject* goPtr;
  {
    // The scope holds back the callbacks until the recorder has been disabled. Without it, Add
    // would already have run OnEnable.
    World::ConstructionScope scope(world);
    goPtr = &world.CreateObject("a");
    Add(*goPtr, "a").SetEnabled(false);
  }
  GameObject& go = *goPtr;
  world.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake"}));
  go.GetComponent<Recorder>()->SetEnabled(true);
  world.Frame();
  // Awake is not repeated when the component is enabled later; Start had been waiting for that.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update",
                                           "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentEnabledMidFrameStartsBeforeItsFirstTick) {
  GameObject& go = world.CreateObject("a");
  struct Enabler : Component {
    Component* other = nullptr;
    void Update() override {
      if (other) other->SetEnabled(true);
    }
  };
  auto& enabler = go.AddComponent<Enabler>();
  GameObject* bPtr;
  {
    World::ConstructionScope scope(world);
    bPtr = &world.CreateObject("b");
    Add(*bPtr, "b").SetEnabled(false);
  }
  GameObject& b = *bPtr;
  enabler.other = b.GetComponent<Recorder>();
  world.Frame();
  // Enabled during frame ticks: it starts before its own frame tick of that pass.
  EXPECT_EQ(log, (std::vector<std::string>{"b:Awake", "b:OnEnable", "b:Start", "b:Update", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectIsRemovedAtFrameEndAndRefsReadNone) {
  GameObject& go = world.CreateObject("a");
  GameObject& child = world.CreateObject("child", &go.transform());
  Add(go, "a");
  Add(child, "c");
  Ref<GameObject> ref(go);
  Ref<Recorder> childRef(child.GetComponent<Recorder>());
  world.Frame();
  log.clear();
  world.Destroy(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  world.Frame();
  // Every OnDisable comes before the first OnDestroy, parent before child in both. The log holds
  // no tick of this frame: an object marked for destruction is not ticked again, although
  // references to it hold until it is removed.
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "c:OnDisable", "a:OnDestroy", "c:OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // Destroying the parent took the child with it.
  EXPECT_EQ(world.ObjectCount(), 0u);
  log.clear();
  world.RunFrames(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, DestroyWithDelayUsesGameTime) {
  GameObject& go = world.CreateObject("a");
  Ref<GameObject> ref(go);
  world.Destroy(go, 0.1f);
  world.RunFrames(4);  // 0.08 s
  EXPECT_TRUE(ref);
  // The fifth frame brings game time to 0.10 s, the delay asked for.
  world.Frame();
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ConstructionScopeDefersCallbacksUntilTheTreeIsWhole) {
  struct Seeker : Component {
    bool sawSibling = false;
    // The sibling is created after this component, so it can be found only if Awake waits for the
    // scope to close.
    void Awake() override { sawSibling = transform().parent()->Find("late") != nullptr; }
  };
  Seeker* seeker;
  {
    World::ConstructionScope scope(world);
    GameObject& root = world.CreateObject("root");
    GameObject& a = world.CreateObject("a", &root.transform());
    seeker = &a.AddComponent<Seeker>();
    world.CreateObject("late", &root.transform());
    // Still false because Awake has not run yet; it runs as the scope ends on the next line.
    EXPECT_FALSE(seeker->sawSibling);
  }
  EXPECT_TRUE(seeker->sawSibling);
}

TEST_F(LifecycleTest, LookupsSkipInactiveUnlessAsked) {
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  a.SetTag("Player");
  b.SetTag("Player");
  Add(a, "a");
  Add(b, "b");
  a.SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Recorder>()->id, "b");
  // Asking for inactive objects too returns the first in creation order, not the active one.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true)->id, "a");
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(world.FindWithTag("Player"), &b);
  GameObject& c = world.CreateObject("c", &a.transform());
  Add(c, "c");
  // The new child is active itself, but its parent is not, so the search finds nothing on either
  // object.
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), nullptr);
  // The search includes the object it starts from, which makes two: its own recorder and the
  // child's.
  EXPECT_EQ(a.GetComponentsInChildren<Recorder>(true).size(), 2u);
  // The upward search also begins at the object itself.
  EXPECT_EQ(c.GetComponentInParent<Recorder>()->id, "c");
}

TEST_F(LifecycleTest, TemplatesBuildTreesWhoseReferencesPointInside) {
  struct Holder : Component {
    Ref<GameObject> wheel;
  };
  // A template is a function that builds the tree anew on each call, so the reference it stores is
  // to the wheel of that same copy.
  Template racer = [](World& w, Transform* parent) -> GameObject& {
    GameObject& root = w.CreateObject("Racer", parent);
    GameObject& wheel = w.CreateObject("Wheel", &root.transform());
    root.AddComponent<Holder>().wheel = wheel;
    return root;
  };
  GameObject& one = world.Instantiate(racer, {0, 0, 5});
  GameObject& two = world.Instantiate(racer, {1, 0, 0}, QuatFromEuler({0, 90, 0}));
  EXPECT_EQ(one.GetComponent<Holder>()->wheel->transform().parent(), &one.transform());
  EXPECT_EQ(two.GetComponent<Holder>()->wheel->transform().parent(), &two.transform());
  EXPECT_FLOAT_EQ(one.transform().position().z, 5.0f);
  EXPECT_NEAR(two.transform().eulerAngles().y, 90.0f, 1e-3);
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveComponents) {
  struct Pausable : Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  // No frame is run in this test, so the pause callbacks arrive before the component has started.
  auto& p = world.CreateObject("a").AddComponent<Pausable>();
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

TEST_F(LifecycleTest, PhysicsTicksFollowTheAccumulatorAndTheCurrentInterval) {
  struct Counter : Component {
    int ticks = 0;
    float dt = 0;
    void FixedUpdate() override {
      ++ticks;
      // Inside a physics tick deltaTime is the fixed interval, here 0.01, not the frame's 0.05.
      dt = Time::deltaTime();
    }
  };
  world.SetClock(std::make_unique<ManualClock>(0.05));
  auto& c = world.CreateObject("a").AddComponent<Counter>();
  world.time().fixedDeltaTime = 0.01f;
  world.RunFrames(2);  // 0.1 s of game time
  // Two frames of 0.05 s give 0.1 s, and at 0.01 s per tick that is 10 ticks.
  EXPECT_EQ(c.ticks, 10);
  EXPECT_FLOAT_EQ(c.dt, 0.01f);
  world.time().timeScale = 0.0f;
  world.RunFrames(5);
  // At time scale 0 no game time accumulates, so five more frames bring no tick.
  EXPECT_EQ(c.ticks, 10);
}

TEST_F(LifecycleTest, CatchUpCapLimitsScaledTimePerFrame) {
  world.SetClock(std::make_unique<ManualClock>(2.0));
  world.Frame();
  // However long the frame, scaled time moves at most a third of a second, while unscaled time
  // takes the full 2 s.
  EXPECT_NEAR(world.time().time, 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(world.time().unscaledTime, 2.0, 1e-9);
}

TEST_F(LifecycleTest, FlushDestroyedRemovesAtOnceBetweenFramesOnly) {
  struct Flusher : Component {
    void Update() override {
      world().Destroy(gameObject());
      world().FlushDestroyed();  // refused: the frame is iterating
      *stillThere = IsAlive();
    }
    bool* stillThere = nullptr;
  };
  struct FrameEndProbe : Subsystem {
    explicit FrameEndProbe(World& w) : world(w) {}
    // Records whether the world still counts as inside a frame when systems get FrameEnd; the
    // expected answer is no.
    void FrameEnd() override { seenInFrame.push_back(world.InFrame()); }
    World& world;
    std::vector<bool> seenInFrame;
  };
  test::LogCapture logs;
  Log::SetConsoleLevel(LogLevel::Error);
  auto& probe = world.System<FrameEndProbe>();
  GameObject& a = world.CreateObject("a");
  Add(a, "a");
  Ref<GameObject> ref(a);
  world.Destroy(a);
  world.FlushDestroyed();
  EXPECT_FALSE(ref);
  // No frame has run, so there is no Start or tick between enabling and removal.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));

  bool aliveAfterRefusedFlush = false;
  auto& f = world.CreateObject("b").AddComponent<Flusher>();
  f.stillThere = &aliveAfterRefusedFlush;
  Ref<Flusher> fref(f);
  world.Frame();
  EXPECT_TRUE(aliveAfterRefusedFlush);
  EXPECT_FALSE(fref);  // removed at the end of the frame
  // The refused flush logs one error and removes nothing; the earlier flush between frames logged
  // none.
  EXPECT_EQ(logs.errors.size(), 1u);
  EXPECT_EQ(probe.seenInFrame, (std::vector<bool>{false}));
  logs.Stop();
  // The console level is not part of the world, so it would otherwise stay changed for later
  // tests.
  Log::SetConsoleLevel(LogLevel::Info);
}

}  // namespace

namespace {
// A platform-style component that counts its live hooks.
struct HookCounter : engine::Component {
  // Stays at 0 or 1 as long as the hooks come in pairs; a 2 or a -1 would reveal one called twice
  // or without its partner.
  int live = 0;
  void OnBecameLive() override { ++live; }
  void OnStoppedLive() override { --live; }
};
struct SelfDeactivator : engine::Component {
  // Switches the object off in the middle of its own activation, before the components after it
  // have been dealt with.
  void Awake() override { gameObject().SetActive(false); }
};

TEST(LiveHooksTest, ObjectDeactivatedDuringItsOwnActivationUndoesThePreparation) {
  engine::World world;
  engine::GameObject* go;
  HookCounter* counter;
  {
    // Both components must be attached before the first Awake, or the object would be inactive
    // before the counter existed.
    engine::World::ConstructionScope scope(world);
    go = &world.CreateObject("a");
    go->AddComponent<SelfDeactivator>();
    counter = &go->AddComponent<HookCounter>();
  }
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(counter->live, 0);
  go->SetActive(true);
  // The second activation holds, because Awake, which switched the object off, is not run again.
  EXPECT_EQ(counter->live, 1);
  go->SetActive(false);
  EXPECT_EQ(counter->live, 0);
}
}  // namespace

namespace {
struct Finder : engine::Component {
  bool found = false;
  void Awake() override { found = world().FindObjectOfType<HookCounter>() != nullptr; }
};

TEST(ConstructionTest, AwakeFindsComponentsOnEveryRootBuiltInTheSameScope) {
  engine::World world;
  Finder* finder;
  {
    // One scope covers both roots. Without it, the finder's Awake would run before the second
    // object had been created.
    engine::World::ConstructionScope scope(world);
    finder = &world.CreateObject("first").AddComponent<Finder>();
    world.CreateObject("second").AddComponent<HookCounter>();
  }
  EXPECT_TRUE(finder->found);
}
}  // namespace

namespace {

// A platform component (a body, a collider): it joins its system before the object's OnEnable
// callbacks and leaves it after all of its OnDisable callbacks, so they still see it live.
struct PlatformPart : Recorder {
  using Recorder::Recorder;
  void OnBecameLive() override { Push("BecameLive"); }
  void OnStoppedLive() override { Push("StoppedLive"); }
};

TEST_F(LifecycleTest, PlatformComponentsLeaveAfterEveryDisableAndJoinBeforeEveryEnable) {
  GameObject* goPtr;
  {
    World::ConstructionScope scope(world);
    goPtr = &world.CreateObject("a");
    goPtr->AddComponent<PlatformPart>(&log, "body");
    Add(*goPtr, "mover");
  }
  log.clear();
  goPtr->SetActive(false);
  // The body was attached first, yet its StoppedLive waits until the mover's OnDisable has run
  // too.
  EXPECT_EQ(log, (std::vector<std::string>{"body:OnDisable", "mover:OnDisable", "body:StoppedLive"}));
  log.clear();
  goPtr->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"body:BecameLive", "body:OnEnable", "mover:OnEnable"}));
  log.clear();
  world.Destroy(*goPtr);
  world.Frame();
  // Guards the range taken below, which reads three entries.
  ASSERT_GE(log.size(), 3u);
  // Only the start is compared, since the destruction callbacks follow.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            (std::vector<std::string>{"body:OnDisable", "mover:OnDisable", "body:StoppedLive"}));
}

}  // namespace

namespace {

// A system that another system's step creates (a sound's first Play inside a contact callback)
// joins from the next pass on; the pass that created it goes on safely.
struct LateSystem : Subsystem {
  explicit LateSystem(World&) {}
  int steps = 0;
  void PhysicsStep(float) override { ++steps; }
};
struct EarlySystem : Subsystem {
  explicit EarlySystem(World& w) : world(w) {}
  World& world;
  // Asks for the system on every step. The first call creates it while the list of systems is
  // being stepped; later calls return the same one.
  void PhysicsStep(float) override { world.System<LateSystem>(); }
};

TEST_F(LifecycleTest, SystemsCreatedDuringAStepJoinTheNextPass) {
  world.System<EarlySystem>();
  world.Frame();
  LateSystem* late = world.FindSystem<LateSystem>();
  ASSERT_NE(late, nullptr);
  // The pass that created the system left it out. Each frame has one physics tick, so the next
  // frame brings the count to 1.
  EXPECT_EQ(late->steps, 0);
  world.Frame();
  EXPECT_EQ(late->steps, 1);
}

}  // namespace

namespace {

// Look-ups are remembered per object and type; every attach and removal must show in the answers.
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};

TEST_F(LifecycleTest, GetComponentAnswersFollowAttachAndRemoval) {
  GameObject& go = world.CreateObject("a");
  EXPECT_EQ(go.GetComponent<Base>(), nullptr);  // "none" is remembered too
  Derived& first = go.AddComponent<Derived>();
  // Attaching a derived type must also replace the remembered answer for its base, which was
  // "none" a moment ago.
  EXPECT_EQ(go.GetComponent<Base>(), &first);
  EXPECT_EQ(go.GetComponent<Derived>(), &first);
  EXPECT_EQ(go.GetComponent<Other>(), nullptr);
  Base& second = go.AddComponent<Base>();
  EXPECT_EQ(go.GetComponent<Base>(), &first);  // the first in order still
  Other& other = go.AddComponent<Other>();
  // The earlier "none" for this type must not survive the attach.
  EXPECT_EQ(go.GetComponent<Other>(), &other);

  world.Destroy(first);
  EXPECT_EQ(go.GetComponent<Base>(), &first);  // still there until the end of the frame
  world.Frame();
  // With the first match removed, the answer moves on to the next component in order.
  EXPECT_EQ(go.GetComponent<Base>(), &second);
  EXPECT_EQ(go.GetComponent<Derived>(), nullptr);
  EXPECT_EQ(go.GetComponents<Base>(), std::vector<Base*>{&second});

  // A component whose Awake asks for itself finds itself.
  struct AsksInAwake : Component {
    Component* seen = nullptr;
    // Awake runs within AddComponent, so the component must already be listed, and no older "none"
    // remembered, by then.
    void Awake() override { seen = GetComponent<AsksInAwake>(); }
  };
  auto& asks = go.AddComponent<AsksInAwake>();
  EXPECT_EQ(asks.seen, &asks);
}

// Ticks skip long runs of components that are not live a block at a time; whatever goes live
// anywhere in such a run, and in whatever order, must still be ticked in creation order.
struct Ticker : Component {
  std::vector<int>* ticks = nullptr;
  int id = 0;
  // The pointer is not checked, so it has to be set before the first frame in which this component
  // ticks.
  void Update() override { ticks->push_back(id); }
};

TEST_F(LifecycleTest, TicksReachComponentsWhereverTheyGoLiveAmongManyThatAreNot) {
  std::vector<int> ticks;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 300; ++i) {
    GameObject& go = world.CreateObject("t" + std::to_string(i));
    // Set before the component is added, so that of the 300 only number 150 ever goes live here.
    go.SetActive(i == 150);
    auto& t = go.AddComponent<Ticker>();
    t.ticks = &ticks;
    t.id = i;
    objects.push_back(&go);
  }
  world.Frame();
  EXPECT_EQ(ticks, std::vector<int>{150});

  ticks.clear();
  objects[150]->SetActive(false);
  world.Frame();
  EXPECT_TRUE(ticks.empty());
  world.Frame();  // the runs of nothing were learnt by now
  EXPECT_TRUE(ticks.empty());

  ticks.clear();
  // The objects are switched on out of order and at distant places, and the ticks must still come
  // in creation order.
  for (int i : {299, 3, 64, 63, 151}) objects[static_cast<std::size_t>(i)]->SetActive(true);
  world.Frame();
  EXPECT_EQ(ticks, (std::vector<int>{3, 63, 64, 151, 299}));

  // Removal compacts the list; the ticks follow the components to their new places.
  ticks.clear();
  // Objects 0 to 63 go, including the live 3 and 63, so number 64 moves up to the front of the
  // list.
  for (int i = 0; i < 64; ++i) world.Destroy(*objects[static_cast<std::size_t>(i)]);
  world.Frame();
  // The frame that did the removal also ticked the survivors; those entries are not wanted.
  ticks.clear();
  objects[200]->SetActive(true);
  world.Frame();
  EXPECT_EQ(ticks, (std::vector<int>{64, 151, 200, 299}));
}

// A system looked for before it exists is found once it does.
struct LookedForSystem : Subsystem {
  explicit LookedForSystem(World&) {}
};

TEST_F(LifecycleTest, FindSystemSeesASystemCreatedAfterAnEarlierMiss) {
  // The miss may be remembered, so creating the system has to replace that answer.
  EXPECT_EQ(world.FindSystem<LookedForSystem>(), nullptr);
  LookedForSystem& made = world.System<LookedForSystem>();
  EXPECT_EQ(world.FindSystem<LookedForSystem>(), &made);
  // A second request returns the existing system and does not build another.
  EXPECT_EQ(&world.System<LookedForSystem>(), &made);
}

}  // namespace
