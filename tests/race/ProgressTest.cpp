/*
 * Follows race progress from the racers' shapes to the screen. WinPoint hears which shape each
 * racer uses, measures the track from the first one announced and regularly raises a percentage on
 * each racer's channel; LevelBar turns such percentages into slider values; CanvasFollow keeps a
 * name tag above the announced shape. The three are tested apart, joined to the tests only by
 * event channels. Racer, channel and slider lists are matched by index, and components read their
 * lists when enabled, so a changed list needs a disable and enable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FreshAssets.h"
#include "core/EventChannels.h"
#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "race/CanvasFollow.h"
#include "race/LevelBar.h"
#include "race/WinPoint.h"
#include "ui/Canvas.h"
#include "ui/Slider.h"
#include "ui/UiFactory.h"

using namespace engine;

namespace {

// Every progress value raised on one channel, with the game time it came at.
struct ProgressLog {
  struct Entry {
    double time;
    float value;
  };
  std::vector<Entry> entries;
  // The handler captures the address of its log, so a log must stay where it was made; the fixture
  // keeps them in a plain array for that reason.
  Vorning::Handler<float> handler{[this](const float& v) { entries.push_back({Time::time(), v}); }};
};

// The finish at z 200 and racers starting at z 0, on the manual clock at 50 frames per second.
class WinPointTest : public ::testing::Test, protected race_test::FreshAssets {
 protected:
  static constexpr int kRacers = 4;

  // Index i ties together a racer's shape channel, progress channel, shape and log.
  WinPointTest() {
    for (int i = 0; i < kRacers; ++i) {
      shapeChannels.push_back(
          &Assets::Get<Vorning::TransformEventChannelSO>("ShapeChange" + std::to_string(i)));
      progressChannels.push_back(&Assets::Get<Vorning::FloatEventChannelSO>("Progress" + std::to_string(i)));
      shapes.push_back(&world.CreateObject("Shape" + std::to_string(i)).transform());
    }
    for (int i = 0; i < kRacers; ++i) progressChannels[static_cast<std::size_t>(i)]->Sub(logs[i].handler);
  }
  ~WinPointTest() override {
    for (int i = 0; i < kRacers; ++i) progressChannels[static_cast<std::size_t>(i)]->UnSub(logs[i].handler);
  }

  // The lists are filled while the construction scope is open, so they are complete when the
  // component subscribes.
  WinPoint& BuildWinPoint(float z = 200.0f) {
    World::ConstructionScope scope(world);
    GameObject& go = world.CreateObject("WinPoint");
    go.transform().SetPosition({0.0f, 0.0f, z});
    auto& win = go.AddComponent<WinPoint>();
    for (auto* c : shapeChannels) win.m_PlayersShapeChangeEventList.emplace_back(c);
    for (auto* c : progressChannels) win.m_PlayersProgressEventList.emplace_back(c);
    return win;
  }
  // The position is set before the event is raised because the first announcement measures the
  // track from the shape's z at that moment.
  void Announce(int racer, float z) {
    Transform* t = shapes[static_cast<std::size_t>(racer)];
    t->SetPosition({0.0f, 0.0f, z});
    shapeChannels[static_cast<std::size_t>(racer)]->RaiseEvent(t);
  }
  const std::vector<ProgressLog::Entry>& Log(int racer) const { return logs[racer].entries; }

  World world{std::make_unique<ManualClock>(0.02)};
  std::vector<Vorning::TransformEventChannelSO*> shapeChannels;
  std::vector<Vorning::FloatEventChannelSO*> progressChannels;
  std::vector<Transform*> shapes;
  ProgressLog logs[kRacers];
};

TEST_F(WinPointTest, ProgressIsThePercentageOfTheTrackClampedAtBothEnds) {
  WinPoint& win = BuildWinPoint();
  Announce(0, 0.0f);  // the first announcement measures the length: 200
  EXPECT_FLOAT_EQ(win.m_TotalDistanceZ, 200.0f);
  Announce(1, 0.0f);
  Announce(2, 0.0f);
  // Moving the shapes after they were announced shows that progress is read from the live
  // transform: 50 of 200 is 25, 230 of 200 is cut from 115 to 100, and -20 counts as 20, giving
  // 10. The x and y of racer 1 play no part.
  shapes[0]->SetPosition({0.0f, 0.0f, 50.0f});
  shapes[1]->SetPosition({3.0f, 7.0f, 230.0f});  // past the finish
  shapes[2]->SetPosition({0.0f, 0.0f, -20.0f});  // behind the start: measured from z 0, so |z|
  world.Frame();
  ASSERT_EQ(Log(0).size(), 1u);
  EXPECT_FLOAT_EQ(Log(0)[0].value, 25.0f);
  EXPECT_FLOAT_EQ(Log(1)[0].value, 100.0f);
  EXPECT_FLOAT_EQ(Log(2)[0].value, 10.0f);
  // Racer 3 has not announced a shape since the WinPoint was enabled: nothing for it.
  EXPECT_TRUE(Log(3).empty());
}

TEST_F(WinPointTest, RaisesEveryHalfSecondOfGameTimeAndNeverWhileTheTimeScaleIsZero) {
  BuildWinPoint();
  Announce(0, 10.0f);
  world.RunFor(2.0);
  ASSERT_GE(Log(0).size(), 4u);
  for (std::size_t i = 1; i < Log(0).size(); ++i) {
    // Raises happen on frames of 0.02 s, so a gap may differ from half a second by one frame; the
    // extra 0.001 absorbs rounding.
    EXPECT_NEAR(Log(0)[i].time - Log(0)[i - 1].time, 0.5, 0.021) << "raise " << i;
  }
  const std::size_t before = Log(0).size();
  Time::SetTimeScale(0.0f);
  // At the normal time scale three seconds would bring about six raises; here the log must not
  // grow by one.
  world.RunFor(3.0);
  EXPECT_EQ(Log(0).size(), before);
  Time::SetTimeScale(1.0f);
  // 0.6 s is longer than the interval, so at least one raise falls within it wherever the pause
  // cut in.
  world.RunFor(0.6);
  EXPECT_GT(Log(0).size(), before);
}

TEST_F(WinPointTest, LengthIsMeasuredOnceFromTheFirstAnnouncementAfterCreation) {
  WinPoint& win = BuildWinPoint(300.0f);
  // Racer 2 fixes the length at 300 - 100 = 200. Racer 0 at z 0 would have given 300, but comes
  // second and is not measured.
  Announce(2, -100.0f);  // |300| - |-100|
  Announce(0, 0.0f);
  EXPECT_FLOAT_EQ(win.m_TotalDistanceZ, 200.0f);
  win.SetEnabled(false);
  win.SetEnabled(true);
  // Re-enabling forgets the racers (they must announce again) but keeps the length.
  world.Frame();
  EXPECT_TRUE(Log(0).empty());
  Announce(0, 100.0f);
  EXPECT_FLOAT_EQ(win.m_TotalDistanceZ, 200.0f);
  world.RunFor(0.6);
  ASSERT_FALSE(Log(0).empty());
  // 100 of the kept 200 is 50. Measuring again from racer 0 would also give 300 - 100 = 200, so
  // the check before the re-announcement is what shows that racers were forgotten.
  EXPECT_FLOAT_EQ(Log(0).back().value, 50.0f);
}

TEST_F(WinPointTest, ShapeChangesRetargetAndDestroyedShapesAreSkipped) {
  BuildWinPoint();
  Announce(0, 0.0f);
  world.Frame();
  Transform& next = world.CreateObject("NextShape").transform();
  next.SetPosition({0.0f, 0.0f, 150.0f});
  shapeChannels[0]->RaiseEvent(&next);
  world.RunFor(0.5);
  // The first frame logged 0 for the old shape, so 75, which is 150 of 200, can only come from the
  // new one.
  EXPECT_FLOAT_EQ(Log(0).back().value, 75.0f);
  world.Destroy(next.gameObject());
  const std::size_t before = Log(0).size();
  // One second has room for two raises. The racer's earlier shape still exists, but WinPoint does
  // not go back to it.
  world.RunFor(1.0);
  EXPECT_EQ(Log(0).size(), before);
}

TEST_F(WinPointTest, DisabledItHearsNothingAndAChannelListedTwiceServesItsLaterRacer) {
  WinPoint& win = BuildWinPoint();
  // The list is edited after the component subscribed, so the disable and enable below are needed
  // for the change to take effect.
  win.m_PlayersShapeChangeEventList[1] = shapeChannels[0];  // racers 0 and 1 share a channel
  win.SetEnabled(false);
  win.SetEnabled(true);
  Announce(2, 0.0f);  // measures 200
  Announce(0, 100.0f);
  world.Frame();
  // Channel 0 now stands at indices 0 and 1, and the later index wins: the shape at 100 of 200 is
  // logged as 50 for racer 1 and nothing is logged for racer 0.
  EXPECT_TRUE(Log(0).empty());
  ASSERT_EQ(Log(1).size(), 1u);
  EXPECT_FLOAT_EQ(Log(1)[0].value, 50.0f);

  win.SetEnabled(false);
  // None here means that no subscriber is left on the channel.
  EXPECT_TRUE(shapeChannels[0]->OnEventRaised().IsNone());
  EXPECT_TRUE(shapeChannels[2]->OnEventRaised().IsNone());
}

TEST_F(WinPointTest, FinishWhereTheFirstShapeStoodCountsEveryoneAsArrived) {
  // The length is 0, so no percentage can be computed by division; the result is a full 100.
  BuildWinPoint(0.0f);
  Announce(0, 0.0f);
  world.Frame();
  ASSERT_EQ(Log(0).size(), 1u);
  EXPECT_FLOAT_EQ(Log(0)[0].value, 100.0f);
}

TEST_F(WinPointTest, FinishBehindTheFirstShapeGivesZero) {
  BuildWinPoint(10.0f);
  // The length is |10| - |50| = -40. Dividing 50 by it would give -125 percent, and the value
  // raised is 0.
  Announce(0, 50.0f);  // length -40
  world.Frame();
  ASSERT_EQ(Log(0).size(), 1u);
  EXPECT_FLOAT_EQ(Log(0)[0].value, 0.0f);
}

// ---------------------------------------------------------------------------------------------

class LevelBarTest : public ::testing::Test, protected race_test::FreshAssets {
 protected:
  LevelBarTest() {
    canvas = &CreateCanvas(world);
    for (int i = 0; i < 4; ++i) {
      channels.push_back(&Assets::Get<Vorning::FloatEventChannelSO>("Progress" + std::to_string(i)));
      sliders.push_back(&CreateSlider(canvas->transform(), "Slider" + std::to_string(i)));
    }
  }
  LevelBar& Build() {
    World::ConstructionScope scope(world);
    auto& bar = world.CreateObject("LevelBar").AddComponent<LevelBar>();
    // Channel i drives slider i, so both lists are filled in the same order before the scope
    // closes.
    for (auto* c : channels) bar.m_PlayerProgressEventList.emplace_back(c);
    for (auto* s : sliders) bar.m_PlayerPointsSlidersInMap.emplace_back(s);
    return bar;
  }

  World world{std::make_unique<ManualClock>(0.02)};
  Canvas* canvas = nullptr;
  std::vector<Vorning::FloatEventChannelSO*> channels;
  std::vector<Slider*> sliders;
};

TEST_F(LevelBarTest, EachChannelMovesItsSliderToAHundredth) {
  LevelBar& bar = Build();
  channels[0]->RaiseEvent(25.0f);
  channels[2]->RaiseEvent(100.0f);
  EXPECT_FLOAT_EQ(sliders[0]->value(), 0.25f);
  // Channel 1 was not raised, so its slider must still be at the starting value; this catches a
  // channel wired to the wrong slider.
  EXPECT_FLOAT_EQ(sliders[1]->value(), 0.0f);
  EXPECT_FLOAT_EQ(sliders[2]->value(), 1.0f);

  bar.SetEnabled(false);
  channels[0]->RaiseEvent(75.0f);
  EXPECT_FLOAT_EQ(sliders[0]->value(), 0.25f);
  for (auto* c : channels) EXPECT_TRUE(c->OnEventRaised().IsNone());
}

TEST_F(LevelBarTest, ReEnablingReplaysTheLastProgressOfACachedChannel) {
  LevelBar& bar = Build();
  // With this flag the channel keeps its last value and raises it again when its subscription
  // changes.
  channels[1]->m_RaiseOnSubChange = true;
  channels[1]->RaiseEvent(40.0f);
  bar.SetEnabled(false);
  // Cleared while the bar is not listening, so the 0.4 below can only come from the replay of 40
  // on enabling.
  sliders[1]->SetValue(0.0f);
  bar.SetEnabled(true);
  EXPECT_FLOAT_EQ(sliders[1]->value(), 0.4f);
}

TEST_F(LevelBarTest, MissingSliderMovesNothingElse) {
  LevelBar& bar = Build();
  bar.SetEnabled(false);
  // Channels 2 and 3 now have no slider at their index. A raise on channel 3 must be ignored
  // without disturbing channel 1, whose 60 still becomes 0.6.
  bar.m_PlayerPointsSlidersInMap.resize(2);
  bar.SetEnabled(true);
  channels[3]->RaiseEvent(60.0f);
  EXPECT_FLOAT_EQ(sliders[3]->value(), 0.0f);
  channels[1]->RaiseEvent(60.0f);
  EXPECT_FLOAT_EQ(sliders[1]->value(), 0.6f);
}

// ---------------------------------------------------------------------------------------------

class CanvasFollowTest : public ::testing::Test, protected race_test::FreshAssets {
 protected:
  // The tag turns towards the camera tagged MainCamera, so one is placed before any tag is built.
  CanvasFollowTest() {
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 5.0f, -10.0f});
    cam.AddComponent<Camera>();
  }
  CanvasFollow& Build() {
    World::ConstructionScope scope(world);
    auto& tag = world.CreateObject("NameTag").AddComponent<CanvasFollow>();
    tag.m_OnPlayerShapeChange = &channel;
    return tag;
  }

  World world{std::make_unique<ManualClock>(0.02)};
  Vorning::TransformEventChannelSO& channel = Assets::Get<Vorning::TransformEventChannelSO>("AiBlueShape");
};

TEST_F(CanvasFollowTest, TagFloatsAboveTheAnnouncedShapeFacingTheCamera) {
  CanvasFollow& tag = Build();
  Transform& runner = world.CreateObject("Runner").transform();
  runner.SetPosition({1.0f, 0.0f, 4.0f});
  channel.RaiseEvent(&runner);
  world.Frame();
  // The tag sits 1.5 above the shape's own height: y 0 gives 1.5 here, and the car at 0.5 gives 2
  // further down.
  EXPECT_EQ(tag.transform().position(), (Vector3{1.0f, 1.5f, 4.0f}));
  const Vector3 toCamera = glm::normalize(Vector3{0.0f, 5.0f, -10.0f} - tag.transform().position());
  // Both vectors have length 1, so a dot product of 1 means that the tag's forward axis points at
  // the camera.
  EXPECT_NEAR(glm::dot(tag.transform().forward(), toCamera), 1.0f, 1e-5f);

  // A switch re-targets the tag.
  Transform& car = world.CreateObject("Car").transform();
  car.SetPosition({-2.0f, 0.5f, 9.0f});
  channel.RaiseEvent(&car);
  world.Frame();
  EXPECT_EQ(tag.transform().position(), (Vector3{-2.0f, 2.0f, 9.0f}));

  // A destroyed shape leaves the tag where it was.
  world.Destroy(car.gameObject());
  world.RunFrames(2);
  EXPECT_EQ(tag.transform().position(), (Vector3{-2.0f, 2.0f, 9.0f}));
}

// A switch announces the incoming shape while it is still inactive: the racer is seen as the shape
// it leaves until the incoming one comes in, and the tag stays over that one.
TEST_F(CanvasFollowTest, DuringASwitchTheTagStaysOverTheShapeSeenUntilTheIncomingOneComesIn) {
  CanvasFollow& tag = Build();
  Transform& car = world.CreateObject("Car").transform();
  car.SetPosition({1.0f, 0.0f, 4.0f});
  channel.RaiseEvent(&car);
  world.Frame();
  Transform& runner = world.CreateObject("Runner").transform();
  runner.gameObject().SetActive(false);
  runner.SetPosition({0.0f, 0.0f, 0.0f});  // where it was left
  channel.RaiseEvent(&runner);
  // textTransform is the shape last announced, while Followed is the one the tag is placed over;
  // they differ until the announced shape is active.
  EXPECT_EQ(tag.textTransform.Get(), &runner);
  EXPECT_EQ(tag.Followed(), &car);
  car.SetPosition({1.0f, 0.0f, 6.0f});  // the car plays its transition and rolls on
  world.Frame();
  EXPECT_EQ(tag.transform().position(), (Vector3{1.0f, 1.5f, 6.0f}));

  // Another switch asked for before the runner came in: still the car.
  Transform& boat = world.CreateObject("Boat").transform();
  boat.gameObject().SetActive(false);
  channel.RaiseEvent(&boat);
  // The boat has replaced the runner as the announced shape, but neither is active, so the last
  // shape seen remains the one followed.
  EXPECT_EQ(tag.Followed(), &car);

  // The boat comes in where the car was: the tag follows it.
  car.gameObject().SetActive(false);
  boat.SetPosition({1.0f, 0.0f, 7.0f});
  boat.gameObject().SetActive(true);
  world.Frame();
  EXPECT_EQ(tag.Followed(), &boat);
  EXPECT_EQ(tag.transform().position(), (Vector3{1.0f, 1.5f, 7.0f}));

  // The shape left behind is gone when the next one is announced inactive: the announced one.
  Transform& glider = world.CreateObject("Glider").transform();
  glider.gameObject().SetActive(false);
  // With the boat inactive too, no visible shape is left to stay over, so Followed falls back to
  // the glider although it is inactive.
  boat.gameObject().SetActive(false);
  channel.RaiseEvent(&glider);
  EXPECT_EQ(tag.Followed(), &glider);
}

TEST_F(CanvasFollowTest, HiddenTagStillHearsSwitchesAndADestroyedOneNoLonger) {
  CanvasFollow& tag = Build();
  // Deactivating the tag's object does not end its subscription, so a tag shown again later
  // already knows the current shape. Only destroying it does, checked after a frame has let the
  // destruction take effect.
  tag.gameObject().SetActive(false);
  Transform& boat = world.CreateObject("Boat").transform();
  channel.RaiseEvent(&boat);
  EXPECT_EQ(tag.textTransform.Get(), &boat);
  world.Destroy(tag.gameObject());
  world.Frame();
  EXPECT_TRUE(channel.OnEventRaised().IsNone());
}

TEST_F(CanvasFollowTest, WithoutAnnouncementTheTagStays) {
  CanvasFollow& tag = Build();
  // A position away from the origin shows that a tag without a target is left alone and not moved
  // to a default place.
  tag.transform().SetPosition({3.0f, 3.0f, 3.0f});
  world.RunFrames(3);
  EXPECT_EQ(tag.transform().position(), (Vector3{3.0f, 3.0f, 3.0f}));
}

}  // namespace
