/*
 * Checks the results a play session gathers: how one result reads as a line of text, and how
 * recording, a level limit and giving up each bear on the request to quit. Results pass through
 * the session's static functions, which keep them in order and hand them to a reporter, while the
 * quit request is read back from the application. Both outlive a single test, so the fixture
 * resets them before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/PlaySession.h"
#include "services/Application.h"

namespace {

using scenes::LevelResult;
using scenes::PlaySession;

struct PlaySessionTest : ::testing::Test {
  PlaySessionTest() {
    PlaySession::Reset();
    engine::Application::Reset();
  }
  ~PlaySessionTest() override {
    PlaySession::Reset();
    engine::Application::Reset();
  }
};

TEST_F(PlaySessionTest, AResultReadsAsOneLine) {
  // The last row alone sets the trailing flag to false; the others leave it at its default and
  // read as finished. Seconds are rounded to one decimal, so 41.26 gives 41.3 and 60.04 gives
  // 60.0, and an empty shape list prints as a dash.
  const struct {
    LevelResult result;
    std::string line;
  } cases[] = {
      {{"LEVEL 1", "2nd", 41.26, {Shapes::Human, Shapes::Car, Shapes::Boat}},
       "LEVEL 1: 2nd, 41.3 s, shapes runner > car > boat"},
      {{"LEVEL 12", "1st", 9.0, {Shapes::Parachute, Shapes::AirPlane, Shapes::Tank}},
       "LEVEL 12: 1st, 9.0 s, shapes glider suit > balloon > tank"},
      {{"LEVEL 3", "-", 0.0, {}}, "LEVEL 3: -, 0.0 s, shapes -"},
      {{"LEVEL 2", "4th", 60.04, {Shapes::Human, Shapes::Car, Shapes::Human}},
       "LEVEL 2: 4th, 60.0 s, shapes runner > car > runner"},
      {{"LEVEL 4", "-", 600.0, {Shapes::Human, Shapes::Car}, false},
       "LEVEL 4: did not finish in 600.0 s, shapes runner > car"},
  };
  for (const auto& c : cases) EXPECT_EQ(scenes::FormatResult(c.result), c.line);
}

TEST_F(PlaySessionTest, ResultsAreKeptAndReportedInOrderAndTheLimitEndsTheRun) {
  std::vector<std::string> reported;
  PlaySession::SetReporter([&](const LevelResult& r) { reported.push_back(r.title); });
  PlaySession::SetLevelLimit(2);

  PlaySession::Record({"LEVEL 1", "1st", 10.0, {Shapes::Human}});
  EXPECT_FALSE(engine::Application::quitRequested());
  PlaySession::Record({"LEVEL 2", "3rd", 12.0, {Shapes::Human}});
  EXPECT_TRUE(engine::Application::quitRequested());

  EXPECT_EQ(reported, (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
  ASSERT_EQ(PlaySession::results().size(), 2u);
  EXPECT_EQ(PlaySession::results()[1].place, "3rd");
}

TEST_F(PlaySessionTest, GivingUpOnALevelReportsItAndEndsTheRunBeforeTheLimit) {
  std::vector<std::string> reported;
  PlaySession::SetReporter([&](const LevelResult& r) { reported.push_back(scenes::FormatResult(r)); });
  PlaySession::SetLevelLimit(5);
  PlaySession::Record({"LEVEL 1", "1st", 10.0, {Shapes::Human}});
  EXPECT_FALSE(PlaySession::gaveUp());

  // The result is passed in without its finished flag cleared, so GiveUp has to clear it before
  // storing and reporting; the reported line already says "did not finish". Quit is requested with
  // two results against a limit of five.
  PlaySession::GiveUp({"LEVEL 2", "-", 600.0, {Shapes::Human}});
  EXPECT_TRUE(PlaySession::gaveUp());
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(reported, (std::vector<std::string>{"LEVEL 1: 1st, 10.0 s, shapes runner",
                                                "LEVEL 2: did not finish in 600.0 s, shapes runner"}));
  ASSERT_EQ(PlaySession::results().size(), 2u);
  EXPECT_FALSE(PlaySession::results()[1].finished);
  PlaySession::Reset();
  EXPECT_FALSE(PlaySession::gaveUp());
  EXPECT_FALSE(PlaySession::giveUpAfter());
}

TEST_F(PlaySessionTest, WithoutALimitTheRunGoesOn) {
  // Identical results are not merged: twenty equal records stay twenty entries.
  for (int i = 0; i < 20; ++i) PlaySession::Record({"LEVEL 1", "1st", 1.0, {}});
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_EQ(PlaySession::results().size(), 20u);
  PlaySession::Reset();
  EXPECT_TRUE(PlaySession::results().empty());
  EXPECT_FALSE(PlaySession::levelLimit());
}

}  // namespace
