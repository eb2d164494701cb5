/*
 * Runs five tween widgets through the same opening, closing and re-enabling checks, then tests
 * DoScale's delayed callback and DoRotate's capture operations. Each table row builds its widget
 * and returns a Built, whose functions hide the widget's type behind a single float. The
 * parameterised fixture owns the world and counts both callbacks. Time moves by a manual clock in
 * 0.1 s steps, so durations are counted in frames. The time scale is process-wide, so tests that
 * stop time set it back to 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "interface/TweenWidgets.h"
#include "ui/Ui.h"

using namespace Vorning;
using engine::GameObject;
using engine::World;

namespace {

// One widget on a canvas, opened from 0 to `end` (a scalar view of its value), on a clock of
// 0.1 s frames.
struct Built {
  engine::Component* widget = nullptr;
  std::function<float()> read;  // the animated value, one axis
  std::function<void()> close;
  // Points at the list inside the widget, so it is good only as long as the widget exists; Open
  // fills in a new one for each build.
  engine::ResponseList* onComplete = nullptr;
  engine::ResponseList* onClose = nullptr;
};

struct WidgetCase {
  const char* name;
  std::function<Built(engine::Transform& parent)> build;
  float end;                 // value at the end of the opening
  bool openingPlaysFrozen;   // the opening runs while the time scale is 0
  bool openingCallsComplete;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const WidgetCase& c, std::ostream* os) { *os << c.name; }

// W is named by the caller, and the two callables are deduced from the lambdas. The setup runs
// after AddComponent but inside the scope that Open holds around the build.
template <class W, class Setup, class Read>
Built Make(GameObject& object, Setup setup, Read read) {
  W& w = object.AddComponent<W>();
  setup(w);
  Built b;
  b.widget = &w;
  // The closures outlive this call, so they carry copies of the Ref instead of capturing the local
  // w.
  engine::Ref<W> ref(w);
  b.read = [ref, read] { return read(*ref); };
  b.close = [ref] { ref->Close(); };
  b.onComplete = &w.onComplete;
  b.onClose = &w.onClose;
  return b;
}

const WidgetCase kCases[] = {
    {"DoFade",
     [](engine::Transform& p) {
       GameObject& o = engine::CreateUiObject(p, "Panel");
       // The fade is read through an element with an alpha, so the group is put on the panel
       // before the widget is added.
       o.AddComponent<engine::CanvasGroup>();
       return Make<DoFade>(o, [](DoFade& w) { w.fromAlpha = 0.0f, w.toAlpha = 1.0f; },
                           [](DoFade& w) { return w.element()->alpha(); });
     },
     1.0f, false, false},
    {"DoImageFill",
     [](engine::Transform& p) {
       engine::Image& image = engine::CreateImage(p, "Bar", {600, 40});
       // Ending at 0.8 instead of a full bar shows that toFillAmount is followed.
       return Make<DoImageFill>(image.gameObject(), [](DoImageFill& w) { w.fromFillAmount = 0.0f, w.toFillAmount = 0.8f; },
                                [](DoImageFill& w) { return w.element()->fillAmount(); });
     },
     0.8f, false, true},
    {"DoMove",
     [](engine::Transform& p) {
       GameObject& o = engine::CreateUiObject(p, "Panel");
       // Both x and y travel to 200, but the scalar view reads x alone.
       return Make<DoMove>(o, [](DoMove& w) { w.from = {0, 0, 0}, w.to = {200, 200, 0}; },
                           [](DoMove& w) { return w.element()->anchoredPosition3D().x; });
     },
     200.0f, true, true},
    {"DoRotate",
     [](engine::Transform& p) {
       GameObject& o = engine::CreateUiObject(p, "Badge");
       return Make<DoRotate>(o, [](DoRotate& w) { w.fromRotation = {0, 0, 0}, w.toRotation = {0, 0, 90}; },
                             [](DoRotate& w) { return w.element()->localEulerAngles().z; });
     },
     90.0f, false, true},
    {"DoScale",
     [](engine::Transform& p) {
       GameObject& o = engine::CreateUiObject(p, "Button");
       return Make<DoScale>(o, [](DoScale& w) { w.from = {0, 0, 0}, w.to = {1, 1, 1}; },
                            [](DoScale& w) { return w.element()->localScale().x; });
     },
     1.0f, true, true},
};

struct TweenWidgetTest : ::testing::TestWithParam<WidgetCase> {
  World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Canvas* canvas = nullptr;
  Built built;
  int completed = 0;
  int closed = 0;

  TweenWidgetTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    canvas = &engine::CreateCanvas(world);
  }
  ~TweenWidgetTest() override { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }

  // The time scale is set before the build, so the opening begins under it. The listeners add to
  // the fixture's counters, which Open does not clear.
  void Open(float timeScale) {
    engine::Time::SetTimeScale(timeScale);
    World::ConstructionScope scope(world);
    built = GetParam().build(canvas->transform());
    built.onComplete->AddListener([this] { ++completed; });
    built.onClose->AddListener([this] { ++closed; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
};

TEST_P(TweenWidgetTest, OpensFromTheStartValueOnItsOwnClock) {
  const WidgetCase& c = GetParam();
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    // Both rounds share this counter, so a 1 left from the first would spoil the frozen round's
    // expected 0.
    completed = 0;
    Open(scale);
    EXPECT_FLOAT_EQ(built.read(), 0.0f) << "the element shows the start value at once";
    // 0.2 s into a 0.5 s opening, so the value must lie strictly between start and end.
    Frames(2);
    float midway = built.read();
    Frames(5);  // 0.7 s in all, past the 0.5 s opening
    // At scale 1 every row plays; at scale 0 only the rows marked for it, DoMove and DoScale.
    bool plays = scale > 0.0f || c.openingPlaysFrozen;
    if (plays) {
      EXPECT_GT(midway, 0.0f);
      EXPECT_LT(midway, c.end);
      EXPECT_NEAR(built.read(), c.end, 1e-3f);
      EXPECT_EQ(completed, c.openingCallsComplete ? 1 : 0);
    } else {
      EXPECT_FLOAT_EQ(built.read(), 0.0f) << "frozen with the game";
      EXPECT_EQ(completed, 0);
      engine::Time::SetTimeScale(1.0f);
      // No opening time passed while frozen, so the full 0.7 s is given again to cover the whole
      // 0.5 s.
      Frames(7);
      EXPECT_NEAR(built.read(), c.end, 1e-3f) << "goes on once time runs again";
    }
    // Removes this round's widget before the next round builds another one on the same canvas.
    world.Destroy(built.widget->gameObject());
    Frames(1);
  }
  // A row that plays while frozen leaves the loop with the scale still at 0, which would carry
  // over into later tests.
  engine::Time::SetTimeScale(1.0f);
}

TEST_P(TweenWidgetTest, ClosesBackToTheStartValueOnGameTime) {
  Open(1.0f);
  Frames(7);
  built.close();
  // Time stops only after Close was called, so a closing already under way has to wait. This holds
  // even for the rows whose opening ignores the time scale.
  engine::Time::SetTimeScale(0.0f);
  Frames(7);
  EXPECT_NEAR(built.read(), GetParam().end, 1e-3f) << "the closing is frozen with the game";
  engine::Time::SetTimeScale(1.0f);
  Frames(7);
  EXPECT_NEAR(built.read(), 0.0f, 1e-3f);
  EXPECT_EQ(closed, 1);
}

TEST_P(TweenWidgetTest, DisablingAndEnablingResetToTheStartValue) {
  Open(1.0f);
  Frames(7);
  GameObject& object = built.widget->gameObject();
  object.SetActive(false);
  // Read while the object is inactive and before any frame, so the reset has to happen in the
  // disabling itself.
  EXPECT_FLOAT_EQ(built.read(), 0.0f);
  object.SetActive(true);
  EXPECT_FLOAT_EQ(built.read(), 0.0f) << "each enabling restarts from the start value";
  Frames(7);
  EXPECT_NEAR(built.read(), GetParam().end, 1e-3f);
}

// Uses the widget name as the test suffix; GoogleTest accepts only letters, digits and underscores
// there, and names must be unique.
INSTANTIATE_TEST_SUITE_P(Widgets, TweenWidgetTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// DoScale's onClose waits closeCallBackDelay after the element has shrunk back.
TEST(DoScaleTest, CloseCallbackWaitsItsDelayAfterTheShrink) {
  World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Screen::SetSize(540, 960);
  engine::Canvas& canvas = engine::CreateCanvas(world);
  DoScale* scale = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& o = engine::CreateUiObject(canvas.transform(), "Button");
    scale = &o.AddComponent<DoScale>();
    scale->from = {0, 0, 0};
    scale->to = {1, 1, 1};
    scale->closeCallBackDelay = 0.3f;
  }
  int closed = 0;
  scale->onClose.AddListener([&] { ++closed; });
  // 0.6 s, one frame more than the opening needs, so the shrink starts from full size.
  for (int i = 0; i < 6; ++i) world.Frame();
  scale->Close();
  for (int i = 0; i < 5; ++i) world.Frame();  // 0.5 s: shrunk back
  EXPECT_FLOAT_EQ(scale->element()->localScale().x, 0.0f);
  EXPECT_EQ(closed, 0);
  world.Frame();
  world.Frame();
  EXPECT_EQ(closed, 0) << "0.2 s after the shrink";
  // Two more frames make 0.4 s after the shrink, one frame past the delay: room for rounding, and
  // a repeated call in that frame would show.
  world.Frame();
  world.Frame();
  EXPECT_EQ(closed, 1) << "0.3 s after the shrink, once";
}

// The capture operations read the element into from / to and set it to `to`.
TEST(TweenWidgetCaptureTest, SnapshotsAndApply) {
  World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Canvas& canvas = engine::CreateCanvas(world);
  DoRotate* rotate = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& o = engine::CreateUiObject(canvas.transform(), "Badge");
    rotate = &o.AddComponent<DoRotate>();
  }
  // No frame runs in this test, so the widget's own opening cannot turn the element between these
  // steps.
  rotate->element()->SetLocalEulerAngles({0, 0, -30});
  rotate->SnapshotTo();
  // -30 comes back as -30 + 360 = 330.
  EXPECT_NEAR(rotate->toRotation.z, 330.0f, 1e-3f) << "captured in [0, 360)";
  rotate->element()->SetLocalEulerAngles({0, 0, 10});
  rotate->SnapshotFrom();
  EXPECT_NEAR(rotate->fromRotation.z, 10.0f, 1e-3f);
  // The element stands at 10 by now, so reading 330 afterwards proves that the captured value was
  // written to it.
  rotate->ApplyTo();
  EXPECT_NEAR(rotate->element()->localEulerAngles().z, 330.0f, 1e-3f);
}

}  // namespace
