/*
 * Drives buttons, toggles, sliders, input fields and canvas groups through taps, keys and setters,
 * and checks what they raise and show. Events reach two kinds of receiver: code listeners, which
 * write to locals or fixture vectors, and designer entries, which call a Counter operation by
 * name. Receivers that append to a list let a test check the number of events and their order
 * together.
 */
#include "UiTestKit.h"

namespace uitest {
namespace {

// A designer target: operations by name, as scene data calls them.
struct Counter : Component {
  int bumps = 0;
  std::vector<bool> flags;
  std::vector<std::string> texts;
  std::vector<float> values;
  void Bump() { ++bumps; }
  void Flag(bool v) { flags.push_back(v); }
  void Note(std::string s) { texts.push_back(std::move(s)); }
  void Value(float v) { values.push_back(v); }
};
// Evaluated during static initialisation, so the names are registered before a test looks one up.
const bool kCounterOps = Operations::Define<Counter>({{"Bump", &Counter::Bump},
                                                      {"Flag", &Counter::Flag},
                                                      {"Note", &Counter::Note},
                                                      {"Value", &Counter::Value}});

struct WidgetsTest : UiTest {
  // Initialised during construction, before SetUp makes the canvas; world is a base class member
  // and so already exists.
  Counter& counter = world.CreateObject("Counter").AddComponent<Counter>();
  // The last field makes the entry hand the event's own value to the operation, so Flag receives
  // the toggle's bool and Value the slider's float.
  ResponseEntry Passing(const std::string& op) { return {Ref<Object>(counter), op, {}, true}; }
};

TEST_F(WidgetsTest, RemovingAllListenersKeepsTheDesignerEntries) {
  Button& b = ButtonAt(root(), "Claim", {0, 0});
  b.onClick.Add(Ref<Object>(counter), "Bump");
  auto clicks = Count(b);
  TapAt({0, 0});
  EXPECT_EQ(counter.bumps, 1);
  EXPECT_EQ(*clicks, 1);
  // Drops the code listeners only: the next tap still bumps the counter to 2, while clicks stays
  // at 1.
  b.onClick.RemoveAllListeners();
  TapAt({0, 0});
  EXPECT_EQ(counter.bumps, 2);
  EXPECT_EQ(*clicks, 1);
  // A listener added afterwards runs after the designer's entries.
  std::vector<std::string> order;
  // This press is the third, so bumps reads 3 only if the designer's Bump has already run; a
  // listener called first would see 2.
  b.onClick.AddListener([&] { order.push_back(counter.bumps == 3 ? "after" : "before"); });
  b.Press();
  EXPECT_EQ(order, std::vector<std::string>{"after"});
}

TEST_F(WidgetsTest, ToggleRaisesOncePerChange) {
  Toggle& t = CreateToggle(root(), "Sound", "Sound", true);
  t.onValueChanged.entries.push_back(Passing("Flag"));
  std::vector<bool> seen;
  t.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
  events().TapPath("Canvas/Sound");
  EXPECT_FALSE(t.isOn());
  t.SetIsOn(false);  // no change, no event
  t.SetIsOn(true);
  t.SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(counter.flags, (std::vector<bool>{false, true}));
  // The checkmark shows the state.
  EXPECT_EQ(t.graphic->rendererAlpha(), 0.0f);
  t.SetIsOn(true);
  EXPECT_EQ(t.graphic->rendererAlpha(), 1.0f);
}

// The two-way binding of a toggle to a channel: the handler sets the toggle, whose event calls
// the handler again; the guard stops the echo.
TEST_F(WidgetsTest, ToggleWithAnEchoGuardSettlesAtOnce) {
  Toggle& t = CreateToggle(root(), "Music", "Music", true);
  bool last = t.isOn();
  int raises = 0;
  std::function<void(bool)> handler = [&](bool v) {
    if (v == last) return;
    // Stored before SetIsOn, so that a nested call finds v == last and returns without counting
    // again.
    last = v;
    t.SetIsOn(v);
    ++raises;
  };
  t.onValueChanged.AddListener(handler);
  t.SetIsOn(false);
  EXPECT_EQ(raises, 1);
  EXPECT_FALSE(t.isOn());
}

TEST_F(WidgetsTest, SliderClampsRoundsAndRaisesOncePerChange) {
  Slider& s = CreateSlider(root(), "Progress");
  s.onValueChanged.entries.push_back(Passing("Value"));
  s.SetValue(0.25f);
  s.SetValue(0.25f);
  s.SetValue(3.0f);
  s.SetValueWithoutNotify(0.5f);
  EXPECT_EQ(counter.values, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_EQ(s.value(), 0.5f);
  // The fill spans the value; the handle sits at it.
  EXPECT_EQ(s.fillRect->anchorMax().x, 0.5f);
  EXPECT_EQ(s.handleRect->anchorMin().x, 0.5f);
  // The fill now grows from the right edge: at 0.25 it spans 1 - 0.25 = 0.75 to 1.
  s.direction = SliderDirection::RightToLeft;
  s.SetValue(0.25f);
  EXPECT_EQ(s.fillRect->anchorMin().x, 0.75f);
  EXPECT_EQ(s.fillRect->anchorMax().x, 1.0f);
  s.SetRange(0, 10);
  s.wholeNumbers = true;
  // Rounds to 7, which in the range 0 to 10 is 7 / 10 = 0.7.
  s.SetValue(6.6f);
  EXPECT_EQ(s.value(), 7.0f);
  EXPECT_NEAR(s.normalizedValue(), 0.7f, 1e-6f);
}

struct InputFieldTest : WidgetsTest {
  InputField* fieldPtr = nullptr;
  std::vector<std::string> changes, ends;
  void SetUp() override {
    WidgetsTest::SetUp();
    fieldPtr = &CreateInputField(root(), "Name", "Your name");
    InputField& field = *fieldPtr;
    field.onValueChanged.AddListener([this](std::string v) { changes.push_back(v); });
    field.onEndEdit.AddListener([this](std::string v) { ends.push_back(v); });
  }
  // A field still being edited ends its edit when the world goes; the listeners, which write to
  // this fixture and the test's locals, go first.
  void TearDown() override {
    fieldPtr->onValueChanged.RemoveAllListeners();
    fieldPtr->onEndEdit.RemoveAllListeners();
    WidgetsTest::TearDown();
  }
};

TEST_F(InputFieldTest, EveryEditRaisesOnceAndEnterEndsTheEdit) {
  InputField& field = *fieldPtr;
  events().TapPath("Canvas/Name");
  EXPECT_TRUE(field.isFocused());
  EXPECT_TRUE(events().wantsTextInput());
  events().TypeText("ab");
  events().PressKey(Key::Backspace);
  // One character of two UTF-8 bytes must arrive as one edit, so the list gains "aé" and no half
  // character.
  events().TypeText("é");
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "a", "aé"}));
  EXPECT_EQ(field.textComponent->text(), "aé|");  // the caret while editing
  events().PressKey(Key::Enter);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"aé"});
  EXPECT_EQ(field.textComponent->text(), "aé");
  // Typing after the edit ended goes nowhere.
  events().TypeText("x");
  EXPECT_EQ(field.text(), "aé");
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEditAndEscapeRestores) {
  InputField& field = *fieldPtr;
  field.SetText("YOU");
  changes.clear();
  events().TapPath("Canvas/Name");
  events().TypeText("R");
  TapAt({0, 800});  // empty canvas
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"YOUR"});
  events().TapPath("Canvas/Name");
  events().TypeText("S");
  // Goes back to the text this edit began with, YOUR rather than YOU. The restore raises a change
  // of its own, and the end event carries the restored text.
  events().PressKey(Key::Escape);
  EXPECT_EQ(field.text(), "YOUR");
  EXPECT_EQ(changes, (std::vector<std::string>{"YOUR", "YOURS", "YOUR"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"YOUR", "YOUR"}));
}

TEST_F(InputFieldTest, SettingTheSameTextRaisesNothingAndEchoStops) {
  InputField& field = *fieldPtr;
  // The two-way binder pattern: the handler writes the field back.
  std::string last = field.text();
  int raised = 0;
  field.onValueChanged.AddListener([&](std::string v) {
    if (v == last) return;
    last = v;
    field.SetText(v);
    ++raised;
  });
  events().TapPath("Canvas/Name");
  events().TypeText("ab");
  field.SetText("ab");
  EXPECT_EQ(raised, 2);
  // This listener was added first, in SetUp; one entry per character shows that the write-back
  // inside the handler raised no further event.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterInput) {
  InputField& field = *fieldPtr;
  struct Case {
    ContentType type;
    // 0 means no limit.
    int limit;
    const char* typed;
    const char* result;
  };
  // An integer keeps a minus only in front, so -12-3a4 gives -1234; a decimal keeps its first
  // point, so 1.2.5 gives 1.25; a name keeps the hyphen and space but loses the digit; a standard
  // field drops line breaks and tabs.
  for (Case c :
       {Case{ContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        Case{ContentType::DecimalNumber, 0, "1.2.5", "1.25"},
        Case{ContentType::Alphanumeric, 0, "R2 D2!", "R2D2"},
        Case{ContentType::Name, 0, "Ana-Lu 2", "Ana-Lu "}, Case{ContentType::Standard, 3, "abcdef", "abc"},
        Case{ContentType::Standard, 0, "a\nb\tc", "abc"}}) {
    SCOPED_TRACE(c.typed);
    // Each row must start empty, as typing adds to the text left by the row before.
    field.SetTextWithoutNotify("");
    field.contentType = c.type;
    field.characterLimit = c.limit;
    events().TapPath("Canvas/Name");
    events().TypeText(c.typed);
    events().PressKey(Key::Enter);
    EXPECT_EQ(field.text(), c.result);
  }
  field.contentType = ContentType::Standard;
  field.characterLimit = 4;
  // The limit holds for text set from code too, not just for typing.
  field.SetText("truncated");
  EXPECT_EQ(field.text(), "trun");
}

TEST_F(InputFieldTest, NonInteractableFieldCannotBeEditedAndPlaceholderShowsWhenEmpty) {
  InputField& field = *fieldPtr;
  EXPECT_EQ(field.placeholder->rendererAlpha(), 1.0f);
  field.SetText("x");
  EXPECT_EQ(field.placeholder->rendererAlpha(), 0.0f);
  field.SetInteractable(false);
  events().TapPath("Canvas/Name");
  EXPECT_FALSE(field.isFocused());
  field.SetInteractable(true);
  events().TapPath("Canvas/Name");
  field.gameObject().SetActive(false);  // hiding the field ends the edit
  // One entry only: the tap on the non-interactable field began no edit, so it ended none.
  EXPECT_EQ(ends, std::vector<std::string>{"x"});
}

TEST_F(InputFieldTest, EditsAreTraced) {
  std::ostringstream out;
  Trace::Start(out);
  events().TapPath("Canvas/Name");
  events().TypeText("Jo");
  events().PressKey(Key::Enter);
  Trace::Stop();
  std::vector<std::string> seen;
  for (auto& l : UiLines(out.str())) {
    // A tap line has no text, so it stays bare; the others become event=text.
    seen.push_back(l["event"].get<std::string>() +
                   (l.contains("text") ? "=" + l["text"].get<std::string>() : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"tap", "input=J", "input=Jo", "endEdit=Jo"}));
}

TEST_F(WidgetsTest, CanvasGroupAlphaMultipliesDownTheTree) {
  Image& panel = Box(root(), "Panel", {0, 0}, {400, 400});
  Image& icon = Box(panel.transform(), "Icon", {0, 0}, {100, 100});
  icon.color = Color(1, 1, 1, 0.5f);
  auto& outer = canvas->gameObject().AddComponent<CanvasGroup>();
  auto& inner = panel.gameObject().AddComponent<CanvasGroup>();
  outer.SetAlpha(0.5f);
  inner.SetAlpha(0.5f);
  // The image's own alpha times both groups: 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(icon.drawColor().a, 0.125f);
  inner.ignoreParentGroups = true;
  // The outer group on the canvas no longer counts, leaving 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(icon.drawColor().a, 0.25f);
  inner.SetAlpha(7.0f);
  EXPECT_EQ(inner.alpha(), 1.0f);
}

}  // namespace
}  // namespace uitest
