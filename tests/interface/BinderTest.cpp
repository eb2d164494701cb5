/*
 * Checks that interface elements and event channels stay in step through the binder components
 * that join them. A test builds an element and its binder inside a construction scope, so the
 * binder is wired before it is enabled, then raises a channel or works the element and reads the
 * result from the other side. Channels are fetched from the asset registry by name, so the code
 * that builds and the code that raises reach the same object without passing it along. Most
 * behaviour is laid down in case tables, with single tests for destroyed elements, faulty
 * templates and missing wiring.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/RegexSO.h"
#include "core/SpriteEventChannelSO.h"
#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "interface/BtnPlayAbleSOBinder.h"
#include "interface/ImageBinders.h"
#include "interface/InputStringEventChannelBinder.h"
#include "interface/TextBinders.h"
#include "interface/ToggleBoolEventChannelBinder.h"
#include "support/LogCapture.h"
#include "ui/Ui.h"

using namespace Vorning;
using engine::Assets;
using engine::GameObject;
using engine::World;

namespace {

// A canvas in a world on the manual clock; channels come from the asset registry, emptied after
// each test.
struct BinderTest : ::testing::Test {
  // No test here runs a frame itself; the throttle tests write the game time directly, and
  // destruction is flushed by hand.
  World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Canvas* canvas = nullptr;
  test::LogCapture logs;

  // The console level and the screen size are global settings, so they are set anew for each test.
  // The size comes before the canvas, which is then built for a known screen.
  BinderTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    canvas = &engine::CreateCanvas(world);
  }
  ~BinderTest() override {
    // The level outlives the fixture, so it is put back to Info for whatever runs next in the same
    // process.
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    // Tests reuse names such as "Cash" and "Progress"; without the clearing, the next one would
    // get a channel that still holds old subscribers and an old cached value.
    Assets::Clear();
  }
  engine::Transform& root() { return canvas->transform(); }

  template <class Channel>
  Channel& Cached(const std::string& name, bool replay = true) {
    // The switch is written on each call, so fetching an existing channel again without the second
    // argument turns its replay on.
    auto& channel = Assets::Get<Channel>(name);
    channel.m_RaiseOnSubChange = replay;
    return channel;
  }
};

// Every value a channel delivers, taken without replays of its own (Sub on the cached list).
template <class T, class Channel>
std::shared_ptr<std::vector<T>> Record(Channel& channel) {
  // The list is shared between the handler and the caller, so it stays valid for as long as either
  // of them holds it. Values that were raised before this call are not in it.
  auto seen = std::make_shared<std::vector<T>>();
  channel.Sub(Handler<T>([seen](const T& v) { seen->push_back(v); }));
  return seen;
}

// ---------------------------------------------------------------------------------------------
// One-way binders: each raised value lands in the element, through the binder's template.

// A binder under test: builds its element and binder (inside a construction scope, so the channel
// field is set before the binder is enabled), raises one value and reads the element back.
struct OneWay {
  // Returns the binder, not the element; read finds the element again through the binder's game
  // object, so both must sit on the same object.
  std::function<engine::Component&(engine::Transform& parent)> build;
  // Takes no channel: it looks up the same registry name that build wired, and a mismatch between
  // the two names would raise a channel nobody listens to.
  std::function<void()> raise;
  std::function<std::string(engine::Component& binder)> read;
};

// Reads of the element the binder sits beside.
std::string TextOf(engine::Component& binder) { return binder.GetComponent<engine::Text>()->text(); }
std::string FillOf(engine::Component& binder) {
  // std::to_string prints six decimals, which is why the expected fills are written like
  // "0.250000".
  return std::to_string(binder.GetComponent<engine::Image>()->fillAmount());
}

// Works for a binder type that has an m_Template field. The channel is left unset, so the caller
// has to wire it before the construction scope closes.
template <class Binder>
Binder& BuildText(engine::Transform& parent, const std::string& tmpl) {
  // The label starts as "before", so a test can tell an untouched text from one that was
  // overwritten.
  engine::Text& text = engine::CreateText(parent, "Label", "before");
  Binder& binder = text.gameObject().AddComponent<Binder>();
  binder.m_Template = tmpl;
  return binder;
}

// A row of the one-way table: what names it in the output, make yields the three functions, and
// shown is the text that read must return after one raise.
struct OneWayCase {
  const char* what;
  std::function<OneWay()> make;
  const char* shown;
};

void PrintTo(const OneWayCase& c, std::ostream* os) { *os << c.what; }

// The table is built before main, but its lambdas touch the registry and the world only when a
// test calls them, so the rows share no objects with each other.
const OneWayCase kOneWayCases[] = {
    {"int, default template",
     [] {
       // The return type is spelled out because a deduced one would drop the reference and try to
       // return a copy of the component.
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       auto& b = BuildText<TextIntEventChannelBinder>(p, "{0}");
                       b.m_GenericEventChannelSO = &Assets::Get<IntEventChannelSO>("Cash");
                       return b;
                     },
                     [] { Assets::Get<IntEventChannelSO>("Cash").RaiseEvent(1250); }, TextOf};
     },
     "1250"},
    {"int, text and a number format around the value",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       // N0 groups the thousands and drops the decimals, so 1250000 becomes
                       // 1,250,000, and the text around the braces is kept as it is.
                       auto& b = BuildText<TextIntEventChannelBinder>(p, "Cash: {0:N0}");
                       b.m_GenericEventChannelSO = &Assets::Get<IntEventChannelSO>("Cash");
                       return b;
                     },
                     [] { Assets::Get<IntEventChannelSO>("Cash").RaiseEvent(1250000); }, TextOf};
     },
     "Cash: 1,250,000"},
    {"float, default template: the general form",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       // 0.45f is really about 0.449999988; the general form has to print the
                       // short "0.45" and not the digits of the value widened to double.
                       auto& b = BuildText<TxtFloatEventChannelBinder>(p, "{0}");
                       b.m_FloatEventChannelSO = &Assets::Get<FloatEventChannelSO>("Progress");
                       return b;
                     },
                     [] { Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(0.45f); }, TextOf};
     },
     "0.45"},
    {"float, a percentage format",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       // P0 multiplies by 100, rounds to no decimals and puts a space before the
                       // sign: 0.45 becomes "45 %".
                       auto& b = BuildText<TxtFloatEventChannelBinder>(p, "{0:P0} loaded");
                       b.m_FloatEventChannelSO = &Assets::Get<FloatEventChannelSO>("Progress");
                       return b;
                     },
                     [] { Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(0.45f); }, TextOf};
     },
     "45 % loaded"},
    {"string",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       auto& b = BuildText<TxtStringEventChannelBinder>(p, "{0}");
                       b.m_StringEventChannelSO = &Assets::Get<StringEventChannelSO>("Title");
                       return b;
                     },
                     [] { Assets::Get<StringEventChannelSO>("Title").RaiseEvent("Level 3"); }, TextOf};
     },
     "Level 3"},
    {"string, empty text",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       // The brackets make the empty value visible: "[]" proves that the
                       // placeholder was replaced by nothing, not that the update was skipped.
                       auto& b = BuildText<TxtStringEventChannelBinder>(p, "[{0}]");
                       b.m_StringEventChannelSO = &Assets::Get<StringEventChannelSO>("Title");
                       return b;
                     },
                     [] { Assets::Get<StringEventChannelSO>("Title").RaiseEvent(""); }, TextOf};
     },
     "[]"},
    {"formattable: a number format has no effect on the plain text",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       // With a number N2 would give "1,250.00 coins". The value reaches the
                       // template as text, so the format is ignored and "1250 coins" is shown.
                       auto& b = BuildText<TxtIFormattableChannelBinder>(p, "{0:N2} coins");
                       b.m_IFormattableEventChannelSO = &Assets::Get<FormattableEventChannelSO>("Coins");
                       return b;
                     },
                     [] { Assets::Get<FormattableEventChannelSO>("Coins").RaiseEvent(Formattable(1250)); },
                     TextOf};
     },
     "1250 coins"},
    {"formattable, a float",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       // 0.1f widened to double would print as 0.10000000149; the expected "0.1"
                       // shows that the value keeps its float form on the way to text.
                       auto& b = BuildText<TxtIFormattableChannelBinder>(p, "{0}");
                       b.m_IFormattableEventChannelSO = &Assets::Get<FormattableEventChannelSO>("Coins");
                       return b;
                     },
                     [] { Assets::Get<FormattableEventChannelSO>("Coins").RaiseEvent(Formattable(0.1f)); },
                     TextOf};
     },
     "0.1"},
    {"image fill",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       engine::Image& image = engine::CreateImage(p, "Bar", {600, 40});
                       // Set here for a realistic bar; the clamping case below leaves the type
                       // alone, as reading the fill amount does not depend on it.
                       image.type = engine::ImageType::Filled;
                       auto& b = image.gameObject().AddComponent<ImgFloatEventChannelBinder>();
                       b.m_FloatEventChannelSO = &Assets::Get<FloatEventChannelSO>("Progress");
                       return b;
                     },
                     [] { Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(0.25f); }, FillOf};
     },
     "0.250000"},
    {"image fill is clamped by the image",
     [] {
       return OneWay{[](engine::Transform& p) -> engine::Component& {
                       engine::Image& image = engine::CreateImage(p, "Bar", {600, 40});
                       auto& b = image.gameObject().AddComponent<ImgFloatEventChannelBinder>();
                       // The raise of 1.5 is above a full bar, and the amount read back is 1.
                       b.m_FloatEventChannelSO = &Assets::Get<FloatEventChannelSO>("Progress");
                       return b;
                     },
                     [] { Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(1.5f); }, FillOf};
     },
     "1.000000"},
    {"image sprite",
     [] {
       return OneWay{
           [](engine::Transform& p) -> engine::Component& {
             engine::Image& image = engine::CreateImage(p, "Icon", {100, 100});
             auto& b = image.gameObject().AddComponent<ImgSpriteEventChannelBinder>();
             b.m_GenericEventChannelSO = &Assets::Get<SpriteEventChannelSO>("Icon");
             return b;
           },
           [] { Assets::Get<SpriteEventChannelSO>("Icon").RaiseEvent(engine::Sprites::Circle(32)); },
           [](engine::Component& b) {
             // Circle(32) is called once for the raise and once here, so the row relies on both
             // calls giving an equal sprite pointer.
             const engine::SpritePtr& s = b.GetComponent<engine::Image>()->sprite;
             return std::string(s == engine::Sprites::Circle(32) ? "circle" : "other");
           }};
     },
     "circle"},
    {"slider value",
     [] {
       return OneWay{
           [](engine::Transform& p) -> engine::Component& {
             engine::Slider& slider = engine::CreateSlider(p, "Racer");
             auto& b = slider.gameObject().AddComponent<SliderFloatEventChannelBinder>();
             b.m_FloatEventChannelSO = &Assets::Get<FloatEventChannelSO>("Progress");
             // As with the fill, the value is read back with six decimals: 0.7f is slightly below
             // 0.7 and still prints as 0.700000.
             return b;
           },
           [] { Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(0.7f); },
           [](engine::Component& b) { return std::to_string(b.GetComponent<engine::Slider>()->value()); }};
     },
     "0.700000"},
};

class OneWayBinders : public BinderTest, public ::testing::WithParamInterface<OneWayCase> {
 protected:
  engine::Component& Build(const OneWay& w) {
    // The scope closes when this function returns, so the binder is already enabled and subscribed
    // when the caller raises the first value.
    World::ConstructionScope scope(world);
    return w.build(root());
  }
};

TEST_P(OneWayBinders, ShowEachRaisedValue) {
  // make is called anew in each test, and the binder is built in that test's own world.
  const OneWay w = GetParam().make();
  engine::Component& binder = Build(w);
  w.raise();
  EXPECT_EQ(w.read(binder), GetParam().shown);
  // The streamed message is evaluated only when the check fails, and then the list has at least
  // one entry, so front() is valid.
  EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_P(OneWayBinders, MissValuesWhileDisabled) {
  const OneWay w = GetParam().make();
  engine::Component& binder = Build(w);
  // The starting look depends on the element, a label's "before" or an image's own fill, so it is
  // read here and not written into the table.
  const std::string before = w.read(binder);
  // Switches off the binder alone; its object and the element stay active, so an unchanged element
  // shows that the binder stopped listening.
  binder.SetEnabled(false);
  w.raise();
  EXPECT_EQ(w.read(binder), before);
  // Enabled again (the channels here do not replay), it shows the next value.
  binder.SetEnabled(true);
  w.raise();
  EXPECT_EQ(w.read(binder), GetParam().shown);
}

TEST_P(OneWayBinders, LeaveTheChannelWhenTheirObjectGoes) {
  const OneWay w = GetParam().make();
  engine::Component& binder = Build(w);
  world.Destroy(binder.gameObject());
  // Carries out the destruction now, as no frame runs to do it. After this the binder reference
  // must not be used, which is why the checks look at the logs alone.
  world.FlushDestroyed();
  w.raise();  // nobody is called: no warning about a forgotten subscriber
  EXPECT_TRUE(logs.errors.empty());
  EXPECT_TRUE(logs.warnings.empty()) << logs.warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Binders, OneWayBinders, ::testing::ValuesIn(kOneWayCases));

TEST_F(BinderTest, StringBinderSkipsTheUpdateOnceItsTextIsDestroyed) {
  auto& title = Assets::Get<StringEventChannelSO>("Title");
  TxtStringEventChannelBinder* binder = nullptr;
  {
    World::ConstructionScope scope(world);
    binder = &BuildText<TxtStringEventChannelBinder>(root(), "{0}");
    binder->m_StringEventChannelSO = &title;
  }
  // Destroys just the Text component. The game object and the binder live on, so the raise below
  // still reaches the binder.
  world.Destroy(binder->GetComponent<engine::Text>());
  world.FlushDestroyed();
  title.RaiseEvent("Level 2");  // the binder is still subscribed and must not touch the text
  EXPECT_TRUE(logs.errors.empty());
}

TEST_F(BinderTest, ABadTemplateIsReportedOnceAndLeavesTheText) {
  auto& cash = Assets::Get<IntEventChannelSO>("Cash");
  TextIntEventChannelBinder* binder = nullptr;
  {
    World::ConstructionScope scope(world);
    // The value is passed as argument 0, so {1} refers to an argument that does not exist and the
    // template cannot be filled.
    binder = &BuildText<TextIntEventChannelBinder>(root(), "Cash {1}");
    binder->m_GenericEventChannelSO = &cash;
  }
  cash.RaiseEvent(5);
  // The second raise meets the same template again: the label must still read "before" and the
  // error count must stay at one, so a busy channel does not flood the log.
  cash.RaiseEvent(6);
  EXPECT_EQ(binder->GetComponent<engine::Text>()->text(), "before");
  ASSERT_EQ(logs.errors.size(), 1u);
  // The message has to name both the object and the template, so that the faulty label can be
  // found in a scene.
  EXPECT_NE(logs.errors[0].find("Label"), std::string::npos) << logs.errors[0];
  EXPECT_NE(logs.errors[0].find("Cash {1}"), std::string::npos) << logs.errors[0];
  // Mended, it shows the next value.
  binder->m_Template = "Cash {0}";
  // The earlier failure must not shut the binder off: with the template replaced, the value 7
  // gives "Cash 7".
  cash.RaiseEvent(7);
  EXPECT_EQ(binder->GetComponent<engine::Text>()->text(), "Cash 7");
}

TEST_F(BinderTest, MissingElementOrChannelIsAConfigurationErrorNotACrash) {
  {
    World::ConstructionScope scope(world);
    // Two kinds of wrong setup: "Bare" has a channel but no Text, while "Unwired" has a Text but
    // no channel.
    GameObject& bare = engine::CreateUiObject(root(), "Bare");
    bare.AddComponent<TxtFloatEventChannelBinder>().m_FloatEventChannelSO =
        &Assets::Get<FloatEventChannelSO>("Progress");
    engine::CreateText(root(), "Unwired", "").gameObject().AddComponent<TextIntEventChannelBinder>();
  }
  Assets::Get<FloatEventChannelSO>("Progress").RaiseEvent(0.5f);
  // Exactly two errors after the raise means that the half-wired binder adds no further message
  // per value. Their order follows the order of building.
  ASSERT_EQ(logs.errors.size(), 2u);
  EXPECT_NE(logs.errors[0].find("'Bare' has no Text"), std::string::npos) << logs.errors[0];
  EXPECT_NE(logs.errors[1].find("'Unwired' has no channel"), std::string::npos) << logs.errors[1];
}

// ---------------------------------------------------------------------------------------------
// Replay on enabling: a binder enabled on a cached channel with the replay switch shows the cached
// value before any new raise, for every kind of binder.

struct ReplayCase {
  // A row holds the whole scenario in one function, since the channel type, the element and the
  // way to read it differ from kind to kind.
  const char* what;
  bool replaySwitch;
  // Raises the value before the binder exists, builds the binder, returns what its element shows.
  std::function<std::string(BinderTest& t, bool enabledFirst)> run;
  // Also serves the rows with the replay off, where it is the value that must not appear.
  const char* shownWithReplay;
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
  *os << c.what << (c.replaySwitch ? ", replay on" : ", replay off");
}

// Builds inside a construction scope; `enabled` false builds the binder disabled and enables it
// afterwards, so the replay comes from the later enabling.
template <class Build>
engine::Component& Make(BinderTest& t, bool enabled, Build build) {
  // Kept outside the scope's block because the later enabling has to happen after the scope has
  // closed.
  engine::Component* binder = nullptr;
  {
    World::ConstructionScope scope(t.world);
    binder = &build(t.root());
    // Must come before the scope closes; otherwise the binder would be enabled there and the
    // replay would not come from the later enabling.
    if (!enabled) binder->SetEnabled(false);
  }
  if (!enabled) binder->SetEnabled(true);
  return *binder;
}

// A function and not a plain table, because both settings of the replay switch are captured by the
// lambdas: six kinds of binder times two settings make twelve rows.
std::vector<ReplayCase> ReplayCases() {
  std::vector<ReplayCase> out;
  for (bool replay : {true, false}) {
    out.push_back({"int text", replay,
                   [replay](BinderTest& t, bool enabled) {
                     auto& cash = t.Cached<IntEventChannelSO>("Cash", replay);
                     // Raised while nobody is subscribed, so the value can reach the label only
                     // from the channel's cache. The switch is set in the line above, before the
                     // binder exists.
                     cash.RaiseEvent(1250);
                     // Capturing by reference is fine here, because Make calls the lambda before
                     // it returns.
                     auto& b = Make(t, enabled, [&](engine::Transform& p) -> engine::Component& {
                       auto& binder = BuildText<TextIntEventChannelBinder>(p, "{0}");
                       binder.m_GenericEventChannelSO = &cash;
                       return binder;
                     });
                     return TextOf(b);
                   },
                   "1250"});
    out.push_back({"float text", replay,
                   [replay](BinderTest& t, bool enabled) {
                     auto& progress = t.Cached<FloatEventChannelSO>("Progress", replay);
                     progress.RaiseEvent(0.4f);
                     auto& b = Make(t, enabled, [&](engine::Transform& p) -> engine::Component& {
                       // 0.4 is shown as "40 %", so the replayed value passes through the template
                       // just like a raised one.
                       auto& binder = BuildText<TxtFloatEventChannelBinder>(p, "{0:P0}");
                       binder.m_FloatEventChannelSO = &progress;
                       return binder;
                     });
                     return TextOf(b);
                   },
                   "40 %"});
    out.push_back({"string text", replay,
                   [replay](BinderTest& t, bool enabled) {
                     auto& version = t.Cached<StringEventChannelSO>("Version", replay);
                     version.RaiseEvent("0.1.0");
                     auto& b = Make(t, enabled, [&](engine::Transform& p) -> engine::Component& {
                       // The "v" in front shows that the replay fills the template and does not
                       // copy the bare string into the label.
                       auto& binder = BuildText<TxtStringEventChannelBinder>(p, "v{0}");
                       binder.m_StringEventChannelSO = &version;
                       return binder;
                     });
                     return TextOf(b);
                   },
                   "v0.1.0"});
    out.push_back({"image fill", replay,
                   [replay](BinderTest& t, bool enabled) {
                     auto& progress = t.Cached<FloatEventChannelSO>("Progress", replay);
                     progress.RaiseEvent(0.45f);
                     auto& b = Make(t, enabled, [&](engine::Transform& p) -> engine::Component& {
                       engine::Image& image = engine::CreateImage(p, "Bar", {600, 40});
                       // Starts the bar at zero, so that 0.45 can come only from the replay and
                       // the row with the replay off reads a different value.
                       image.SetFillAmount(0.0f);
                       auto& binder = image.gameObject().AddComponent<ImgFloatEventChannelBinder>();
                       binder.m_FloatEventChannelSO = &progress;
                       return binder;
                     });
                     return FillOf(b);
                   },
                   "0.450000"});
    out.push_back({"toggle", replay,
                   [replay](BinderTest& t, bool enabled) {
                     auto& sound = t.Cached<BoolEventChannelSO>("Sound", replay);
                     sound.RaiseEvent(true);
                     auto& b = Make(t, enabled, [&](engine::Transform& p) -> engine::Component& {
                       // The toggle starts off for the same reason: "on" has to come from the
                       // channel.
                       engine::Toggle& toggle = engine::CreateToggle(p, "Sound", "Sound", false);
                       auto& binder = toggle.gameObject().AddComponent<ToggleBoolEventChannelBinder>();
                       binder.m_BoolEventChannelSO = &sound;
                       return binder;
                     });
                     return std::string(b.GetComponent<engine::Toggle>()->isOn() ? "on" : "off");
                   },
                   "on"});
    out.push_back({"input field", replay,
                   [replay](BinderTest& t, bool enabled) {
                     auto& name = t.Cached<StringEventChannelSO>("PlayerName", replay);
                     name.RaiseEvent("Ada");
                     auto& b = Make(t, enabled, [&](engine::Transform& p) -> engine::Component& {
                       engine::InputField& field = engine::CreateInputField(p, "Name");
                       auto& binder = field.gameObject().AddComponent<InputStringEventChannelBinder>();
                       binder.m_StringEventChannelSO = &name;
                       return binder;
                     });
                     // The text is read from the field itself; with the replay off it must not be
                     // "Ada".
                     return b.GetComponent<engine::InputField>()->text();
                   },
                   "Ada"});
  }
  return out;
}

class ReplayOnEnabling : public BinderTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayOnEnabling, ShowsTheCachedValueAtOnce) {
  const ReplayCase& c = GetParam();
  for (bool enabledFirst : {true, false}) {
    SCOPED_TRACE(enabledFirst ? "enabled when built" : "enabled later");
    // Both passes use the same channel names. Clearing between them gives the second pass a new
    // channel, so its replay cannot lean on the value cached in the first.
    Assets::Clear();
    const std::string shown = c.run(*this, enabledFirst);
    if (c.replaySwitch) {
      EXPECT_EQ(shown, c.shownWithReplay);
    } else {
      EXPECT_NE(shown, c.shownWithReplay);  // nothing replayed: the element keeps its own value
    }
  }
}

// ValuesIn copies the rows, so the temporary vector need not outlive this statement.
INSTANTIATE_TEST_SUITE_P(Binders, ReplayOnEnabling, ::testing::ValuesIn(ReplayCases()));

// ---------------------------------------------------------------------------------------------
// Two-way binders: the echo guard lets each change through once in each direction.

struct ToggleFixture {
  engine::Toggle* toggle = nullptr;
  BoolEventChannelSO* channel = nullptr;
  std::shared_ptr<std::vector<bool>> raised;   // every value the channel delivered
  std::shared_ptr<std::vector<bool>> changes;  // every change of the toggle
};

// value matters for Raise and SetToggle; the other kinds ignore it, and its default lets them be
// written as {S::Tap}.
struct ToggleStep {
  enum Kind { Tap, Raise, SetToggle, Disable, Enable } kind;
  bool value = false;
};

// raised and changes are full histories in order, so an extra echo fails a row even when the
// toggle ends in the right state.
struct ToggleCase {
  const char* what;
  bool startOn;
  std::vector<ToggleStep> steps;
  std::vector<bool> raised;
  std::vector<bool> changes;
  bool endsOn;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.what; }

using S = ToggleStep;
// A raise of true on a toggle that is off goes through the binder and changes the toggle; that
// change is raised back, and the guard drops its second arrival. The channel therefore delivers
// {true, true} and the toggle changes once. A second raise finds the toggle already on and adds
// just its own delivery, which gives three in all.
const ToggleCase kToggleCases[] = {
    {"a tap raises the channel once", false, {{S::Tap}}, {true}, {true}, true},
    {"two taps raise twice, back and forth", true, {{S::Tap}, {S::Tap}}, {false, true}, {false, true}, true},
    {"a raise sets the toggle once and is raised once more",
     false,
     {{S::Raise, true}},
     {true, true},
     {true},
     true},
    {"the same bool raised twice changes the toggle once and re-raises once",
     false,
     {{S::Raise, true}, {S::Raise, true}},
     {true, true, true},
     {true},
     true},
    {"raising the value the toggle shows changes nothing and re-raises nothing",
     true,
     {{S::Raise, true}},
     {true},
     {},
     true},
    {"code setting the toggle is raised like a tap", false, {{S::SetToggle, true}}, {true}, {true}, true},
    {"while disabled a raise does not reach the toggle, nor a tap the channel",
     false,
     {{S::Disable}, {S::Raise, true}, {S::Tap}},
     {true},
     {true},
     true},
    {"enabled again it guards from the toggle's state at that moment",
     false,
     {{S::Disable}, {S::Tap}, {S::Enable}, {S::Raise, true}},
     {true},
     {true},
     true},
};

class ToggleEchoGuard : public BinderTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleEchoGuard, PassesEachChangeOnce) {
  const ToggleCase& c = GetParam();
  auto& channel = Assets::Get<BoolEventChannelSO>("Sound");  // plain: no replay
  ToggleBoolEventChannelBinder* binder = nullptr;
  engine::Toggle* toggle = nullptr;
  {
    World::ConstructionScope scope(world);
    // The starting state is given at creation, before the binder is enabled and before the
    // recorders are attached, so it does not show up in either history.
    toggle = &engine::CreateToggle(root(), "Sound", "Sound", c.startOn);
    binder = &toggle->gameObject().AddComponent<ToggleBoolEventChannelBinder>();
    binder->m_BoolEventChannelSO = &channel;
  }
  // Attached after the scope has closed, so the histories begin with the first step.
  auto raised = Record<bool>(channel);
  auto changes = std::make_shared<std::vector<bool>>();
  toggle->onValueChanged.AddListener([changes](bool v) { changes->push_back(v); });
  for (const ToggleStep& s : c.steps) {
    switch (s.kind) {
      // The path is made of the canvas's and the toggle's object names, so renaming the toggle
      // above would break the tap.
      case S::Tap: engine::EventSystem::Of(world).TapPath("Canvas/Sound"); break;
      case S::Raise: channel.RaiseEvent(s.value); break;
      case S::SetToggle: toggle->SetIsOn(s.value); break;
      // Only the binder is switched off. The toggle still takes taps, which is how it changes
      // without the channel and how the last row gets a toggle that is on before the binder
      // returns: the raise of true then matches it and is not echoed.
      case S::Disable: binder->SetEnabled(false); break;
      case S::Enable: binder->SetEnabled(true); break;
    }
  }
  EXPECT_EQ(*raised, c.raised);
  EXPECT_EQ(*changes, c.changes);
  EXPECT_EQ(toggle->isOn(), c.endsOn);
}

INSTANTIATE_TEST_SUITE_P(Binders, ToggleEchoGuard, ::testing::ValuesIn(kToggleCases));

// text holds the keystrokes for Type and the value for Raise; EndEdit does not use it.
struct InputStep {
  enum Kind { Type, Raise, EndEdit } kind;
  std::string text;
};

// validate and pattern go into the binder's setup, raised is the channel's full history, endsWith
// is the whole final text of the field, and invalid counts the calls of the response.
struct InputCase {
  const char* what;
  bool validate;
  std::string pattern;
  std::vector<InputStep> steps;
  std::vector<std::string> raised;
  std::string endsWith;
  int invalid;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

using I = InputStep;
// Typing raises after each character, so "Ada" gives "A", "Ad", "Ada". A raise from outside that
// changes the field is delivered twice, once itself and once as the echo. The pattern wants one or
// more letters and nothing else, so "A1" fails because of its digit, yet it stays in the field and
// had already been raised.
const InputCase kInputCases[] = {
    {"every keystroke is raised", false, "", {{I::Type, "A"}, {I::Type, "B"}}, {"A", "AB"}, "AB", 0},
    {"raising the text the field shows changes nothing",
     false,
     "",
     {{I::Type, "A"}, {I::Type, "B"}, {I::Raise, "AB"}},
     {"A", "AB", "AB"},
     "AB",
     0},
    {"a raised text is put in and raised once more",
     false,
     "",
     {{I::Raise, "Ada"}},
     {"Ada", "Ada"},
     "Ada",
     0},
    {"the guard compares exactly: case matters",
     false,
     "",
     {{I::Raise, "ada"}, {I::Raise, "Ada"}},
     {"ada", "ada", "Ada", "Ada"},
     "Ada",
     0},
    {"a text that fails the pattern at the end of the edit invokes the response once, value kept",
     true,
     "^[A-Za-z]+$",
     {{I::Type, "A"}, {I::Type, "1"}, {I::EndEdit, ""}},
     {"A", "A1"},
     "A1",
     1},
    {"a text that matches invokes nothing",
     true,
     "^[A-Za-z]+$",
     {{I::Type, "Ada"}, {I::EndEdit, ""}},
     {"A", "Ad", "Ada"},
     "Ada",
     0},
    {"without the switch nothing is validated",
     false,
     "^[A-Za-z]+$",
     {{I::Type, "A1"}, {I::EndEdit, ""}},
     {"A", "A1"},
     "A1",
     0},
};

class InputEchoGuard : public BinderTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputEchoGuard, PassesEachChangeOnce) {
  const InputCase& c = GetParam();
  auto& channel = Assets::Get<StringEventChannelSO>("PlayerName");
  auto& pattern = Assets::Get<RegexSO>("Letters");
  // Filled in before the binder is built. It is set for the rows without validation too, so one of
  // them can show that the switch decides and not the presence of a pattern.
  pattern.m_RegexPattern = c.pattern;
  // The designer's response to invalid input: a parameterless channel that counts.
  auto& invalid = Assets::Get<VoidEventChannelSO>("NameInvalid");
  int invalidCount = 0;
  // The handler captures the counter by reference, so this channel must not be raised after the
  // test body has ended.
  invalid.OnEventRaised += Handler<>([&invalidCount] { ++invalidCount; });
  engine::InputField* field = nullptr;
  {
    World::ConstructionScope scope(world);
    field = &engine::CreateInputField(root(), "Name");
    auto& binder = field->gameObject().AddComponent<InputStringEventChannelBinder>();
    binder.m_StringEventChannelSO = &channel;
    binder.m_UseValidateOnSubmit = c.validate;
    binder.m_RegexPatternSO = &pattern;
    // The response is bound by method name, so renaming RaiseEvent would not be caught by the
    // compiler here.
    binder.m_OnInvalid.Add(engine::Ref<engine::Object>(invalid), "RaiseEvent");
  }
  auto raised = Record<std::string>(channel);
  engine::EventSystem& events = engine::EventSystem::Of(world);
  for (const InputStep& s : c.steps) {
    switch (s.kind) {
      case I::Type:
        // Typed text needs a focused field. The tap is left out when the field already has the
        // focus, so a second Type step continues the same edit: "A" and then "B" give "AB".
        if (!field->isFocused()) events.TapPath("Canvas/Name");
        events.TypeText(s.text);
        break;
      case I::Raise: channel.RaiseEvent(s.text); break;
      // Enter ends the edit and with it triggers the validation, so a row needs a Type step before
      // it to give the field the focus.
      case I::EndEdit: events.PressKey(engine::Key::Enter); break;
    }
  }
  EXPECT_EQ(*raised, c.raised);
  EXPECT_EQ(field->text(), c.endsWith);
  EXPECT_EQ(invalidCount, c.invalid);
}

INSTANTIATE_TEST_SUITE_P(Binders, InputEchoGuard, ::testing::ValuesIn(kInputCases));

// ---------------------------------------------------------------------------------------------
// The throttled button: at most one play per m_Delay seconds of game time, the bound inclusive.

struct Plays : PlayAbleSO<> {
  // The counter lives in a registry asset, so it starts at zero in each test because the fixture
  // clears the registry.
  int count = 0;
  void Play() override { ++count; }
};

// plays is the total after the last click, so a row tells how many clicks were let through but not
// which ones.
struct ThrottleCase {
  const char* what;
  float delay;
  std::vector<double> clicks;  // game times of the clicks
  int plays;
};

void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << c.what; }

const ThrottleCase kThrottleCases[] = {
    {"two clicks 0.2 s apart play once", 0.5f, {1.0, 1.2}, 1},
    {"a click 0.5 s after the first plays again: the bound is inclusive", 0.5f, {1.0, 1.2, 1.5}, 2},
    {"the interval counts from the last play, not the last click", 0.5f, {1.0, 1.25, 1.5, 1.75, 2.0}, 3},
    {"without a delay every click plays", 0.0f, {1.0, 1.0, 1.0}, 3},
    {"the first click at time 0 plays", 2.0f, {0.0, 1.0, 2.0}, 2},
};

class ThrottledButton : public BinderTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(ThrottledButton, PlaysAtMostOncePerDelay) {
  const ThrottleCase& c = GetParam();
  auto& playable = Assets::Get<Plays>("Click");
  engine::Button* button = nullptr;
  {
    World::ConstructionScope scope(world);
    button = &engine::CreateButton(root(), "Next", "Next");
    auto& binder = button->gameObject().AddComponent<BtnPlayAbleSOBinder>();
    binder.m_PlayAble = &playable;
    binder.m_Delay = c.delay;
  }
  for (double t : c.clicks) {
    // Writing the time directly puts each click at its exact moment, which the inclusive bound
    // needs; adding up frame steps could land slightly beside it.
    world.time().time = t;
    button->Press();
  }
  EXPECT_EQ(playable.count, c.plays);
}

INSTANTIATE_TEST_SUITE_P(Binders, ThrottledButton, ::testing::ValuesIn(kThrottleCases));

TEST_F(BinderTest, ThrottledButtonListensOnlyWhileEnabledAndTakesDesignerCalls) {
  auto& playable = Assets::Get<Plays>("Click");
  BtnPlayAbleSOBinder* binder = nullptr;
  engine::Button* button = nullptr;
  {
    World::ConstructionScope scope(world);
    button = &engine::CreateButton(root(), "Next", "Next");
    binder = &button->gameObject().AddComponent<BtnPlayAbleSOBinder>();
    // The delay keeps its default here, and no time is set between the clicks below, so the counts
    // assume that the default does not hold them back.
    binder->m_PlayAble = &playable;
  }
  engine::EventSystem::Of(world).TapPath("Canvas/Next");
  EXPECT_EQ(playable.count, 1);
  // The button still receives the next tap; the count stays at one because the binder no longer
  // listens to it.
  binder->SetEnabled(false);
  engine::EventSystem::Of(world).TapPath("Canvas/Next");
  EXPECT_EQ(playable.count, 1);
  // A response list calls it by name.
  engine::ResponseList list;
  // The method is found by its name, and the binder is still disabled at this point: being
  // disabled stops it listening to the button but does not block a direct call.
  list.Add(engine::Ref<engine::Object>(*binder), "OnClick");
  list.Invoke();
  EXPECT_EQ(playable.count, 2);
  binder->SetEnabled(true);
  button->Press();
  // One more and not two: enabling the binder again must leave a single listener on the button.
  EXPECT_EQ(playable.count, 3);
}

}  // namespace
