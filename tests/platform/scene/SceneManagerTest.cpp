/*
 * Drives scene loading and unloading through a World that is stepped by hand, one frame at a time.
 * Scenes are registered under a name with a builder function, and the components they create write
 * lifecycle callbacks to the fixture's log. Tests compare whole sequences of log lines, so a wrong
 * order fails as surely as a missing call. The scene registry is static and outlives a single
 * test, which is why the fixture clears it on both sides. Many tests clear the log after their
 * setup, so that the expected lines cover just the step under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "scene/SceneManager.h"
#include "support/LifecycleRecorder.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using Recorder = test::LifecycleRecorder;

// Asks for a scene load from one of its callbacks.
struct Loader : Component {
  std::string scene;
  LoadSceneMode mode = LoadSceneMode::Single;
  // Unlike onUpdate, this flag is not cleared after use, so the loader asks again each time it is
  // enabled.
  bool onEnable = false;
  bool onUpdate = false;
  void OnEnable() override {
    if (onEnable) SceneManager::LoadScene(scene, mode);
  }
  void Update() override {
    if (onUpdate) {
      // Cleared before asking, so a loader that lives on into another frame asks once instead of
      // reloading the scene on every update.
      onUpdate = false;
      SceneManager::LoadScene(scene, mode);
    }
  }
};

struct SceneTest : ::testing::Test {
  // Declared before the world and therefore destroyed after it: recorders keep a pointer to this
  // vector, which must stay valid while the world and its components are torn down.
  std::vector<std::string> log;
  test::LogCapture logs;
  World world{std::make_unique<ManualClock>(0.02)};

  SceneTest() {
    Log::SetConsoleLevel(LogLevel::Error);
    SceneManager::ClearRegistry();
    // Goes to the same log as the lifecycle callbacks, so a test can see where the notification
    // falls among them, for example after OnEnable and before Start.
    SceneManager::AddLoadedListener([this](const Scene& s, LoadSceneMode mode) {
      log.push_back("loaded:" + s.name + ":" + ToString(mode));
    });
  }
  // The body runs before the members are destroyed. Registered builders capture this fixture, so
  // they must not stay in the static registry once it is gone.
  ~SceneTest() override { SceneManager::ClearRegistry(); }

  // A scene of one root object `<name>Root` with a recorder, and a child with another.
  void RegisterSimple(const std::string& name) {
    // The name is captured by value because the builder runs later, once for each load. Loading
    // "A" creates ARoot and its child AChild, whose recorders log as "A" and "AChild".
    SceneManager::Register(name, [this, name](World& w) {
      GameObject& root = w.CreateObject(name + "Root");
      root.AddComponent<Recorder>(&log, name);
      GameObject& child = w.CreateObject(name + "Child", &root.transform());
      child.AddComponent<Recorder>(&log, name + "Child");
    });
  }
  // Covers the roots of all loaded scenes and the kept objects together, in the world's own order;
  // children such as AChild do not appear.
  std::vector<std::string> RootNames() const {
    std::vector<std::string> out;
    for (GameObject* go : world.RootObjects()) out.push_back(go->name());
    return out;
  }
};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, SingleLoadReplacesEverythingButKeptObjectsAndNotifiesBeforeStart) {
  RegisterSimple("A");
  RegisterSimple("B");
  SceneManager::LoadScene("A");
  GameObject& kept = world.CreateObject("Kept");
  kept.AddComponent<Recorder>(&log, "Kept");
  GameObject& keptChild = world.CreateObject("KeptChild", &kept.transform());
  // The child is never marked as kept itself. This reference shows later that it survives through
  // its parent.
  Ref<Recorder> keptChildRec(keptChild.AddComponent<Recorder>(&log, "KeptChild"));
  world.DontDestroyOnLoad(kept);
  world.Frame();
  Ref<GameObject> oldRoot(world.Find("ARoot"));
  // Without this check a failed lookup would give an empty reference, and the later test that the
  // old root is gone would pass for the wrong reason.
  ASSERT_TRUE(oldRoot);
  log.clear();

  SceneManager::LoadScene("B");  // between frames: at once

  // The old scene is taken down in two passes, OnDisable for all its objects and then OnDestroy,
  // before anything of B wakes. Within B each object gets Awake and OnEnable together, parent
  // before child.
  EXPECT_EQ(log, (Lines{"A:OnDisable", "AChild:OnDisable", "A:OnDestroy", "AChild:OnDestroy", "B:Awake",
                        "B:OnEnable", "BChild:Awake", "BChild:OnEnable", "loaded:B:Single"}));
  EXPECT_FALSE(oldRoot);
  EXPECT_EQ(RootNames(), (Lines{"Kept", "BRoot"}));
  EXPECT_TRUE(keptChildRec);
  EXPECT_EQ(kept.scene(), kPersistentScene);
  EXPECT_EQ(keptChild.scene(), kPersistentScene);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_EQ(world.Find("BRoot")->scene(), SceneManager::GetActiveScene().handle);
  // The persistent scene holds two objects here but is not counted.
  ASSERT_EQ(SceneManager::sceneCount(), 1);

  log.clear();
  world.Frame();  // the kept ones started already; only the new scene starts
  EXPECT_EQ(log, (Lines{"B:Start", "BChild:Start"}));
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
  RegisterSimple("A");
  // Its Awake runs while the scene is still coming up, after the builder made the object, which
  // tests ownership beyond what the builder creates directly.
  struct Spawner : Component {
    void Awake() override { world().CreateObject("SpawnedInAwake"); }
  };
  SceneManager::Register("Extra", [](World& w) { w.CreateObject("ExtraRoot").AddComponent<Spawner>(); });
  SceneManager::LoadScene("A");
  const Scene a = SceneManager::GetActiveScene();
  log.clear();

  SceneManager::LoadScene("Extra", LoadSceneMode::Additive);

  EXPECT_EQ(log, (Lines{"loaded:Extra:Additive"}));
  EXPECT_EQ(SceneManager::GetActiveScene(), a);
  auto loaded = SceneManager::LoadedScenes();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1].name, "Extra");
  EXPECT_EQ(RootNames(), (Lines{"ARoot", "ExtraRoot", "SpawnedInAwake"}));
  // Objects made while the scene came up belong to it, and go with it.
  EXPECT_EQ(world.Find("ExtraRoot")->scene(), loaded[1].handle);
  EXPECT_EQ(world.Find("SpawnedInAwake")->scene(), loaded[1].handle);
  // Once the load is over, new objects go to the active scene again. That is why "Later" outlives
  // the unloading of Extra below.
  EXPECT_EQ(world.CreateObject("Later").scene(), a.handle);

  SceneManager::UnloadScene("Extra");
  EXPECT_EQ(RootNames(), (Lines{"ARoot", "Later"}));
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, LoadAskedDuringAFrameTakesEffectAtItsEnd) {
  RegisterSimple("B");
  SceneManager::Register("A", [](World& w) {
    auto& l = w.CreateObject("ALoader").AddComponent<Loader>();
    l.scene = "B";
    l.onUpdate = true;
  });
  SceneManager::LoadScene("A");
  struct LateProbe : Component {
    std::vector<std::string>* log;
    explicit LateProbe(std::vector<std::string>* l) : log(l) {}
    // LateUpdate follows Update in the same frame, so this line tells whether the load asked for
    // in Update has already happened by then.
    void LateUpdate() override { log->push_back(World::Current().Find("BRoot") ? "late:B" : "late:noB"); }
  };
  world.CreateObject("Probe").AddComponent<LateProbe>(&log);
  world.DontDestroyOnLoad(*world.Find("Probe"));
  log.clear();
  const auto frame = world.time().frameCount;

  world.Frame();

  EXPECT_EQ(log, (Lines{"late:noB", "B:Awake", "B:OnEnable", "BChild:Awake", "BChild:OnEnable",
                        "loaded:B:Single"}));
  // The whole switch fits in the frame that asked for it: B is awake when Frame returns and the
  // counter has moved by one.
  EXPECT_EQ(world.time().frameCount, frame + 1);
  EXPECT_EQ(world.Find("ALoader"), nullptr);
}

TEST_F(SceneTest, LoadAskedWhileAnotherComesUpFollowsItInOrder) {
  RegisterSimple("Splash");
  SceneManager::Register("Boot", [this](World& w) {
    GameObject& go = w.CreateObject("Init");
    go.AddComponent<Recorder>(&log, "Init");
    auto& l = go.AddComponent<Loader>();
    l.scene = "Splash";
    // The flag is set after AddComponent has returned and still takes effect, because objects made
    // in a builder are enabled later than these lines.
    l.onEnable = true;
  });

  SceneManager::LoadScene("Boot");

  // No frame is run here: one LoadScene call carries both loads. Boot is fully up and announced
  // before Splash starts to replace it, so listeners hear of both scenes in the order asked.
  EXPECT_EQ(log, (Lines{"Init:Awake", "Init:OnEnable", "loaded:Boot:Single", "Init:OnDisable",
                        "Init:OnDestroy", "Splash:Awake", "Splash:OnEnable", "SplashChild:Awake",
                        "SplashChild:OnEnable", "loaded:Splash:Single"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
}

TEST_F(SceneTest, UnknownNameLogsAnErrorAndChangesNothing) {
  RegisterSimple("A");
  SceneManager::LoadScene("A");
  // Lets A get its Start before the log is cleared; otherwise that line would show up during the
  // frames below and spoil the empty log.
  world.Frame();
  const Scene before = SceneManager::GetActiveScene();
  log.clear();

  SceneManager::LoadScene("Nope");
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
  SceneManager::UnloadScene("Nope");
  // Gives a wrongly queued load or unload time to show itself. Each of the three calls above logs
  // one error.
  world.RunFrames(3);

  EXPECT_EQ(logs.errors.size(), 3u);
  EXPECT_NE(logs.errors.at(0).find("'Nope'"), std::string::npos);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(SceneManager::GetActiveScene(), before);
  EXPECT_EQ(RootNames(), (Lines{"ARoot"}));
}

TEST_F(SceneTest, UnloadingTheOnlySceneIsRefused) {
  RegisterSimple("A");
  SceneManager::LoadScene("A");
  SceneManager::UnloadScene("A");
  EXPECT_EQ(logs.errors.size(), 1u);
  EXPECT_EQ(RootNames(), (Lines{"ARoot"}));
}

TEST_F(SceneTest, BackgroundLoadHoldsAtPointNineUntilAllowed) {
  RegisterSimple("A");
  RegisterSimple("B");
  SceneManager::LoadScene("A");
  SceneManager::SetAsyncLoadFrames(3);
  Time::SetTimeScale(0.0f);  // background loading runs on frames, not on game time
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_NE(op, nullptr);
  // Has to be set before the frames run, or the load would go on to activate the scene as soon as
  // it is ready.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress, 0.0f);

  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    world.Frame();
    progress.push_back(op->progress);
    EXPECT_FALSE(op->isDone);
  }
  // With three load frames each one adds a third of 0.9, giving 0.3, 0.6 and 0.9. The held load
  // then stays there for the remaining three frames.
  EXPECT_THAT(progress,
              ::testing::Pointwise(::testing::FloatNear(1e-6f), {0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f}));
  EXPECT_EQ(progress.back(), 0.9f);  // exactly, so `progress >= 0.9f` holds
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
  EXPECT_NE(world.Find("ARoot"), nullptr);

  log.clear();
  op->allowSceneActivation = true;
  world.Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_EQ(log.back(), "loaded:B:Single");
}

TEST_F(SceneTest, RoutineAwaitingABackgroundLoadResumesOnceItIsDone) {
  RegisterSimple("B");
  SceneManager::SetAsyncLoadFrames(2);
  struct Splash : Component {
    std::vector<std::string>* log;
    explicit Splash(std::vector<std::string>* l) : log(l) {}
    Routine Run() {
      // B is registered, so the result can be used unchecked; an unknown name would give a null
      // pointer.
      auto op = SceneManager::LoadSceneAsync("B");
      op->allowSceneActivation = false;
      while (op->progress < 0.9f) co_await NextFrame{};
      log->push_back("held");
      op->allowSceneActivation = true;
      co_await op;
      log->push_back("done");  // a kept object sees the end of the load
    }
    void Start() override { StartRoutine(Run()); }
  };
  GameObject& go = world.CreateObject("Splash");
  go.AddComponent<Splash>(&log);
  // The load of B is a single one and would otherwise destroy this object while its routine is
  // still waiting.
  world.DontDestroyOnLoad(go);

  world.RunFrames(6);

  // The routine resumes after the new scene's Start calls, not right after the loaded
  // notification.
  EXPECT_EQ(log, (Lines{"held", "B:Awake", "B:OnEnable", "BChild:Awake", "BChild:OnEnable", "loaded:B:Single",
                        "B:Start", "BChild:Start", "done"}));
}

TEST_F(SceneTest, BackgroundLoadsAreServedOneAtATime) {
  RegisterSimple("B");
  RegisterSimple("C");
  SceneManager::SetAsyncLoadFrames(1);
  auto first = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  auto second = SceneManager::LoadSceneAsync("C", LoadSceneMode::Additive);
  first->allowSceneActivation = false;
  // The first load is ready after one frame and then held, and it keeps the second from making any
  // progress at all.
  world.RunFrames(3);
  EXPECT_FLOAT_EQ(first->progress, 0.9f);
  EXPECT_FLOAT_EQ(second->progress, 0.0f);
  first->allowSceneActivation = true;
  world.RunFrames(1);
  EXPECT_TRUE(first->isDone);
  EXPECT_FALSE(second->isDone);
  world.RunFrames(1);
  EXPECT_TRUE(second->isDone);
  // B and C come on top of the scene the world starts with, hence three.
  EXPECT_EQ(SceneManager::sceneCount(), 3);
}

TEST_F(SceneTest, OwnedListenerIsDroppedWithItsOwnerAndListenersMayRemoveThemselves) {
  RegisterSimple("A");
  GameObject& owner = world.CreateObject("Owner");
  int ownedCalls = 0, onceCalls = 0;
  SceneManager::AddLoadedListener(owner, [&](const Scene&, LoadSceneMode) { ++ownedCalls; });
  // Declared ahead of the listener because the lambda reads it by reference. The real id is stored
  // when AddLoadedListener returns, which is before the first load can call the lambda.
  int onceId = 0;
  onceId = SceneManager::AddLoadedListener([&](const Scene&, LoadSceneMode) {
    ++onceCalls;
    SceneManager::RemoveLoadedListener(onceId);
  });

  SceneManager::LoadScene("A", LoadSceneMode::Additive);
  world.Destroy(owner);
  // Separates the destroy from the second load and also gives the first A its Start, which
  // explains the two Start lines in the expected log.
  world.Frame();
  SceneManager::LoadScene("A", LoadSceneMode::Additive);

  EXPECT_EQ(ownedCalls, 1);
  EXPECT_EQ(onceCalls, 1);
  // The same scene is loaded twice side by side, and the fixture's own listener hears both loads
  // although another listener removed itself during the first.
  EXPECT_EQ(log, (Lines{"A:Awake", "A:OnEnable", "AChild:Awake", "AChild:OnEnable", "loaded:A:Additive",
                        "A:Start", "AChild:Start", "A:Awake", "A:OnEnable", "AChild:Awake", "AChild:OnEnable",
                        "loaded:A:Additive"}));
}

TEST_F(SceneTest, BuilderThatThrowsLeavesNothingHalfBuilt) {
  RegisterSimple("A");
  SceneManager::LoadScene("A");
  SceneManager::Register("Broken", [](World& w) {
    w.CreateObject("Half");
    throw std::runtime_error("bad level data");
  });
  // The exception does not leave this call. It becomes a logged error carrying its text, and
  // "Half", created before the throw, is taken away again.
  SceneManager::LoadScene("Broken", LoadSceneMode::Additive);
  ASSERT_EQ(logs.errors.size(), 1u);
  EXPECT_NE(logs.errors[0].find("bad level data"), std::string::npos);
  EXPECT_EQ(RootNames(), (Lines{"ARoot"}));
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
}

TEST_F(SceneTest, LoadsAreTraced) {
  RegisterSimple("A");
  RegisterSimple("B");
  std::ostringstream out;
  Trace::Start(out);
  SceneManager::LoadScene("A");
  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  SceneManager::UnloadScene("B");
  // Detaches the trace from the local stream before its text is read.
  Trace::Stop();
  std::istringstream in(out.str());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // The trace has one JSON object per line. Loading A replaces the starting scene without an
  // unloaded line of its own, so two loads and one unload give three lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["kind"], "scene");
  EXPECT_EQ(lines[0]["event"], "loaded");
  EXPECT_EQ(lines[0]["name"], "A");
  EXPECT_EQ(lines[0]["mode"], "Single");
  EXPECT_EQ(lines[1]["mode"], "Additive");
  EXPECT_EQ(lines[2]["event"], "unloaded");
  EXPECT_EQ(lines[2]["name"], "B");
}

}  // namespace
