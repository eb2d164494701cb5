/*
 * Runs a recorder in a world on a manual clock and checks the single result it leaves in the play
 * session. Title, place and completion reach it through event channels, while the start of the
 * race and the shapes come from the player's fields as frames pass. A result is closed either by
 * completion or by the give-up limit, whichever comes first, and later events must not add
 * another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/EventChannels.h"
#include "core/VoidEventChannelSO.h"
#include "engine/Engine.h"
#include "race/PlayerController.h"
#include "scenes/PlaySession.h"
#include "scenes/RaceRecorder.h"
#include "services/Application.h"

namespace {

using namespace engine;
using scenes::PlaySession;
using scenes::RaceRecorder;

struct RaceRecorderTest : ::testing::Test {
  std::unique_ptr<World> world = std::make_unique<World>(std::make_unique<ManualClock>());
  Vorning::StringEventChannelSO& title = Assets::Get<Vorning::StringEventChannelSO>("LevelTitle");
  Vorning::StringEventChannelSO& place = Assets::Get<Vorning::StringEventChannelSO>("PlayerPlace");
  Vorning::VoidEventChannelSO& complete = Assets::Get<Vorning::VoidEventChannelSO>("LevelComplete");
  PlayerController* player = nullptr;
  RaceRecorder* recorder = nullptr;

  RaceRecorderTest() {
    PlaySession::Reset();
    title.m_RaiseOnSubChange = true;
    place.m_RaiseOnSubChange = true;
    // What the previous level left in the cached channels.
    place.RaiseEvent("4th");
    // Raised before the recorder exists, yet the results are expected to carry this title, so the
    // recorder has to receive the cached value when it subscribes. The cached place arrives under
    // the same setting and must be told apart from one raised during the level.
    title.RaiseEvent("LEVEL 2");
    World::ConstructionScope scope(*world);
    player = &world->CreateObject("Player").AddComponent<PlayerController>();
    recorder = &world->CreateObject("Recorder").AddComponent<RaceRecorder>();
    recorder->player = player;
    recorder->m_LevelTitle = &title;
    recorder->m_PlayerPosTxt = &place;
    recorder->m_OnLevelComplete = &complete;
  }
  ~RaceRecorderTest() override {
    // The world goes first because its recorder still points at the channels, which belong to the
    // asset cache cleared next.
    world.reset();
    Assets::Clear();
    PlaySession::Reset();
    Application::Reset();
  }
  // Steps whole frames until at least s seconds have passed. The small tolerance absorbs rounding
  // in the summed frame times, which could otherwise cost one extra frame.
  void RunSeconds(double s) {
    const double end = Time::time() + s;
    while (Time::time() < end - 1e-9) world->Frame();
  }
};

TEST_F(RaceRecorderTest, RecordsTitlePlaceRaceTimeAndShapesOnceWhenTheLevelCompletes) {
  RunSeconds(1.0);  // the reveal: paused
  EXPECT_FALSE(recorder->raceStarted());
  player->isGamePaused = false;
  const double start = Time::time();
  RunSeconds(2.0);
  player->currentShape = Shapes::Car;
  RunSeconds(3.0);
  player->currentShape = Shapes::Boat;
  RunSeconds(1.0);
  player->currentShape = Shapes::Car;
  RunSeconds(1.0);
  EXPECT_TRUE(PlaySession::results().empty());

  // The finish contact: level complete first, the place in the same step.
  const double finish = Time::time();
  // The place arrives after completion, so the result cannot be written inside the completion
  // handler; it has to wait for a later step to pick up "2nd" instead of a dash.
  complete.RaiseEvent();
  place.RaiseEvent("2nd");
  world->Frame();
  complete.RaiseEvent();  // a second completion changes nothing
  RunSeconds(1.0);

  ASSERT_EQ(PlaySession::results().size(), 1u);
  const scenes::LevelResult& r = PlaySession::results()[0];
  EXPECT_EQ(r.title, "LEVEL 2");
  EXPECT_EQ(r.place, "2nd");
  // The paused second is left out: 2 + 3 + 1 + 1 gives about 7 seconds, not 8. One frame of slack
  // is allowed.
  EXPECT_NEAR(r.seconds, finish - start, 1.0 / 60.0 + 1e-9);
  // The list follows changes and not distinct shapes, so Car appears twice. Human is the shape the
  // player starts with.
  EXPECT_EQ(r.shapes, (std::vector<Shapes>{Shapes::Human, Shapes::Car, Shapes::Boat, Shapes::Car}));
  EXPECT_TRUE(recorder->recorded());
}

TEST_F(RaceRecorderTest, ThePreviousLevelsPlaceIsNotTakenForThisOne) {
  player->isGamePaused = false;
  RunSeconds(1.0);
  complete.RaiseEvent();  // no place raised this level
  world->Frame();
  ASSERT_EQ(PlaySession::results().size(), 1u);
  EXPECT_EQ(PlaySession::results()[0].place, "-");
  EXPECT_EQ(PlaySession::results()[0].shapes, std::vector<Shapes>{Shapes::Human});
}

TEST_F(RaceRecorderTest, ARaceThatRunsPastTheGiveUpLimitIsGivenUpOnce) {
  PlaySession::SetGiveUpAfter(30.0);
  RunSeconds(2.0);  // the reveal does not count
  player->isGamePaused = false;
  RunSeconds(29.0);
  EXPECT_TRUE(PlaySession::results().empty());
  player->currentShape = Shapes::Boat;
  // The clock stands at 31 seconds here, but only 29 of them were raced. This run takes the race
  // to 30.5, and the result must hold the 30 at which the limit was crossed.
  RunSeconds(1.5);
  ASSERT_EQ(PlaySession::results().size(), 1u);
  const scenes::LevelResult& r = PlaySession::results()[0];
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.title, "LEVEL 2");
  EXPECT_NEAR(r.seconds, 30.0, 1.0 / 60.0 + 1e-9);
  EXPECT_EQ(r.shapes, (std::vector<Shapes>{Shapes::Human, Shapes::Boat}));
  EXPECT_TRUE(PlaySession::gaveUp());
  EXPECT_TRUE(Application::quitRequested());

  complete.RaiseEvent();  // a finish after giving up is not recorded again
  RunSeconds(1.0);
  EXPECT_EQ(PlaySession::results().size(), 1u);
}

TEST_F(RaceRecorderTest, ARaceThatNeverStartsIsGivenUpOnFromTheFirstTick) {
  PlaySession::SetGiveUpAfter(10.0);
  RunSeconds(9.9);
  EXPECT_TRUE(PlaySession::results().empty());
  // With no race start to count from, the time runs from the first tick: 9.9 seconds stay under
  // the limit of 10 and 10.1 pass it. No shapes are listed, as none were raced.
  RunSeconds(0.2);
  ASSERT_EQ(PlaySession::results().size(), 1u);
  EXPECT_FALSE(PlaySession::results()[0].finished);
  EXPECT_TRUE(PlaySession::results()[0].shapes.empty());
}

TEST_F(RaceRecorderTest, ADisabledRecorderHearsNothing) {
  player->isGamePaused = false;
  RunSeconds(0.5);
  recorder->SetEnabled(false);
  complete.RaiseEvent();
  RunSeconds(0.5);
  EXPECT_TRUE(PlaySession::results().empty());
  // Disabling must unsubscribe the handler, not merely ignore the event.
  EXPECT_TRUE(complete.OnEventRaised.IsNone());
}

}  // namespace
