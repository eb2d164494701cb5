/*
 * Checks how a finish gate turns arrivals into the player's place, first by handing colliders to
 * OnTriggerEnter directly and then with racers moving on a track. The gate recognises a racer by
 * the controller on its collider's parent and counts it once. Computer racers only raise the
 * count, while the player's first entry publishes the place as text, which a recorder on that
 * channel collects for comparison. The place and the reached flag are static, so gates share them
 * and building a new gate resets them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FreshAssets.h"
#include "RaceFixtures.h"
#include "core/EventChannels.h"
#include "engine/Engine.h"
#include "physics/Collider.h"
#include "race/AIController.h"
#include "race/FinishPoint.h"
#include "race/PlayerController.h"

using namespace engine;

namespace {

struct PostfixCase {
  int pos;
  const char* text;
  // GoogleTest finds this through argument lookup and prints the place in a failure message
  // instead of the struct's bytes.
  friend void PrintTo(const PostfixCase& c, std::ostream* os) { *os << c.pos; }
};

class PostfixTest : public ::testing::TestWithParam<PostfixCase> {};

TEST_P(PostfixTest, NumberThenSuffix) {
  EXPECT_EQ(FinishPoint::GetPosWithPostfix(GetParam().pos), GetParam().text);
}

// Just 1, 2 and 3 have a suffix of their own. The last digit is not considered, so 21 gives 21th,
// and zero and negative numbers take th as well.
INSTANTIATE_TEST_SUITE_P(Places, PostfixTest,
                         ::testing::Values(PostfixCase{1, "1st"}, PostfixCase{2, "2nd"},
                                           PostfixCase{3, "3rd"}, PostfixCase{4, "4th"},
                                           PostfixCase{0, "0th"}, PostfixCase{11, "11th"},
                                           PostfixCase{12, "12th"}, PostfixCase{13, "13th"},
                                           PostfixCase{21, "21th"}, PostfixCase{22, "22th"},
                                           PostfixCase{-1, "-1th"}),
                         [](const auto& row) {
                           // A test name may not contain a minus sign, so -1 becomes Minus1.
                           const int p = row.param.pos;
                           return p < 0 ? "Minus" + std::to_string(-p) : "Place" + std::to_string(p);
                         });

// Racers whose shape colliders enter the gate; the entries are delivered as the physics step would.
class FinishPointTest : public ::testing::Test, protected race_test::FreshAssets {
 protected:
  FinishPointTest() {
    placeText.Sub(recorder);
    gate = &BuildGate();
  }
  // The recorder is a member of this fixture, so it leaves the channel before it is destroyed.
  ~FinishPointTest() override { placeText.UnSub(recorder); }

  // The channel is assigned before the construction scope closes. Calling this in the constructor
  // also starts each test with the static place at 0 and the reached flag false.
  FinishPoint& BuildGate() {
    World::ConstructionScope scope(world);
    auto& finish = world.CreateObject("Finish").AddComponent<FinishPoint>();
    finish.m_PlayerPosTxt = &placeText;
    return finish;
  }
  // A racer's root with its controller and one shape with a collider.
  template <class Controller>
  Collider& Racer(const std::string& name) {
    // The controller goes on the root and the collider on a child, because the gate looks for the
    // racer on the collider's parent.
    GameObject& root = world.CreateObject(name);
    root.AddComponent<Controller>();
    GameObject& shape = world.CreateObject(name + "Shape", &root.transform());
    return shape.AddComponent<BoxCollider>();
  }

  World world{std::make_unique<ManualClock>(0.02)};
  // Bases are constructed before members, so the registry has already been emptied when this
  // channel is fetched and the reference stays good for the test.
  Vorning::StringEventChannelSO& placeText = Assets::Get<Vorning::StringEventChannelSO>("PlayerPosText");
  std::vector<std::string> texts;
  Vorning::Handler<std::string> recorder{[this](const std::string& t) { texts.push_back(t); }};
  FinishPoint* gate = nullptr;
};

// Blue and Green are counted in silence, which makes the player third. Red and the player's second
// entry come after the place is fixed, so they neither publish nor change it.
TEST_F(FinishPointTest, AisBeforeThePlayerMoveItDownAndLaterEntriesAreIgnored) {
  Collider& blue = Racer<AIController>("Blue");
  Collider& green = Racer<AIController>("Green");
  Collider& red = Racer<AIController>("Red");
  Collider& player = Racer<PlayerController>("Player");
  gate->OnTriggerEnter(blue);
  gate->OnTriggerEnter(green);
  EXPECT_TRUE(texts.empty());
  gate->OnTriggerEnter(player);
  EXPECT_EQ(texts, std::vector<std::string>{"3rd"});
  EXPECT_TRUE(FinishPoint::playerReached);
  EXPECT_EQ(FinishPoint::playerPos, 3);
  gate->OnTriggerEnter(red);
  gate->OnTriggerEnter(player);
  EXPECT_EQ(texts, std::vector<std::string>{"3rd"});
  EXPECT_EQ(FinishPoint::playerPos, 3);
}

TEST_F(FinishPointTest, PlayerFirstIsFirstOnce) {
  Collider& player = Racer<PlayerController>("Player");
  gate->OnTriggerEnter(player);
  gate->OnTriggerEnter(player);
  EXPECT_EQ(texts, std::vector<std::string>{"1st"});
}

// A racer arrives once, whatever shapes it enters the gate with and however often: an AI that
// switches in the gate enters again with the new shape's collider; one pushed back enters twice.
TEST_F(FinishPointTest, EachRacerArrivesOnceWhateverShapeItEntersWith) {
  Collider& blue = Racer<AIController>("Blue");
  // A second shape under the same root as the first: two colliders, one racer. Counting colliders
  // instead of roots would put the player third.
  GameObject& blueCar = world.CreateObject("BlueCar", blue.transform().parent());
  Collider& car = blueCar.AddComponent<BoxCollider>();
  gate->OnTriggerEnter(blue);
  gate->OnTriggerEnter(car);
  gate->OnTriggerEnter(blue);
  gate->OnTriggerEnter(Racer<PlayerController>("Player"));
  EXPECT_EQ(texts, std::vector<std::string>{"2nd"});
}

// However the three computer racers come in, the player's place is 1st to 4th.
TEST_F(FinishPointTest, PlacesRunFromFirstToFourth) {
  std::vector<Collider*> shapes;
  for (const char* name : {"Blue", "Green", "Red"}) {
    Collider& first = Racer<AIController>(name);
    GameObject& second = world.CreateObject(std::string(name) + "Tank", first.transform().parent());
    shapes.push_back(&first);
    shapes.push_back(&second.AddComponent<BoxCollider>());
  }
  // Three racers with two shapes each, sent through twice, make 12 entries but three arrivals, so
  // the player is fourth.
  for (Collider* c : shapes) gate->OnTriggerEnter(*c);
  for (Collider* c : shapes) gate->OnTriggerEnter(*c);
  gate->OnTriggerEnter(Racer<PlayerController>("Player"));
  EXPECT_EQ(texts, std::vector<std::string>{"4th"});
}

TEST_F(FinishPointTest, CollidersOfOtherObjectsChangeNothing) {
  GameObject& prop = world.CreateObject("Prop");
  GameObject& part = world.CreateObject("Part", &prop.transform());
  // This collider has a parent, but no controller sits on it, so it does not count.
  gate->OnTriggerEnter(part.AddComponent<BoxCollider>());
  // A collider without a parent, even on a racer's root, is ignored.
  GameObject& root = world.CreateObject("Loose");
  root.AddComponent<AIController>();
  gate->OnTriggerEnter(root.AddComponent<BoxCollider>());
  // A racer being destroyed is no racer.
  Collider& gone = Racer<AIController>("Gone");
  // The entry follows Destroy with no frame between them, so the gate is handed a collider whose
  // root is already on its way out.
  world.Destroy(gone.transform().parent()->gameObject());
  gate->OnTriggerEnter(gone);
  EXPECT_EQ(FinishPoint::playerPos, 0);
  gate->OnTriggerEnter(Racer<PlayerController>("Player"));
  EXPECT_EQ(texts, std::vector<std::string>{"1st"});
}

TEST_F(FinishPointTest, CountersAreSharedByGatesAndResetByANewGate) {
  FinishPoint& second = BuildGate();
  EXPECT_FALSE(FinishPoint::playerReached);
  // Blue uses one gate and the player the other, yet the place is 2nd because the count belongs to
  // the class and not to a gate.
  gate->OnTriggerEnter(Racer<AIController>("Blue"));
  second.OnTriggerEnter(Racer<PlayerController>("Player"));
  EXPECT_EQ(texts, std::vector<std::string>{"2nd"});
  BuildGate();
  EXPECT_FALSE(FinishPoint::playerReached);
  EXPECT_EQ(FinishPoint::playerPos, 0);
}

// On a track: a computer racer that switches shape while it stands in the gate is one arrival.
class FinishRaceTest : public race_test::RaceTest {};

TEST_F(FinishRaceTest, AComputerRacerSwitchingShapeInTheGateArrivesOnce) {
  track.Strip("Untagged", -40.0f, 60.0f);
  GameObject& gateObject = track.Finish(20.0f);
  FinishPoint* finish = nullptr;
  Vorning::StringEventChannelSO& placeText = Assets::Get<Vorning::StringEventChannelSO>("PlaceText");
  std::vector<std::string> texts;
  Vorning::Handler<std::string> recorder{[&](const std::string& t) { texts.push_back(t); }};
  placeText.Sub(recorder);
  {
    World::ConstructionScope scope(world);
    finish = &gateObject.AddComponent<FinishPoint>();
    finish->m_PlayerPosTxt = &placeText;
  }
  race_test::Racer player = race_test::BuildRacer(world, {.start = {-2.0f, 0.0f, -30.0f}});
  race_test::Racer blue = race_test::BuildRacer(world, {.ai = true, .start = {2.0f, 0.0f, 0.0f}});
  // This unchecked cast relies on the racer having been built with .ai = true.
  auto& ai = *static_cast<AIController*>(blue.shapes);
  ai.player = player.player;
  ai.IgnoreMe = race_test::kIgnoreRacers;
  ai.actualTimeToSwitchShape = {100.0f, 100.0f};  // no decision of its own
  player.player->isGamePaused = false;
  world.Frame();

  ai.SwitchShape(static_cast<int>(Shapes::Car));
  GameObject& car = blue.Shape(Shapes::Car);
  // Stops the car 0.4 short of the gate's z of 20, so that the switch to the tank happens while it
  // is there.
  ASSERT_TRUE(RunUntil([&] { return car.transform().position().z > 19.6f; }, 10.0f));
  ai.SwitchShape(static_cast<int>(Shapes::Tank));  // in the gate
  Run(0.5f);
  ASSERT_TRUE(blue.Shape(Shapes::Tank).activeSelf());
  // Guards the test itself: if just one shape had entered, the place below would be right even
  // with double counting.
  EXPECT_GE(gateObject.GetComponent<race_test::EntryCounter>()->entered.size(), 2u) << "two shapes entered";

  // The player is put straight into the gate after Blue's two entries. A text of 3rd would mean
  // that Blue's car and tank were counted as two racers.
  race_test::RaceTest::Place(player.Shape(Shapes::Human), {-2.0f, 0.0f, 20.0f});
  Run(0.2f);
  EXPECT_EQ(texts, std::vector<std::string>{"2nd"});
  placeText.UnSub(recorder);
}

}  // namespace
