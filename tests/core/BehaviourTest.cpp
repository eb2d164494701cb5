/*
 * Puts scene objects through creation, removal and scene changes and checks what the singleton
 * base, the child search and the small scene components make of it. The world runs on a manual
 * clock, so nothing is removed and no physics runs until a test asks for frames. Tests therefore
 * act, call Frame() and then look through engine::Ref handles, which read none once their object
 * is gone. Tables of cases feed one parameterised body each; the singleton table is a small step
 * language. Manager::ownSteps is static and outlives a test, so the test that sets it clears it
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/AnimEventTrigger.h"
#include "core/BehaviourComponent.h"
#include "core/BehaviourSingleton.h"
#include "core/DontDestroyMeOnLoad.h"
#include "core/Extensions.h"
#include "core/Logger.h"
#include "core/ObjectCopier.h"
#include "core/OnEnableAction.h"
#include "core/OnTriggerAction.h"
#include "core/SoundManager.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "support/LogCapture.h"

using namespace Vorning;

namespace {

// A singleton with a creation step of its own, which runs after the base step in every case.
struct Manager : BehaviourSingleton<Manager> {
  // Null means nothing is recorded, which is how tests other than the step table use Manager.
  static inline std::vector<std::string>* ownSteps = nullptr;
  void Awake() override {
    BehaviourSingleton::Awake();
    // Runs for a duplicate as well: the base step only marks the losing object for removal, so its
    // name is still readable here and lands in the list.
    if (ownSteps) ownSteps->push_back(gameObject().name());
  }
};

// Reads the singleton from its own creation step.
struct EarlyReader : engine::Component {
  Manager* seen = nullptr;
  // Null would be stored if the lookup worked only after the manager's own Awake, since the test
  // places this reader before the manager in the tree.
  void Awake() override { seen = Manager::Instance(); }
};

struct Counter : engine::Component {
  int hits = 0;
  void Hit() { ++hits; }
};
// Makes Hit callable by name, which response.Add(counter, "Hit") needs. The variable is there so
// that Define runs while this file's statics are initialised.
const bool kCounterOps = engine::Operations::Define<Counter>({{"Hit", &Counter::Hit}});

struct Sibling : engine::Component {};
struct UsesSibling : BehaviourComponent<Sibling> {
  Sibling* component() const { return m_Component.Get(); }
};

struct BehaviourTest : ::testing::Test {
  // Each Frame() moves the time on by 0.1 s, however long the test really takes.
  engine::World world{std::make_unique<engine::ManualClock>(0.1)};
  test::LogCapture logs;
};

// ---------------------------------------------------------------------------------------------
// Singletons: one instance at most; the lookup finds the survivor again.

struct SingletonCase {
  const char* what;
  // "new a" a scene object a with the singleton, "keep a" the same plus DontDestroyMeOnLoad,
  // "frame" one frame (removes what was destroyed), "destroy a", "load" replaces the scene (the
  // loader's way: mark the old scene's roots, switch to a new scene, build it in the same frame),
  // "is a" / "is -" Instance() names a / is none, "alive a" / "gone a" after removal.
  std::vector<std::string> steps;
  // Compared as a whole, so a missing, repeated or reordered creation step fails the case.
  std::vector<std::string> ownSteps;  // whose own creation step ran, in order
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case's description
// when a parameterised test fails.
void PrintTo(const SingletonCase& c, std::ostream* os) { *os << c.what; }

// The two load rows differ only in persistence. With "keep a", a is outside the scene being
// replaced, so b is the duplicate and the frame removes b. With "new a", a is already marked for
// removal when b is created, so b takes over although a still exists until the frame.
const SingletonCase kSingletonCases[] = {
    {"the one created second loses its object; Instance stays with the first, also after removal",
     {"new a", "new b", "is a", "frame", "is a", "alive a", "gone b"},
     {"a", "b"}},
    {"none while none is loaded, then the new one", {"is -", "new a", "is a"}, {"a"}},
    {"the destroyed instance reads none; the next one created registers",
     {"new a", "destroy a", "frame", "is -", "new b", "is b", "alive b"},
     {"a", "b"}},
    {"a persistent instance survives a load; the newcomer in the loaded scene loses",
     {"keep a", "load", "new b", "frame", "is a", "alive a", "gone b"},
     {"a", "b"}},
    {"an outgoing scene's instance gives way to the incoming scene's",
     {"new a", "load", "new b", "frame", "is b", "gone a", "alive b"},
     {"a", "b"}},
    {"a third copy loses too, and the survivor is found after both removals",
     {"new a", "new b", "new c", "frame", "is a", "gone b", "gone c"},
     {"a", "b", "c"}},
};

class Singletons : public BehaviourTest, public ::testing::WithParamInterface<SingletonCase> {};

TEST_P(Singletons, Steps) {
  const SingletonCase& c = GetParam();
  std::vector<std::string> ownSteps;
  Manager::ownSteps = &ownSteps;
  // Handles rather than pointers, because "alive" and "gone" ask about objects that a frame may
  // have removed. An unknown id would create an empty handle, so the ids in a row must match those
  // given to "new" or "keep".
  std::map<std::string, engine::Ref<engine::GameObject>> objects;
  for (const std::string& step : c.steps) {
    std::istringstream in(step);
    std::string op, id;
    in >> op >> id;
    if (op == "new" || op == "keep") {
      engine::GameObject& go = world.CreateObject(id);
      if (op == "keep") go.AddComponent<DontDestroyMeOnLoad>();
      go.AddComponent<Manager>();
      objects[id] = &go;
    } else if (op == "frame") {
      world.Frame();
    } else if (op == "destroy") {
      world.Destroy(objects[id].Get());
    } else if (op == "load") {
      // The old scene is marked before the number moves on; the other way round the new, empty
      // scene would be marked. No frame runs here, so the next "new" meets the old objects while
      // they still exist.
      world.DestroyScene(world.activeScene());
      world.SetActiveScene(world.activeScene() + 1);
    } else if (op == "is") {
      Manager* m = Manager::Instance();
      // With no instance the left side is "-", the same text that the step "is -" leaves in id.
      EXPECT_EQ(m ? m->gameObject().name() : "-", id) << c.what << " at '" << step << "'";
    } else if (op == "alive" || op == "gone") {
      EXPECT_EQ(objects[id].IsNone(), op == "gone") << c.what << " at '" << step << "'";
    }
  }
  EXPECT_EQ(ownSteps, c.ownSteps) << c.what;
  // The list is a local of this test, so a Manager created later would otherwise write into a
  // destroyed vector.
  Manager::ownSteps = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Behaviour, Singletons, ::testing::ValuesIn(kSingletonCases));

TEST_F(BehaviourTest, InstanceReadBeforeTheCreationStepKeepsThatInstance) {
  EarlyReader* reader;
  Manager* manager;
  {
    // Holds back the creation steps until the whole tree stands. The reader comes first in it, so
    // its Awake asks for the instance before the manager's own Awake has run.
    engine::World::ConstructionScope scope(world);
    auto& scene = world.CreateObject("scene");
    reader = &world.CreateObject("reader", &scene.transform()).AddComponent<EarlyReader>();
    manager = &world.CreateObject("manager", &scene.transform()).AddComponent<Manager>();
  }
  EXPECT_EQ(reader->seen, manager);
  // Had the manager's Awake taken the instance found earlier for a rival, the manager would have
  // marked itself and be gone after this frame.
  world.Frame();
  EXPECT_EQ(Manager::Instance(), manager);
  EXPECT_FALSE(manager->gameObject().IsPendingDestroy());
}

TEST_F(BehaviourTest, TwoSoundObjectsLeaveTheFirst) {
  auto& first = world.CreateObject("Sound").AddComponent<SoundManager>();
  auto& second = world.CreateObject("Sound (1)").AddComponent<SoundManager>();
  // Taken before the frame, because the reference `second` must not be used once its object is
  // removed.
  engine::Ref<engine::GameObject> secondObject = &second.gameObject();
  world.Frame();
  EXPECT_TRUE(secondObject.IsNone());
  EXPECT_EQ(SoundManager::Instance(), &first);
  EXPECT_TRUE(logs.problems.empty()) << "the duplicate's message goes to the game's Logger, which drops it";
}

// ---------------------------------------------------------------------------------------------
// FindChild: depth-first pre-order from the parent itself, inactive objects included.

// Root
// ├─ Panel (inactive)
// │   ├─ Icon
// │   └─ Deep
// │       └─ Flag
// ├─ Root
// └─ Shapes
//     ├─ Flag
//     └─ Jeep
struct FindCase {
  const char* what;
  const char* parent;  // path of the parent, "" for none, "removed" for a removed object
  const char* child;
  const char* found;  // path of the result, "" for none
  // Null skips the check of the message's ending. A search without a parent still has to give one
  // message that names the child.
  const char* warningEnd;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.what; }

// For "Flag" below Root the visit goes Root, Panel, Icon, Deep, Flag and stops at depth three,
// although Shapes holds a Flag at depth two. A breadth-first search would fail that row.
const FindCase kFindCases[] = {
    {"an inactive grandchild", "Root", "Icon", "Root/Panel/Icon", nullptr},
    {"the parent itself before a child of the same name", "Root", "Root", "Root", nullptr},
    {"pre-order: the deeper earlier one before the shallower later one", "Root", "Flag",
     "Root/Panel/Deep/Flag", nullptr},
    {"below a subtree only", "Root/Shapes", "Flag", "Root/Shapes/Flag", nullptr},
    {"nothing matches", "Root/Shapes", "Icon", "", "' not found under 'Shapes'."},
    {"letter case differs", "Root", "jeep", "", "' not found under 'Root'."},
    {"no parent", "", "Icon", "", nullptr},
    {"a removed parent", "removed", "Icon", "", nullptr},
};

// Walks up the parents and puts each name in front: Flag, Deep/Flag, Panel/Deep/Flag,
// Root/Panel/Deep/Flag. Null gives "", the table's sign for no result.
std::string PathOf(const engine::GameObject* go) {
  if (!go) return "";
  std::string path = go->name();
  for (const engine::Transform* t = go->transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name() + "/" + path;
  }
  return path;
}

class FindChildTable : public BehaviourTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindChildTable, Finds) {
  const FindCase& c = GetParam();
  // Siblings are created in the order of the tree drawn above, and the pre-order rows depend on
  // that order.
  auto& root = world.CreateObject("Root");
  auto& panel = world.CreateObject("Panel", &root.transform());
  world.CreateObject("Icon", &panel.transform());
  auto& deep = world.CreateObject("Deep", &panel.transform());
  world.CreateObject("Flag", &deep.transform());
  world.CreateObject("Root", &root.transform());
  auto& shapes = world.CreateObject("Shapes", &root.transform());
  world.CreateObject("Flag", &shapes.transform());
  world.CreateObject("Jeep", &shapes.transform());
  panel.SetActive(false);
  auto& gone = world.CreateObject("Gone");
  world.Destroy(gone);
  // Destroy only marks the object, so its address is still good here; after the frame the handle
  // reads none.
  engine::Ref<engine::GameObject> goneRef = &gone;
  world.Frame();

  engine::Ref<engine::GameObject> parent;
  const std::string p = c.parent;
  if (p == "removed") {
    parent = goneRef;
  } else if (!p.empty()) {
    // Cuts off the five characters of "Root/", so "Root/Shapes" looks up "Shapes" below the root.
    // Another parent path in the table must begin with "Root/" too.
    parent = p == "Root" ? &root : &root.transform().Find(p.substr(5))->gameObject();
  }
  // Drops whatever building the tree may have logged, so that the counts below belong to the
  // search alone.
  logs.problems.clear();
  engine::GameObject* found = Extensions::FindChild(parent, c.child);
  EXPECT_EQ(PathOf(found), c.found) << c.what;
  if (found) {
    EXPECT_TRUE(logs.problems.empty()) << c.what;
  } else {
    ASSERT_EQ(logs.problems.size(), 1u) << c.what;
    EXPECT_NE(logs.problems[0].find(c.child), std::string::npos) << logs.problems[0];
    if (c.warningEnd) {
      EXPECT_TRUE(logs.problems[0].ends_with(c.warningEnd)) << logs.problems[0];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Behaviour, FindChildTable, ::testing::ValuesIn(kFindCases));

// ---------------------------------------------------------------------------------------------
// The small components and utilities.

TEST_F(BehaviourTest, OnEnableActionFiresOnEveryEnabling) {
  Counter* counter;
  OnEnableAction* action;
  {
    // The response has to be in the list before the first enabling. Without the scope the
    // component would be enabled inside AddComponent, with an empty list, and the first hit would
    // be lost.
    engine::World::ConstructionScope scope(world);
    auto& go = world.CreateObject("popup");
    counter = &go.AddComponent<Counter>();
    action = &go.AddComponent<OnEnableAction>();
    action->actionToPerform.Add(counter, "Hit");
  }
  EXPECT_EQ(counter->hits, 1);
  action->gameObject().SetActive(false);
  action->gameObject().SetActive(true);
  action->SetEnabled(false);
  action->SetEnabled(true);
  // One hit when the scope ends, one when the object is activated again and one when the component
  // is enabled again; the two switch-offs add none.
  EXPECT_EQ(counter->hits, 3);
}

// A tagged ball moved in and out of a trigger volume that carries an OnTriggerAction for "Water".
struct TriggerCase {
  const char* what;
  const char* ballTag;
  int entries;
  int responses;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.what; }

const TriggerCase kTriggerCases[] = {
    {"the tag: once per entry", "Water", 2, 2},
    {"untagged: nothing", "Untagged", 2, 0},
    {"letter case differs: nothing", "water", 1, 0},
};

class TriggerAction : public BehaviourTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerAction, FiresForTheTagOnEachEntry) {
  const TriggerCase& c = GetParam();
  // Matches the clock's 0.1 s step, so the frame counts below are also tick counts.
  world.time().fixedDeltaTime = 0.1f;  // one physics tick per frame
  Counter* counter;
  {
    engine::World::ConstructionScope scope(world);
    auto& pond = world.CreateObject("Pond");
    pond.AddComponent<engine::BoxCollider>(engine::Vector3{4, 2, 4}).SetTrigger(true);
    counter = &pond.AddComponent<Counter>();
    auto& action = pond.AddComponent<OnTriggerAction>();
    action.tagToCompare = "Water";
    action.response.Add(counter, "Hit");
  }
  auto& ball = world.CreateObject("ball");
  ball.SetTag(c.ballTag);
  ball.transform().SetPosition({0, 0, -10});
  // Kinematic and without gravity, so the ball stays where the test puts it and only the position
  // writes cause an entry or an exit.
  ball.AddComponent<engine::Rigidbody>(engine::RigidbodySettings{.useGravity = false, .isKinematic = true});
  ball.AddComponent<engine::SphereCollider>(0.5f);
  // Lets physics see the ball outside first, so that the first move in counts as an entry.
  world.RunFrames(2);
  for (int i = 0; i < c.entries; ++i) {
    ball.transform().SetPosition({0, 0, 0});  // in
    // Three ticks inside must still give one response: the "Water" row makes two entries and
    // expects 2 hits, not 6.
    world.RunFrames(3);
    ball.transform().SetPosition({0, 0, -10});  // out
    world.RunFrames(3);
  }
  EXPECT_EQ(counter->hits, c.responses) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Behaviour, TriggerAction, ::testing::ValuesIn(kTriggerCases));

TEST_F(BehaviourTest, AnimationEventsCallTriggerByName) {
  auto& go = world.CreateObject("finishFlag");
  auto& counter = go.AddComponent<Counter>();
  auto& trigger = go.AddComponent<AnimEventTrigger>();
  trigger.response.Add(&counter, "Hit");
  EXPECT_TRUE(engine::Operations::Call(trigger, "Trigger"));
  EXPECT_TRUE(engine::Operations::Call(go, "Trigger"));  // an event on the object finds the component
  EXPECT_EQ(counter.hits, 2);
  // Built outside the world, so it has no object behind it; Trigger must cope with that as long as
  // the list is empty.
  AnimEventTrigger empty;
  empty.Trigger();  // an empty list does nothing
}

// Only the root carries the component, yet its child has to survive as well, while the unmarked
// "Level" goes with the scene.
TEST_F(BehaviourTest, DontDestroyMeOnLoadKeepsTheTreeAcrossALoad) {
  auto& kept = world.CreateObject("Ads");
  auto& child = world.CreateObject("Banner", &kept.transform());
  kept.AddComponent<DontDestroyMeOnLoad>();
  auto& other = world.CreateObject("Level");
  engine::Ref<engine::GameObject> keptRef = &kept, childRef = &child, otherRef = &other;
  world.DestroyScene(world.activeScene());
  world.Frame();
  EXPECT_FALSE(keptRef.IsNone());
  EXPECT_FALSE(childRef.IsNone());
  EXPECT_TRUE(otherRef.IsNone());
  EXPECT_EQ(kept.scene(), engine::kPersistentScene);
}

TEST_F(BehaviourTest, BehaviourComponentTakesItsSiblingWhenCreated) {
  auto& go = world.CreateObject("label");
  // The sibling is added first because the link is made when UsesSibling is created; with none on
  // the object, as for `lonely`, it stays null.
  auto& sibling = go.AddComponent<Sibling>();
  auto& user = go.AddComponent<UsesSibling>();
  auto& lonely = world.CreateObject("alone").AddComponent<UsesSibling>();
  EXPECT_EQ(user.component(), &sibling);
  EXPECT_EQ(lonely.component(), nullptr);
  // Removes the component alone. The object and `user` live on, so the link can be read after the
  // frame.
  world.Destroy(sibling);
  world.Frame();
  EXPECT_EQ(user.component(), nullptr) << "reads none once the sibling is removed";
}

TEST_F(BehaviourTest, LoggerDropsEverything) {
  Logger::Log("a", std::string("b"));
  Logger::Warn("c");
  Logger::Error();
  EXPECT_TRUE(logs.problems.empty());
}

TEST(ObjectCopier, ClonesAreEqualAndDeep) {
  EXPECT_EQ(ObjectCopier::Clone(std::string("abc")), "abc");
  EXPECT_EQ(ObjectCopier::Clone(true), true);
  EXPECT_EQ(ObjectCopier::Clone(-7), -7);
  EXPECT_EQ(ObjectCopier::Clone(0.1f), 0.1f);
  EXPECT_EQ(ObjectCopier::Clone(std::shared_ptr<std::string>()), nullptr) << "none stays none";
  auto shared = std::make_shared<std::string>("xyz");
  auto copy = ObjectCopier::Clone(shared);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), shared.get()) << "a deep copy owns a new object";
  EXPECT_EQ(*copy, "xyz");
  // Covers containers within containers, with an empty and a filled optional, compared by value.
  const std::vector<std::optional<std::pair<int, std::string>>> nested{std::nullopt, std::pair{1, "one"}};
  EXPECT_EQ(ObjectCopier::Clone(nested), nested);
  // Checked while compiling, so a change to what counts as serialisable stops the build rather
  // than failing a test.
  static_assert(Serializable<std::vector<std::string>>);
  static_assert(!Serializable<engine::Transform*>, "raw pointers are not serialisable");
  static_assert(!Serializable<std::function<void()>>);
}

}  // namespace
