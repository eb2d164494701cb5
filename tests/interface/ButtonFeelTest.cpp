/*
 * Drives small UI components with simulated taps and a hand-stepped clock, then checks scales,
 * angles, listener counts, mute state and mask materials. The fixture supplies a world and a
 * canvas; a test adds its components, steps frames of 0.1 s where time matters, and reads the
 * result back from the objects. Time scale, log level and the asset store are global, so the
 * fixture's destructor resets them for the next test. The outside-tap cases run from a table
 * through one parameterised test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "audio/AudioSource.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "interface/ButtonFeel.h"
#include "ui/Ui.h"

using namespace Vorning;
using engine::Assets;
using engine::GameObject;
using engine::World;

namespace {

struct ButtonFeelTest : ::testing::Test {
  // Expected values below depend on this step of 0.1 s: ten frames make one second.
  World world{std::make_unique<engine::ManualClock>(0.1)};
  engine::Canvas* canvas = nullptr;

  ButtonFeelTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(540, 960);
    canvas = &engine::CreateCanvas(world);
  }
  ~ButtonFeelTest() override {
    // The frozen outside-tap case ends with a scale of 0; left in place, it would stop game time
    // for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    // Assets are looked up by name, so a kept "Click" would carry its recorded plays into another
    // test. The world member is destroyed only after this body has run.
    Assets::Clear();
  }
  engine::Transform& root() { return canvas->transform(); }
  engine::EventSystem& events() { return engine::EventSystem::Of(world); }
  // Gives the point that the tests feed to the event system as a pointer position, so taps follow
  // the layout instead of fixed coordinates.
  static engine::Vector2 CentreOf(engine::Component& c) {
    return engine::RectTransform::Of(c.gameObject()).worldRect().center();
  }
};

// A held button moves 30 % of the remaining way to its pressed scale each frame (curve 1
// everywhere, smooth time 0.3) and is back at rest in the frame it is released.
TEST_F(ButtonFeelTest, PressScaleStepsByTheCurveAndSnapsBack) {
  BtnPressAnim* anim = nullptr;
  engine::Image* image = nullptr;
  {
    World::ConstructionScope scope(world);
    image = &engine::CreateImage(root(), "Play", {300, 120});
    anim = &image->gameObject().AddComponent<BtnPressAnim>();
    anim->m_TargetScale = {2.0f, 2.0f, 2.0f};
  }
  world.Frame();
  events().PointerDown(CentreOf(*image));
  ASSERT_TRUE(anim->pressing());
  // Starting at 1 with target 2: 1 + 0.3 * 1 = 1.3, then 1.3 + 0.3 * 0.7 = 1.51, then 1.51 + 0.3 *
  // 0.49 = 1.657.
  const float expected[] = {1.3f, 1.51f, 1.657f};
  for (float e : expected) {
    world.Frame();
    EXPECT_NEAR(image->rectTransform().localScale().x, e, 1e-4f);
    EXPECT_NEAR(image->rectTransform().localScale().y, e, 1e-4f);
  }
  events().PointerUp(CentreOf(*image));
  world.Frame();
  EXPECT_FLOAT_EQ(image->rectTransform().localScale().x, 1.0f);
}

// The curve is read at the frame's delta: a curve that is 0 at 0.1 s holds the scale.
TEST_F(ButtonFeelTest, PressCurveReadAtTheFrameDelta) {
  BtnPressAnim* anim = nullptr;
  engine::Image* image = nullptr;
  {
    World::ConstructionScope scope(world);
    image = &engine::CreateImage(root(), "Play", {300, 120});
    anim = &image->gameObject().AddComponent<BtnPressAnim>();
    anim->m_TargetScale = {2.0f, 2.0f, 2.0f};
    // Falls from 1 at time 0 to 0 at 0.1 s, exactly one frame's delta. Reading it at time 0
    // instead would give 1 and move the scale to 1.3.
    anim->m_AnimCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 0.1f, 0.0f);
  }
  world.Frame();
  events().PointerDown(CentreOf(*image));
  world.Frame();
  EXPECT_FLOAT_EQ(image->rectTransform().localScale().x, 1.0f);
}

// A popup: a full-screen backdrop with the handler and a child panel in its middle.
struct OutsideStep {
  bool inside;
  float seconds;      // game seconds that pass before the tap
  // Set before the step's frames run. With 0, a step of 1.0 s still runs ten frames, but game time
  // stands still.
  float timeScale = 1.0f;
};
struct OutsideCase {
  const char* what;
  std::vector<OutsideStep> taps;
  // Total calls of OnClick after the whole sequence, not per tap.
  int invoked;
};
// GoogleTest finds this overload by argument type and prints the description in place of the raw
// bytes of the case.
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.what; }

struct OutsideTapTest : ButtonFeelTest, ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideTapTest, InvokesOnlyOutsideTheChildAndOncePerDelay) {
  ClickOutSideHandler* handler = nullptr;
  engine::Image* child = nullptr;
  engine::Image* backdrop = nullptr;
  {
    World::ConstructionScope scope(world);
    backdrop = &engine::CreateImage(root(), "Backdrop", {1080, 1920});
    child = &engine::CreateImage(backdrop->transform(), "Panel", {600, 600});
    handler = &backdrop->gameObject().AddComponent<ClickOutSideHandler>();
    // The panel lies on top of the backdrop and is also its child, so the handler needs this
    // rectangle to tell the two areas apart.
    handler->m_ChildRect = &child->rectTransform();
  }
  int invoked = 0;
  handler->OnClick.AddListener([&] { ++invoked; });
  world.Frame();
  engine::Vector2 inside = CentreOf(*child);
  // Near a corner of the screen, well away from the centred panel.
  engine::Vector2 outside = {20.0f, 20.0f};
  for (const OutsideStep& s : GetParam().taps) {
    engine::Time::SetTimeScale(s.timeScale);
    // Adding 0.5 rounds to the nearest frame, so a float product just under a whole number loses
    // none: 0.3 s gives 3 frames and 0.6 s gives 6. They run before the tap, so the time counts
    // from the previous tap.
    for (int i = 0; i < static_cast<int>(s.seconds * 10.0f + 0.5f); ++i) world.Frame();
    events().Tap(s.inside ? inside : outside);
  }
  EXPECT_EQ(invoked, GetParam().invoked);
}

// The gaps of 0.3 s and 0.6 s lie on either side of the 0.5 s wait. In the case that starts on the
// child, a wait begun by that first tap would swallow the outside tap 0.1 s later and leave the
// count at 0.
const OutsideCase kOutsideCases[] = {
    {"a tap on the child", {{true, 0.0f}}, 0},
    {"taps on the child, spaced out", {{true, 0.0f}, {true, 1.0f}}, 0},
    {"a tap outside", {{false, 0.0f}}, 1},
    {"two taps outside within 0.5 s", {{false, 0.0f}, {false, 0.3f}}, 1},
    {"two taps outside 0.6 s apart", {{false, 0.0f}, {false, 0.6f}}, 2},
    {"a tap on the child does not start the wait", {{true, 0.0f}, {false, 0.1f}}, 1},
    {"the wait is game time: frozen, a second tap stays ignored",
     {{false, 0.0f}, {false, 1.0f, 0.0f}}, 1},
};
INSTANTIATE_TEST_SUITE_P(Taps, OutsideTapTest, ::testing::ValuesIn(kOutsideCases));

// A sound asset that records the sources it plays on.
struct RecordingSound : AudioPlayAbleSO {
  std::vector<engine::AudioSource*> played;
  // Only notes the source and plays nothing, so the test can compare both the number of plays and
  // the source used.
  void Play(engine::AudioSource* source) override { played.push_back(source); }
};

TEST_F(ButtonFeelTest, ClickSoundOnEveryButtonThatExistedAtCreation) {
  auto& sound = Assets::Get<RecordingSound>("Click");
  engine::Button& shown = engine::CreateButton(root(), "Play", "PLAY");
  engine::Button& hidden = engine::CreateButton(root(), "Settings", "SETTINGS");
  // Inactive while the click component is created, so a search limited to active buttons would
  // miss it.
  hidden.gameObject().SetActive(false);
  BtnsClickSound* clicks = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& o = world.CreateObject("Sound");
    o.AddComponent<engine::AudioSource>();
    clicks = &o.AddComponent<BtnsClickSound>();
    clicks->m_AudioPlayAbleSO = &sound;
  }
  // Created after the scope has closed, so its press must add nothing to the record.
  engine::Button& later = engine::CreateButton(root(), "Later", "LATER");
  shown.Press();
  hidden.gameObject().SetActive(true);
  hidden.Press();
  later.Press();
  auto* source = clicks->GetComponent<engine::AudioSource>();
  // One entry for the shown button and one for the hidden one, both through the AudioSource on the
  // component's own object.
  EXPECT_EQ(sound.played, (std::vector<engine::AudioSource*>{source, source}));
}

TEST_F(ButtonFeelTest, SpinTurnsSixtyDegreesASecondAboutItsOwnZ) {
  RotateUIElement* spin = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& o = engine::CreateUiObject(root(), "Wheel");
    spin = &o.AddComponent<RotateUIElement>();
    spin->m_Direction = {0.0f, 0.0f, 1.0f};
  }
  world.Frame();  // first active
  // The starting angle is taken after the first frame, so whatever that frame does stays out of
  // the measured second.
  float before = engine::RectTransform::Of(spin->gameObject()).localEulerAngles().z;
  for (int i = 0; i < 10; ++i) world.Frame();
  float after = engine::RectTransform::Of(spin->gameObject()).localEulerAngles().z;
  // Ten frames of 0.1 s at 6 degrees each; the tolerance absorbs rounding added up over the
  // frames.
  EXPECT_NEAR(after - before, 60.0f, 1e-2f);
}

TEST_F(ButtonFeelTest, MuteSurvivesReEnablingAndIgnoresRaisesWhileDisabled) {
  auto& channel = Assets::Get<VoidEventChannelSO>("MuteMusic");
  MuteAudio* mute = nullptr;
  {
    World::ConstructionScope scope(world);
    GameObject& o = world.CreateObject("Music");
    o.AddComponent<engine::AudioSource>();
    mute = &o.AddComponent<MuteAudio>();
    mute->m_VoidEventChannelSO = &channel;
  }
  auto* source = mute->GetComponent<engine::AudioSource>();
  // Disabled before the first raise, so a listener still registered at this point would mute the
  // source and fail the next check.
  mute->SetEnabled(false);
  channel.RaiseEvent();
  EXPECT_FALSE(source->mute()) << "not listening while disabled";
  mute->SetEnabled(true);
  channel.RaiseEvent();
  EXPECT_TRUE(source->mute());
  // No raise happens between here and the check, so the mute has to outlast the off and on switch
  // by itself.
  mute->SetEnabled(false);
  mute->SetEnabled(true);
  EXPECT_TRUE(source->mute());
}

// Under a mask, a cut-out image draws with the comparison "not equal"; cut-outs on one base
// share one copy; a plain image keeps the mask's "equal".
TEST_F(ButtonFeelTest, CutOutDrawsOutsideTheMaskWithOneCopyPerBaseMaterial) {
  engine::Image& maskImage = engine::CreateImage(root(), "Mask", {400, 400});
  maskImage.gameObject().AddComponent<engine::Mask>();
  GameObject& a = engine::CreateUiObject(maskImage.transform(), "HoleA");
  auto& holeA = a.AddComponent<CutOutMaskUI>();
  GameObject& b = engine::CreateUiObject(maskImage.transform(), "HoleB");
  auto& holeB = b.AddComponent<CutOutMaskUI>();
  engine::Image& plain = engine::CreateImage(maskImage.transform(), "Plain", {100, 100});
  auto ma = holeA.materialForRendering();
  auto mb = holeB.materialForRendering();
  auto mp = plain.materialForRendering();
  EXPECT_EQ(ma->GetInt(engine::UiMaterials::kStencilComp), static_cast<int>(engine::CompareFunction::NotEqual));
  EXPECT_EQ(mp->GetInt(engine::UiMaterials::kStencilComp), static_cast<int>(engine::CompareFunction::Equal));
  // Pointer equality proves the sharing; two separate copies with equal settings would fail here.
  EXPECT_EQ(ma, mb);
  EXPECT_EQ(ma, holeA.materialForRendering()) << "asked again: the same copy";
  // The cut-out needs a material of its own: writing "not equal" into the one the plain image uses
  // would change that image too.
  EXPECT_NE(ma, mp);
}

}  // namespace
