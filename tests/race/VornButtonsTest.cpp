#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "RaceFixtures.h"
#include "RaceScreen.h"
#include "prefs/Prefs.h"
#include "race/AIController.h"
#include "race/Level.h"
#include "race/VornButtons.h"
#include "ui/Image.h"

using namespace engine;
using namespace race_test;

namespace {

constexpr int kIcons = kShapeIcons;
constexpr float kStep = 0.04f;
constexpr float kLead = 0.2f;

// The race screen: the player and three AI racers, three shape buttons on a canvas (each a
// background image with its icon as a child), and the level object offering the shapes. The
// clock steps 0.01 s, so every wait of the reveal ends exactly on a frame.
class ButtonsTest : public RaceTest {
 protected:
  ButtonsTest() {
    world.SetClock(std::make_unique<ManualClock>(0.01));
    Prefs::DeleteAll();
    track.Strip("Untagged", -5.0f, 100.0f);
    player = BuildRacer(world, {.channel = &Assets::Get<Vorning::TransformEventChannelSO>("PlayerShape")});
    for (int i = 0; i < 3; ++i) {
      ais.push_back(BuildRacer(world, {.ai = true, .start = {2.0f * static_cast<float>(i + 1), 0.0f, 0.0f}}));
      Ai(i).player = player.player;
      Ai(i).IgnoreMe = kIgnoreRacers;
      Ai(i).actualTimeToSwitchShape = {1.0f, 2.0f};
    }
  }
  AIController& Ai(int i) { return *static_cast<AIController*>(ais[static_cast<std::size_t>(i)].shapes); }

  // Builds the screen and the level; their OnEnable runs as the construction ends (time t0).
  void Build(Shapes s1, Shapes s2, Shapes s3, int iconCount = kShapeIcons) {
    screen = BuildRaceScreen(world, *player.player, {&Ai(0), &Ai(1), &Ai(2)}, s1, s2, s3, iconCount);
    buttons = screen.buttons;
    level = screen.level;
    icons = screen.icons;
    selected = screen.selected;
    notSelected = screen.notSelected;
    t0 = Time::time();
  }
  // Runs frames until the reveal has ended; returns the game time it ended at (since t0).
  double RevealEnd() {
    EXPECT_TRUE(RunUntil([this] { return !buttons->IsAnimationPlaying; }, 10.0f));
    return Time::time() - t0;
  }
  bool Hidden(int button) const {
    return !buttons->BgImages[static_cast<std::size_t>(button)]->gameObject().activeSelf();
  }
  const SpritePtr& Icon(int button) const {
    return buttons->TargetImages[static_cast<std::size_t>(button)]->sprite;
  }
  const SpritePtr& Bg(int button) const {
    return buttons->BgImages[static_cast<std::size_t>(button)]->sprite;
  }
  // Every offered array: the player's and the three AIs'.
  std::vector<std::vector<int>> Offered() {
    std::vector<std::vector<int>> all{player.player->indexesToSwitch};
    for (int i = 0; i < 3; ++i) all.push_back(Ai(i).indexesToSwitch);
    return all;
  }
  // Runs frames until the player's switch under way has completed.
  void CompleteSwitch() {
    ASSERT_TRUE(RunUntil([this] { return !player.player->isSwitching; }, 5.0f));
  }

  Racer player;
  std::vector<Racer> ais;
  RaceScreen screen;
  std::vector<SpritePtr> icons;
  SpritePtr selected, notSelected;
  VornButtons* buttons = nullptr;
  Level* level = nullptr;
  double t0 = 0.0;
};

TEST_F(ButtonsTest, ThreeShapeRevealSpinsThreeTimesThenStartsTheRace) {
  Build(Shapes::Car, Shapes::Boat, Shapes::AirPlane);
  EXPECT_TRUE(buttons->IsAnimationPlaying);
  EXPECT_EQ(buttons->Shape1Index, 11);
  EXPECT_EQ(buttons->Shape3Index, 14);

  // The offered arrays are replaced after the lead-in, zeros until each button settles.
  Run(kLead + 0.005f);
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {0, 0, 0}));
  EXPECT_TRUE(player.player->isGamePaused);

  // First spin settles button 0 after N steps.
  Run(kIcons * kStep);
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {11, 0, 0}));
  EXPECT_EQ(Icon(0), icons[11]);
  Run(kIcons * kStep);
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {11, 3, 0}));
  EXPECT_EQ(Icon(1), icons[3]);
  EXPECT_TRUE(player.player->isGamePaused);

  const double end = RevealEnd();
  EXPECT_NEAR(end, kLead + 3 * kIcons * kStep, 0.011);
  EXPECT_FALSE(player.player->isGamePaused);
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {11, 3, 14}));
  EXPECT_EQ(Icon(2), icons[14]);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Hidden(i));
}

TEST_F(ButtonsTest, RevealLengthFollowsTheNumberOfIcons) {
  Build(Shapes::Human, Shapes::Boat, Shapes::Car, 12);  // icons for the values 0 to 11: enough here
  EXPECT_NEAR(RevealEnd(), kLead + 3 * 12 * kStep, 0.011);
  EXPECT_EQ(Icon(2), icons[11]);
}

TEST_F(ButtonsTest, TapsDuringTheRevealAreIgnored) {
  Build(Shapes::Car, Shapes::Boat, Shapes::AirPlane);
  Run(1.0f);
  buttons->OnClickShape1();
  buttons->OnClickShape2();
  EXPECT_EQ(player.player->currentShape, Shapes::Human);
  EXPECT_FALSE(player.player->isSwitching);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Bg(i), notSelected);
}

// The player starts as a runner: where a button offers the runner, it shows chosen once the reveal
// ends; where none does, none is chosen.
TEST_F(ButtonsTest, AtTheStartTheButtonOfThePlayersShapeShowsChosen) {
  Build(Shapes::Car, Shapes::Human, Shapes::Boat);
  RevealEnd();
  EXPECT_EQ(Bg(0), notSelected);
  EXPECT_EQ(Bg(1), selected);
  EXPECT_EQ(Bg(2), notSelected);
}

TEST_F(ButtonsTest, AtTheStartNoButtonIsChosenWhenNoneOffersThePlayersShape) {
  Build(Shapes::Car, Shapes::Boat, Shapes::AirPlane);
  RevealEnd();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Bg(i), notSelected) << i;
}

TEST_F(ButtonsTest, AcceptedTapHighlightsItsButtonAndRefusedOnesLeaveTheHighlight) {
  Build(Shapes::Car, Shapes::Boat, Shapes::AirPlane);
  RevealEnd();
  buttons->OnClickShape2();
  EXPECT_EQ(player.player->currentShape, Shapes::Boat);
  EXPECT_EQ(Bg(0), notSelected);
  EXPECT_EQ(Bg(1), selected);
  EXPECT_EQ(Bg(2), notSelected);

  // A tap during the running switch is refused.
  buttons->OnClickShape1();
  EXPECT_EQ(player.player->currentShape, Shapes::Boat);
  EXPECT_EQ(Bg(1), selected);
  EXPECT_EQ(Bg(0), notSelected);

  // A tap on the current shape's button is refused too.
  CompleteSwitch();
  buttons->OnClickShape2();
  EXPECT_FALSE(player.player->isSwitching);
  EXPECT_EQ(Bg(1), selected);

  buttons->OnClickShape3();
  EXPECT_EQ(player.player->currentShape, Shapes::AirPlane);
  EXPECT_EQ(Bg(1), notSelected);
  EXPECT_EQ(Bg(2), selected);
}

TEST_F(ButtonsTest, OneShapeLevelHidesEveryButtonAndSwitchesThePlayerAfterTheFirstSpin) {
  Build(Shapes::Boat, Shapes::None, Shapes::None);
  Run(kLead + 0.005f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Hidden(i));
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {0}));
  const double end = RevealEnd();
  EXPECT_NEAR(end, kLead + kIcons * kStep, 0.011);
  EXPECT_EQ(player.player->currentShape, Shapes::Boat);
  EXPECT_TRUE(player.player->isSwitching);
  EXPECT_FALSE(player.player->isGamePaused);
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {3}));
  EXPECT_EQ(Bg(0), selected);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Hidden(i));
}

TEST_F(ButtonsTest, TwoShapeLevelShowsTwoButtons) {
  Build(Shapes::Human, Shapes::Car, Shapes::None);
  const double end = RevealEnd();
  EXPECT_NEAR(end, kLead + 2 * kIcons * kStep, 0.011);
  EXPECT_FALSE(Hidden(0));
  EXPECT_FALSE(Hidden(1));
  EXPECT_TRUE(Hidden(2));
  EXPECT_EQ(Offered(), std::vector<std::vector<int>>(4, {0, 11}));
  EXPECT_EQ(player.player->currentShape, Shapes::Human);  // nothing switched by itself
  EXPECT_FALSE(player.player->isGamePaused);
}

TEST_F(ButtonsTest, OnlyTheFirstSpinTicks) {
  std::ostringstream trace;
  Trace::Start(trace);
  Build(Shapes::Car, Shapes::Boat, Shapes::AirPlane);
  RevealEnd();
  Trace::Stop();
  std::vector<double> plays;
  std::istringstream lines(trace.str());
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "audio" && j["event"] == "play" && j["object"] == "ShapeButtons") {
      plays.push_back(j["t"].get<double>() - t0);
    }
  }
  ASSERT_EQ(plays.size(), static_cast<std::size_t>(kIcons));
  EXPECT_NEAR(plays.front(), kLead, 0.011);
  EXPECT_LT(plays.back(), kLead + kIcons * kStep);
  EXPECT_FALSE(buttons->AS->isPlaying());
}

// The third button's background on the first level, by the index the level hands over. The
// buttons never touch the stored progress or the pick: those are the level manager's.
struct FirstLevelCase {
  const char* what;
  int levelIdx;
  bool hidden;
  friend void PrintTo(const FirstLevelCase& c, std::ostream* os) { *os << c.what; }
};

class FirstLevelTest : public ButtonsTest, public ::testing::WithParamInterface<FirstLevelCase> {};

TEST_P(FirstLevelTest, ThirdBackgroundHiddenOnTheFirstLevelOnly) {
  const FirstLevelCase& c = GetParam();
  Prefs::SetInt("Demo_Levels", 4);
  Prefs::SetInt("tempLevel", 2);
  screen = BuildRaceScreen(world, *player.player, {&Ai(0), &Ai(1), &Ai(2)}, Shapes::Car, Shapes::Boat,
                           Shapes::AirPlane, kShapeIcons, c.levelIdx);
  buttons = screen.buttons;
  EXPECT_TRUE(buttons->BgImages[2]->enabled()) << "decided with the shapes, when the level has spoken";
  RevealEnd();
  EXPECT_EQ(!buttons->BgImages[2]->enabled(), c.hidden);
  EXPECT_TRUE(buttons->BgImages[0]->enabled());
  EXPECT_EQ(Prefs::GetInt("tempLevel", 5), 2);
  EXPECT_EQ(Prefs::GetInt("Demo_Levels", 5), 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstLevelTest,
                         ::testing::Values(FirstLevelCase{"FirstLevel", 0, true},
                                           FirstLevelCase{"SecondLevel", 1, false},
                                           FirstLevelCase{"LaterLevel", 9, false}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(ButtonsTest, EnablingAgainRestartsTheRevealWithoutPausingThePlayer) {
  Build(Shapes::Car, Shapes::Boat, Shapes::AirPlane);
  RevealEnd();
  buttons->SetEnabled(false);
  buttons->SetEnabled(true);
  EXPECT_TRUE(buttons->IsAnimationPlaying);
  EXPECT_FALSE(player.player->isGamePaused);
  buttons->OnClickShape1();
  EXPECT_EQ(player.player->currentShape, Shapes::Human);
  const double restart = Time::time();
  EXPECT_TRUE(RunUntil([this] { return !buttons->IsAnimationPlaying; }, 10.0f));
  EXPECT_NEAR(Time::time() - restart, kLead + 3 * kIcons * kStep, 0.011);

  // Enabled again in the middle of a reveal: it starts over, once.
  buttons->SetEnabled(false);
  buttons->SetEnabled(true);
  Run(1.0f);
  buttons->SetEnabled(false);
  buttons->SetEnabled(true);
  const double again = Time::time();
  EXPECT_TRUE(RunUntil([this] { return !buttons->IsAnimationPlaying; }, 10.0f));
  EXPECT_NEAR(Time::time() - again, kLead + 3 * kIcons * kStep, 0.011);
}

TEST_F(ButtonsTest, LevelHandsItsShapesToTheButtonsWhenEnabled) {
  Build(Shapes::Tank, Shapes::SnowBus, Shapes::None);
  EXPECT_EQ(buttons->Shape1Index, 13);
  EXPECT_EQ(buttons->Shape2Index, 7);
  EXPECT_EQ(buttons->Shape3Index, 16);
  level->gameObject().SetActive(false);
  level->Shape1Index = Shapes::QuadBike;
  level->gameObject().SetActive(true);
  EXPECT_EQ(buttons->Shape1Index, 8);
}

}  // namespace
