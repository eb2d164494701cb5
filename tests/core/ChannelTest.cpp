/*
 * Checks how event channels store, call and replay their handlers, first on channels standing
 * alone, then on named assets in a running world. Receivers append to a Log, and the order of its
 * entries is compared as strictly as their content. Tables of cases feed the parameterised tests,
 * and the list rules are crossed with the ways a handler can get into a channel. Channels fetched
 * from engine::Assets survive a scene change and would survive a test too, so WorldTest clears
 * them at its end. Delays are measured on a manual clock, in frames of 0.1 s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/VoidChannelListener.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace Vorning;

namespace {

using Log = std::vector<std::string>;

// A plain receiver: records "<id>:<value>" (or "<id>" for parameterless raises) and can run an
// action from inside the raise.
struct Receiver {
  std::string id;
  // Must point to a log before the receiver is called, since the operations write through it
  // unchecked.
  Log* log = nullptr;
  std::function<void()> during;
  // The entry is written before `during` runs, so whatever that action causes appears after this
  // call in the log.
  void On(int v) {
    log->push_back(id + ":" + std::to_string(v));
    if (during) during();
  }
  // The ".other" stays in the entry when the value is cut off, so a call of the wrong operation
  // cannot pass for a call of On.
  void Other(int v) { log->push_back(id + ".other:" + std::to_string(v)); }
  void OnVoid() {
    log->push_back(id);
    if (during) during();
  }
};

// ---------------------------------------------------------------------------------------------
// The handler-list rules hold on every path a subscriber can take.

enum class Path { PlainThroughList, CachedSub, CachedThroughListSwitchClear, Void };

// Adds, removes and raises one channel by one path; handlers are built anew for every call, as a
// component does in OnEnable and OnDisable.
struct ChannelUnderTest {
  explicit ChannelUnderTest(Path p) : path(p) {}
  Path path;
  // All three channels exist in each instance, but the methods touch only the one that `path`
  // selects.
  GenericEventChannelSO<int> plain;
  IntEventChannelSO cached;
  VoidEventChannelSO parameterless;

  void Add(Receiver& r, bool other = false) {
    switch (path) {
      case Path::PlainThroughList: plain.Subscribe(IntHandler(r, other)); break;
      case Path::CachedSub: cached.Sub(IntHandler(r, other)); break;
      case Path::CachedThroughListSwitchClear: cached.Subscribe(IntHandler(r, other)); break;
      case Path::Void: parameterless.OnEventRaised += VoidHandler(r, other); break;
    }
  }
  // Passes a newly built handler, never the one given to Add, so removal works only if handlers
  // compare equal by receiver and operation.
  void Remove(Receiver& r, bool other = false) {
    switch (path) {
      case Path::PlainThroughList: plain.Unsubscribe(IntHandler(r, other)); break;
      case Path::CachedSub: cached.UnSub(IntHandler(r, other)); break;
      case Path::CachedThroughListSwitchClear: cached.Unsubscribe(IntHandler(r, other)); break;
      case Path::Void: parameterless.OnEventRaised -= VoidHandler(r, other); break;
    }
  }
  // The parameterless channel has nowhere to put the value, so `v` is dropped on that path.
  void Raise(int v) {
    switch (path) {
      case Path::PlainThroughList: plain.RaiseEvent(v); break;
      case Path::CachedSub:
      case Path::CachedThroughListSwitchClear: cached.RaiseEvent(v); break;
      case Path::Void: parameterless.RaiseEvent(); break;
    }
  }
  bool ListIsNone() const {
    switch (path) {
      case Path::PlainThroughList: return plain.OnEventRaised().IsNone();
      case Path::CachedSub:
      case Path::CachedThroughListSwitchClear: return cached.OnEventRaised().IsNone();
      case Path::Void: return parameterless.OnEventRaised.IsNone();
    }
    // Each enumerator returns above; this line only gives the function a result after the switch.
    return false;
  }
  static Handler<int> IntHandler(Receiver& r, bool other) {
    return other ? Handler<int>(&r, &Receiver::Other) : Handler<int>(&r, &Receiver::On);
  }
  // The parameterless receiver has one operation; rows that need a second one skip this path.
  static Handler<> VoidHandler(Receiver& r, bool) { return Handler(&r, &Receiver::OnVoid); }
};

struct ListCase {
  const char* what;
  // "+a" adds a's handler, "-a" removes it, "+a2"/"-a2" use a's other operation.
  std::vector<std::string> ops;
  // Receivers called by one raise, in order (the value is dropped for the comparison).
  std::vector<std::string> called;
  // Whether the list reads none after all steps. Taking out the last entry must bring back that
  // state, the same as for a channel nobody ever subscribed to.
  bool none;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

// In the row with "+a", "+b", "+a", "-a" the list is a, b, a before the removal. Deleting the last
// equal entry leaves a, b; deleting the first would leave b, a and fail on the order.
const ListCase kListCases[] = {
    {"subscription order is call order", {"+a", "+b", "+c"}, {"a", "b", "c"}, false},
    {"the same handler twice is called twice", {"+a", "+a"}, {"a", "a"}, false},
    {"one removal leaves one of two entries", {"+a", "+a", "-a"}, {"a"}, false},
    {"removal deletes the last equal entry", {"+a", "+b", "+a", "-a"}, {"a", "b"}, false},
    {"removing an absent handler changes nothing", {"+a", "-b"}, {"a"}, false},
    {"removing from no list changes nothing", {"-a"}, {}, true},
    {"removing the last entry leaves none", {"+a", "+b", "-b", "-a"}, {}, true},
    {"another receiver with the same operation is another handler", {"+a", "+b", "-b"}, {"a"}, false},
    {"the same receiver with another operation is another handler", {"+a", "+a2", "-a2"}, {"a"}, false},
    {"nothing subscribed: no list", {}, {}, true},
};

class HandlerListRules : public ::testing::TestWithParam<std::tuple<ListCase, Path>> {};

TEST_P(HandlerListRules, AddRemoveRaise) {
  const auto& [c, path] = GetParam();
  // VoidHandler ignores `other`, so on this path "+a2" would add a's single operation twice and
  // "-a2" take one away again. The row would pass without having compared two operations.
  if (path == Path::Void && std::find(c.ops.begin(), c.ops.end(), "+a2") != c.ops.end()) {
    GTEST_SKIP() << "the parameterless receiver has one operation";
  }
  Log log;
  std::map<std::string, Receiver> receivers;
  // The receivers are in the map before handlers take their addresses. A std::map does not move
  // its elements, so those pointers hold until the end of the test.
  for (const char* id : {"a", "b", "c"}) receivers[id] = Receiver{id, &log, {}};
  ChannelUnderTest channel{path};
  for (const std::string& op : c.ops) {
    // The second character names the receiver and a third one selects its other operation: "-a2"
    // gives r = a and other = true.
    Receiver& r = receivers[op.substr(1, 1)];
    const bool other = op.size() > 2;
    if (op[0] == '+') {
      channel.Add(r, other);
    } else {
      channel.Remove(r, other);
    }
  }
  ASSERT_TRUE(log.empty()) << "subscribing with the switch clear never calls anyone";
  channel.Raise(1);
  Log called;
  // Cuts "a:1" down to "a". Entries of the void path have no colon, find gives npos and substr
  // keeps the whole text, so one table serves all paths.
  for (const std::string& entry : log) called.push_back(entry.substr(0, entry.find(':')));
  EXPECT_EQ(called, c.called) << c.what;
  EXPECT_EQ(channel.ListIsNone(), c.none) << c.what;
}

// Ten rows by four paths give 40 tests, one of which skips itself.
INSTANTIATE_TEST_SUITE_P(Channels, HandlerListRules,
                         ::testing::Combine(::testing::ValuesIn(kListCases),
                                            ::testing::Values(Path::PlainThroughList, Path::CachedSub,
                                                              Path::CachedThroughListSwitchClear,
                                                              Path::Void)));

TEST(HandlerEquality, BuiltAnewFromTheSameReceiverAndOperation) {
  // The null logs are fine here because these handlers are compared and never called.
  Receiver a{"a", nullptr, {}}, b{"b", nullptr, {}};
  EXPECT_EQ(Handler<int>(&a, &Receiver::On), Handler<int>(&a, &Receiver::On));
  EXPECT_FALSE(Handler<int>(&a, &Receiver::On) == Handler<int>(&b, &Receiver::On));
  EXPECT_FALSE(Handler<int>(&a, &Receiver::On) == Handler<int>(&a, &Receiver::Other));
  // A callable is equal to its own copies only.
  Handler<int> lambda([](int) {});
  // A callable has no receiver and operation to compare, so whoever wants to remove it later has
  // to keep the handler or a copy of it.
  Handler<int> copy = lambda;
  EXPECT_EQ(lambda, copy);
  EXPECT_FALSE(lambda == Handler<int>([](int) {}));
}

// ---------------------------------------------------------------------------------------------
// A raise calls the list as it stood when the raise began.

struct SnapshotCase {
  const char* what;
  // What a's handler does to the channel, on every raise.
  std::function<void(ChannelUnderTest&, std::map<std::string, Receiver>&)> aDoes;
  // The names called while a's action changes the list; they must show the list as it was before
  // the change.
  Log firstRaise;
  Log secondRaise;
};

void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.what; }

// In the first row a takes b out while the raise is under way. That raise still reaches b and logs
// a, b; the next one finds only a. Walking the live list instead of a snapshot would lose b at
// once.
const SnapshotCase kSnapshotCases[] = {
    {"removing a later handler: still called in this raise, gone from the next",
     [](ChannelUnderTest& ch, auto& rs) { ch.Remove(rs["b"]); },
     {"a", "b"},
     {"a"}},
    {"removing itself: still followed by the others",
     [](ChannelUnderTest& ch, auto& rs) { ch.Remove(rs["a"]); },
     {"a", "b"},
     {"b"}},
    {"adding a handler: called from the next raise on",
     [](ChannelUnderTest& ch, auto& rs) { ch.Add(rs["c"]); },
     {"a", "b"},
     {"a", "b", "c"}},
};

class RaiseSnapshot : public ::testing::TestWithParam<std::tuple<SnapshotCase, Path>> {};

TEST_P(RaiseSnapshot, ChangesDuringARaiseCountFromTheNextRaise) {
  const auto& [c, path] = GetParam();
  Log log;
  std::map<std::string, Receiver> receivers;
  for (const char* id : {"a", "b", "c"}) receivers[id] = Receiver{id, &log, {}};
  ChannelUnderTest channel{path};
  // The flag is the lambda's own state, hence `mutable`. It is kept inside the std::function, so
  // it is still false when the second raise calls it.
  receivers["a"].during = [&, first = true]() mutable {
    if (!first) return;  // only during the first raise
    first = false;
    c.aDoes(channel, receivers);
  };
  channel.Add(receivers["a"]);
  channel.Add(receivers["b"]);
  // Empties the log after reading it, so each comparison covers one raise only.
  auto names = [&] {
    Log out;
    for (const std::string& e : log) out.push_back(e.substr(0, e.find(':')));
    log.clear();
    return out;
  };
  channel.Raise(1);
  EXPECT_EQ(names(), c.firstRaise) << c.what;
  channel.Raise(2);
  EXPECT_EQ(names(), c.secondRaise) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Channels, RaiseSnapshot,
                         ::testing::Combine(::testing::ValuesIn(kSnapshotCases),
                                            ::testing::Values(Path::PlainThroughList, Path::CachedSub,
                                                              Path::Void)));

// ---------------------------------------------------------------------------------------------
// Cached channels: replay on a write of the list property, never through Sub/UnSub.

struct ReplayCase {
  const char* what;
  // "S a" subscribe through the list property, "U a" unsubscribe through it, "sub a"/"unsub a"
  // the direct path, "R 5" raise, "on"/"off" set or clear m_RaiseOnSubChange.
  std::vector<std::string> steps;
  // Entries as "id:value" in call order, replays included.
  Log calls;
  // What the channel holds at the end, which can differ from the last value delivered.
  int cacheAfter;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.what; }

// In the first row "S a" replays the default (a:0) and "R 5" gives a:5; "S b" then writes the list
// anew and replays 5 to all of it, hence a second a:5 before b:5. In the row with the switch
// clear, 7 is delivered but not cached, so the later "S b" replays 0 to both. In the Sub row the
// cache ends at 9 though nobody is left to hear that raise.
const ReplayCase kReplayCases[] = {
    {"raised 5, then a second subscriber: both receive 5 during the subscription",
     {"on", "S a", "R 5", "S b"},
     {"a:0", "a:5", "a:5", "b:5"},
     5},
    {"never raised: a subscriber receives the default", {"on", "S a"}, {"a:0"}, 0},
    {"switch clear: nothing on subscription, and a raise leaves the cache alone",
     {"off", "S a", "R 7", "on", "S b"},
     {"a:7", "a:0", "b:0"},
     0},
    {"unsubscribing one of two re-delivers the cached value to the other",
     {"on", "S a", "S b", "R 3", "U a"},
     {"a:0", "a:0", "b:0", "a:3", "b:3", "b:3"},
     3},
    {"the last one leaving calls nobody", {"on", "S a", "R 4", "U a"}, {"a:0", "a:4"}, 4},
    {"Sub delivers nothing until the next raise, UnSub nothing at all",
     {"on", "R 6", "sub a", "sub b", "unsub b", "R 2", "unsub a", "R 9"},
     {"a:2"},
     9},
    {"the replayed value is the last one raised while the switch was set",
     {"on", "R 1", "off", "R 2", "on", "S a"},
     {"a:1"},
     1},
};

class CachedReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(CachedReplay, Steps) {
  const ReplayCase& c = GetParam();
  Log log;
  std::map<std::string, Receiver> receivers;
  for (const char* id : {"a", "b"}) receivers[id] = Receiver{id, &log, {}};
  IntEventChannelSO channel;
  for (const std::string& step : c.steps) {
    std::istringstream in(step);
    std::string op, arg;
    in >> op >> arg;
    // A lambda so that the lookup happens only in steps that name a receiver. For "R 5" the
    // argument is a number and for "on" it is empty, and looking either up would add a stray
    // receiver.
    auto handler = [&] { return Handler<int>(&receivers[arg], &Receiver::On); };
    // Setting the switch calls nobody; a replay needs a write of the list after it.
    if (op == "on") channel.m_RaiseOnSubChange = true;
    if (op == "off") channel.m_RaiseOnSubChange = false;
    if (op == "S") channel.Subscribe(handler());
    if (op == "U") channel.Unsubscribe(handler());
    if (op == "sub") channel.Sub(handler());
    if (op == "unsub") channel.UnSub(handler());
    if (op == "R") channel.RaiseEvent(std::stoi(arg));
  }
  EXPECT_EQ(log, c.calls) << c.what;
  EXPECT_EQ(channel.cache(), c.cacheAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Channels, CachedReplay, ::testing::ValuesIn(kReplayCases));

// Every cached type replays its default before the first raise and its last value after it.
template <class Channel>
struct CachedTypeTraits;
// The general template is declared without a body, so a channel type added to the list below does
// not compile until it has its own defaults here. Value() has to differ from Default(), or a
// replay of the wrong one would go unnoticed.
template <>
struct CachedTypeTraits<BoolEventChannelSO> {
  static bool Default() { return false; }
  static bool Value() { return true; }
};
template <>
struct CachedTypeTraits<IntEventChannelSO> {
  static int Default() { return 0; }
  static int Value() { return -42; }
};
template <>
struct CachedTypeTraits<FloatEventChannelSO> {
  static float Default() { return 0.0f; }
  static float Value() { return 0.75f; }
};
template <>
struct CachedTypeTraits<StringEventChannelSO> {
  static std::string Default() { return ""; }
  static std::string Value() { return "2nd"; }
};

template <class Channel>
class CachedTypes : public ::testing::Test {};
using CachedChannelTypes =
    ::testing::Types<BoolEventChannelSO, IntEventChannelSO, FloatEventChannelSO, StringEventChannelSO>;
TYPED_TEST_SUITE(CachedTypes, CachedChannelTypes);

// For the int channel: subscribing puts 0 in `seen`, the raise adds -42, and leaving as the last
// subscriber adds nothing. The later subscriber gets -42 alone, which shows that the value is kept
// by the channel and not by its list.
TYPED_TEST(CachedTypes, ReplaysDefaultThenLastValue) {
  using Traits = CachedTypeTraits<TypeParam>;
  using T = typename TypeParam::ValueType;
  TypeParam channel;
  channel.m_RaiseOnSubChange = true;
  std::vector<T> seen;
  // Kept in a variable because a callable equals only its own copies; Unsubscribe with a second,
  // identical lambda would remove nothing.
  Handler<T> first([&](const T& v) { seen.push_back(v); });
  channel.Subscribe(first);
  ASSERT_EQ(seen, std::vector<T>{Traits::Default()});
  channel.RaiseEvent(Traits::Value());
  channel.Unsubscribe(first);  // the last one leaves: nobody is called
  std::vector<T> late;
  channel.Subscribe(Handler<T>([&](const T& v) { late.push_back(v); }));
  EXPECT_EQ(seen, (std::vector<T>{Traits::Default(), Traits::Value()}));
  EXPECT_EQ(late, std::vector<T>{Traits::Value()});
}

// ---------------------------------------------------------------------------------------------
// Channels as assets, in a running world.

struct Listener : engine::Component {
  // Has to be set before the component is enabled, because OnEnable uses it at once; the test
  // fills it inside a ConstructionScope for that reason.
  engine::Ref<IntEventChannelSO> channel;
  Log* log = nullptr;
  void OnEnable() override { channel->Subscribe({this, &Listener::OnValue}); }
  // Builds an equal handler anew instead of storing the first one. If the two lines named
  // different operations, the removal would do nothing.
  void OnDisable() override { channel->Unsubscribe({this, &Listener::OnValue}); }
  void OnValue(int v) { log->push_back(name() + ":" + std::to_string(v)); }
};

// A component that subscribed and was destroyed without unsubscribing.
struct Forgetful : engine::Component {
  engine::Ref<IntEventChannelSO> channel;
  int calls = 0;
  // Sub is the direct path, so there is no replay at this point, whatever the channel's switch
  // says.
  void Awake() override { channel->Sub({this, &Forgetful::OnValue}); }
  void OnValue(int) { ++calls; }
};

struct Hits : engine::Component {
  std::vector<double> at;  // real time of every response
  // Real time, so the recorded moments can be compared even when the time scale is 0.
  void Hit() { at.push_back(engine::Time::unscaledTime()); }
};
// Makes Hit known by name, as m_Response.Add(hitsPtr, "Hit") requires.
const bool kHitsOps = engine::Operations::Define<Hits>({{"Hit", &Hits::Hit}});

struct WorldTest : ::testing::Test {
  Log log;
  engine::World world{std::make_unique<engine::ManualClock>(0.1)};
  test::LogCapture logs;
  // Named assets are not owned by the world. Without this a channel's cache, switch and handlers
  // would carry over into the next test that asks for the same name. The body runs before the
  // members are destroyed, so world and logs still exist during the clearing.
  ~WorldTest() override { engine::Assets::Clear(); }
};

TEST_F(WorldTest, EnabledListenersFollowTheirObjectAndChannelsOutliveScenes) {
  auto& channel = engine::Assets::Get<IntEventChannelSO>("Score");
  // Set before the first raise; with the switch clear, 3 would not be cached and the panel would
  // be given 0 on subscribing.
  channel.m_RaiseOnSubChange = true;
  channel.RaiseEvent(3);
  engine::GameObject* built;
  {
    engine::World::ConstructionScope scope(world);
    built = &world.CreateObject("panel");
    auto& listener = built->AddComponent<Listener>();
    listener.channel = &channel;
    listener.log = &log;
  }
  engine::GameObject& go = *built;
  go.SetActive(false);
  channel.RaiseEvent(4);
  go.SetActive(true);
  world.DestroyScene(world.activeScene());
  // DestroyScene only marks the scene's objects. This frame removes them, and with that OnDisable
  // takes the panel off the channel before 5 is raised.
  world.Frame();
  channel.RaiseEvent(5);
  // Subscribing replayed 3, the raise of 4 went unheard, enabling again replayed 4, and the scene
  // change unsubscribed the panel; the asset kept its cache.
  EXPECT_EQ(log, (Log{"panel:3", "panel:4"}));
  EXPECT_TRUE(channel.OnEventRaised().IsNone());
  EXPECT_EQ(&engine::Assets::Get<IntEventChannelSO>("Score"), &channel);
  EXPECT_EQ(channel.cache(), 5);
}

// Forgetful has no OnDisable, so its handler is still in the list when the object goes. The
// channel itself has to notice that the receiver is gone.
TEST_F(WorldTest, AHandlerWhoseReceiverWasRemovedIsDroppedWithAWarning) {
  IntEventChannelSO channel;
  channel.SetName("Progress");
  Forgetful* built;
  {
    engine::World::ConstructionScope scope(world);
    built = &world.CreateObject("racer").AddComponent<Forgetful>();
    built->channel = &channel;
  }
  Forgetful& f = *built;
  engine::GameObject& go = f.gameObject();
  channel.RaiseEvent(1);
  EXPECT_EQ(f.calls, 1);
  world.Destroy(go);
  world.Frame();
  channel.RaiseEvent(2);
  // The raise of 2 finds the dead receiver, warns and drops the handler; this one finds no list,
  // so the count of warnings stays at one.
  channel.RaiseEvent(3);
  EXPECT_TRUE(channel.OnEventRaised().IsNone());
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("'Progress'"), std::string::npos);
}

TEST_F(WorldTest, ResponseListsRaiseChannelsByName) {
  auto& text = engine::Assets::Get<StringEventChannelSO>("PlaceText");
  auto& done = engine::Assets::Get<VoidEventChannelSO>("LevelComplete");
  Log got;
  text.Sub(Handler<std::string>([&](const std::string& v) { got.push_back(v); }));
  done.OnEventRaised += Handler<>([&] { got.push_back("done"); });
  engine::ResponseList response;
  response.Add(&text, "RaiseEvent", std::string("1st"));
  response.Add(&done, "RaiseEvent");
  // Calls the entries in the order they were added, each with its stored argument: first the text
  // channel with "1st", then the one without a value.
  response.Invoke();
  EXPECT_EQ(got, (Log{"1st", "done"}));
  EXPECT_TRUE(logs.warnings.empty());
}

// ---------------------------------------------------------------------------------------------
// Every raise is in the trace with the channel's name and the value.

struct TraceCase {
  const char* what;
  // Called twice per test, once with the trace on and once off, so it must bear repeating. It
  // takes the world for the row that creates an object.
  std::function<void(engine::World&)> raise;
  std::string name;
  // A null stands both for a raise without a value and for a transform that is none.
  nlohmann::json value;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.what; }

// The float row guards the number's form: 0.1f widened to double is about 0.1000000015, which is
// not equal to the 0.1 expected here, so the trace has to write the shortest text that gives the
// float back.
const TraceCase kTraceCases[] = {
    {"bool", [](auto&) { engine::Assets::Get<BoolEventChannelSO>("Sound").RaiseEvent(true); }, "Sound", true},
    {"int", [](auto&) { engine::Assets::Get<IntEventChannelSO>("Coins").RaiseEvent(-3); }, "Coins", -3},
    {"float in its shortest form",
     [](auto&) { engine::Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(0.1f); }, "Progress", 0.1},
    {"string", [](auto&) { engine::Assets::Get<StringEventChannelSO>("Place").RaiseEvent("1st"); }, "Place",
     "1st"},
    {"void", [](auto&) { engine::Assets::Get<VoidEventChannelSO>("LevelComplete").RaiseEvent(); },
     "LevelComplete", nullptr},
    {"transform by object name",
     [](engine::World& w) {
       engine::Assets::Get<TransformEventChannelSO>("PlayerShape")
           .RaiseEvent(&w.CreateObject("Jeep").transform());
     },
     "PlayerShape", "Jeep"},
    {"no transform",
     [](auto&) { engine::Assets::Get<TransformEventChannelSO>("AiShape").RaiseEvent(nullptr); }, "AiShape",
     nullptr},
    {"formattable", [](auto&) { engine::Assets::Get<FormattableEventChannelSO>("Cash").RaiseEvent(1250); },
     "Cash", 1250},
    {"a replay is a raise too",
     [](auto&) {
       auto& ch = engine::Assets::Get<IntEventChannelSO>("Level");
       ch.m_RaiseOnSubChange = true;
       // Sub replays nothing. Writing the list back unchanged on the next line counts as a write
       // of the property and replays the cache, which is still the default 0.
       ch.Sub(Handler<int>([](int) {}));
       ch.SetOnEventRaised(ch.OnEventRaised());
     },
     "Level", 0},
};

class ChannelTrace : public WorldTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(ChannelTrace, OneLinePerRaise) {
  const TraceCase& c = GetParam();
  std::ostringstream out;
  engine::Trace::Start(out);
  c.raise(world);
  // Ends the writing before `out` is read, and before that local stream is destroyed.
  engine::Trace::Stop();
  c.raise(world);  // off: nothing more is written
  // Read only after the second raise, so a line written with the trace off would make two entries
  // and fail the count.
  std::istringstream lines(out.str());
  std::string line;
  std::vector<nlohmann::json> raised;
  while (std::getline(lines, line)) {
    auto j = nlohmann::json::parse(line);
    // Other kinds of lines may be in the trace as well, for example from creating an object, and
    // do not count here.
    if (j["kind"] == "channel") raised.push_back(j);
  }
  ASSERT_EQ(raised.size(), 1u) << c.what << "\n" << out.str();
  EXPECT_EQ(raised[0]["name"], c.name) << c.what;
  EXPECT_EQ(raised[0]["value"], c.value) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelTrace, ::testing::ValuesIn(kTraceCases));

// ---------------------------------------------------------------------------------------------
// VoidChannelListener: a routine per raise, real-time delay, never inside the raise.

struct ListenerCase {
  const char* what;
  float delay;
  float timeScale;
  std::vector<double> raiseAt;  // real seconds (multiples of the 0.1 s frame)
  bool disableAfterRaises;
  // Real seconds, one entry for each response, in order; the count is checked before the times.
  std::vector<double> respondAt;
};

void PrintTo(const ListenerCase& c, std::ostream* os) { *os << c.what; }

// Each raise has its own wait: raises at 0.5 and 0.6 with a delay of 1 give 1.5 and 1.6, not one
// response that is put off. With delay 0 the raise at 0.5 is answered at 0.6, because the routine
// goes on in the next frame.
const ListenerCase kListenerCases[] = {
    {"delay 2 at time scale 1", 2.0f, 1.0f, {0.5}, false, {2.5}},
    {"delay 2 at time scale 0: real time still passes", 2.0f, 0.0f, {0.5}, false, {2.5}},
    {"two raises 0.1 s apart, delay 1: two responses, each 1 s after its raise",
     1.0f,
     1.0f,
     {0.5, 0.6},
     false,
     {1.5, 1.6}},
    {"delay 0: on the next frame, not inside the raise", 0.0f, 1.0f, {0.5}, false, {0.6}},
    {"disabling after the raise lets the waiting response run", 1.0f, 1.0f, {0.5}, true, {1.5}},
};

class ListenerTable : public WorldTest, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(ListenerTable, RespondsAfterTheDelay) {
  const ListenerCase& c = GetParam();
  auto& channel = engine::Assets::Get<VoidEventChannelSO>("NewSceneLoad");
  Hits* hitsPtr;
  VoidChannelListener* listener;
  {
    // The channel, the delay and the response are filled in before the listener is enabled, since
    // it subscribes at that moment.
    engine::World::ConstructionScope scope(world);
    engine::GameObject& go = world.CreateObject("listener");
    hitsPtr = &go.AddComponent<Hits>();
    listener = &go.AddComponent<VoidChannelListener>();
    listener->m_VoidChannelSO = &channel;
    listener->m_Delay = c.delay;
    listener->m_Response.Add(hitsPtr, "Hit");
  }
  Hits& hits = *hitsPtr;
  engine::Time::SetTimeScale(c.timeScale);
  // The small 1e-9 takes up rounding in the summed steps of 0.1. If the clock stood a hair below
  // 0.5, the loop would otherwise run one frame more and the raise would come at 0.6.
  for (double at : c.raiseAt) {
    while (engine::Time::unscaledTime() + 1e-9 < at) world.Frame();
    channel.RaiseEvent();
    // Checked after each raise, so the raises of a row must all come before its first response, as
    // 0.5 and 0.6 do before 1.5.
    EXPECT_TRUE(hits.at.empty()) << "the response never runs inside the raise";
  }
  if (c.disableAfterRaises) {
    // Switches off the component, not its object. That ends the subscription but leaves the
    // waiting routine running, unlike SetActive(false) in the last listener test.
    listener->SetEnabled(false);
    channel.RaiseEvent();  // unheard
  }
  // The latest response is due at 2.5 and the run goes on beyond 4, so a surplus response would
  // show up in the count.
  world.RunFor(4.0);
  ASSERT_EQ(hits.at.size(), c.respondAt.size()) << c.what;
  for (std::size_t i = 0; i < hits.at.size(); ++i) EXPECT_NEAR(hits.at[i], c.respondAt[i], 1e-6) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Channels, ListenerTable, ::testing::ValuesIn(kListenerCases));

TEST_F(WorldTest, ListenerOnlyHearsWhileEnabled) {
  auto& channel = engine::Assets::Get<VoidEventChannelSO>("CashChange");
  engine::GameObject& go = world.CreateObject("listener");
  Hits& hits = go.AddComponent<Hits>();
  // The object is inactive while the listener is added and filled in, so it does not subscribe
  // before it has its channel.
  go.SetActive(false);
  auto& listener = go.AddComponent<VoidChannelListener>();
  listener.m_VoidChannelSO = &channel;
  listener.m_Response.Add(&hits, "Hit");
  channel.RaiseEvent();
  go.SetActive(true);
  EXPECT_EQ(channel.OnEventRaised.size(), 1u);
  // Starts a routine that would respond in the next frame; switching the object off before that
  // frame has to cancel it.
  channel.RaiseEvent();
  go.SetActive(false);  // stops the waiting routine with the object, and unsubscribes
  EXPECT_TRUE(channel.OnEventRaised.IsNone());
  world.RunFor(1.0);
  EXPECT_TRUE(hits.at.empty());
}

}  // namespace

namespace {

// The formattable channel's values read as their plain text form.
struct TextCase {
  Formattable value;
  const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

// The rows fix the format: a float prints in its own shortest form (0.1, not the widened double),
// exponents have a capital E, a sign and at least two digits (2.5E-07), and a boolean starts with
// a capital. A value that was never set gives no text.
const TextCase kTextCases[] = {
    {Formattable(1250), "1250"},      {Formattable(-7L), "-7"},      {Formattable(0.1f), "0.1"},
    {Formattable(1250.5f), "1250.5"}, {Formattable(1e20f), "1E+20"}, {Formattable(2.5e-7), "2.5E-07"},
    {Formattable(true), "True"},      {Formattable("1st"), "1st"},   {Formattable(), ""},
};

class FormattableText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FormattableText, PlainTextForm) { EXPECT_EQ(GetParam().value.ToString(), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Channels, FormattableText, ::testing::ValuesIn(kTextCases));

}  // namespace
