// Shape upgrades: the level from the stored cost, the panel's texts and pictures, the upgrade by
// rewarded ad, and the panels that share a shape.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "EconomyFixture.h"
#include "economy/UpgradeSystem.h"
#include "race/Level.h"

using namespace Vorning;
using economytest::EconomyFixture;
using economytest::FakeAds;
using engine::GameObject;
using engine::Prefs;

namespace {

// Pairs a stored cost with the level that LevelOf must read from it.
struct LevelCase {
  int stored;
  int level;
};
// gtest picks this overload up by argument-dependent lookup and prints the stored cost as the
// parameter of a failing case instead of raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.stored; }

// Defaults 50 and 2; single precision, truncated: costs between the steps read as the lower level.
const LevelCase kLevels[] = {{50, 1},   {99, 1},   {100, 2},  {200, 3},  {400, 4},     {800, 5}, {1600, 6},
                             {3200, 7}, {3199, 6}, {6400, 8}, {0, 1},    {-50, 1},     {49, 1},  {INT_MAX, 26}};

class UpgradeLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(UpgradeLevels, FromTheStoredCost) {
  // The level is one plus the number of whole doublings from 50: 3199 / 50 is just under 64, so
  // five doublings fit and the level is 6, while 3200 gives 7. Costs below 50, zero and negative
  // ones included, stay at level 1. There is no cap at this point: 6400 reads as 8.
  EXPECT_EQ(UpgradeSystem::LevelOf(GetParam().stored, 50, 2), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Upgrade, UpgradeLevels, ::testing::ValuesIn(kLevels));

TEST(UpgradeKeys, AreThePrefixAndTheShapesMemberName) {
  // These strings are the keys the costs are stored under, so a changed prefix or member name
  // would leave upgrades that are already stored unread.
  EXPECT_EQ(UpgradeSystem::KeyOf(Shapes::Car), "UpgradeCost_Car");
  EXPECT_EQ(UpgradeSystem::KeyOf(Shapes::Human), "UpgradeCost_Human");
  EXPECT_EQ(UpgradeSystem::KeyOf(Shapes::AirPlane), "UpgradeCost_AirPlane");
}

// A level offering the car, the boat and the balloon, and upgrade panels built as the scenes do.
struct UpgradeTest : EconomyFixture {
  Level* level = nullptr;

  // Holds plain pointers to objects that live in the world, so a copy refers to the same panel and
  // none may be used once the world is gone.
  struct Panel {
    UpgradeSystem* system = nullptr;
    engine::Button* button = nullptr;
    GameObject* price = nullptr;
    GameObject* cash = nullptr;
    GameObject* free = nullptr;
    engine::Text* levelText = nullptr;
    std::vector<GameObject*> pictures;
    std::string Price() const { return price->GetComponent<engine::Text>()->text(); }
  };

  UpgradeTest() {
    engine::World::ConstructionScope scope(world);
    level = &world.CreateObject("Level").AddComponent<Level>();
    level->Shape1Index = Shapes::Car;
    level->Shape2Index = Shapes::Boat;
    level->Shape3Index = Shapes::AirPlane;
  }

  // currIdx picks the level's shape slot: 0, 1 and 2 are the three set in the constructor. The
  // fields are filled inside the scope, before the component is enabled; the shape and the texts
  // follow later, at Start.
  Panel Make(int currIdx) {
    engine::World::ConstructionScope scope(world);
    Panel p;
    p.button = &engine::CreateButton(canvas->transform(), "Upgrade" + std::to_string(currIdx), "");
    engine::Transform& root = p.button->transform();
    p.price = &engine::CreateText(root, "Price", "").gameObject();
    p.cash = &engine::CreateUiObject(root, "Cash");
    // "Free" and "Level" may sit deeper.
    GameObject& badge = engine::CreateUiObject(root, "Badge");
    p.free = &engine::CreateUiObject(badge.transform(), "Free");
    p.levelText = &engine::CreateText(badge.transform(), "Level", "");
    p.system = &p.button->gameObject().AddComponent<UpgradeSystem>();
    p.system->OnCashChange = &cashChanged;
    p.system->currIdx = currIdx;
    // Pictures are added in the order of the shapes' numeric values, because the tests find the
    // visible one by static_cast<int>(shape).
    for (int i = 0; i < kShapeCount; ++i) {
      p.pictures.push_back(&engine::CreateUiObject(root, "Shape" + std::to_string(i)));
      p.system->spriteImiges.emplace_back(p.pictures.back());
    }
    return p;
  }
  // The start routine waits for the end of the first frame.
  void Start() { Frames(1); }
};

TEST_F(UpgradeTest, AFreshInstallShowsLevelOneAndFreeForEveryShape) {
  Panel panels[] = {Make(0), Make(1), Make(2)};
  Start();
  const Shapes shapes[] = {Shapes::Car, Shapes::Boat, Shapes::AirPlane};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Panel& p = panels[i];
    EXPECT_EQ(p.system->shape, shapes[i]);
    EXPECT_EQ(p.system->playerPrefsKey, UpgradeSystem::KeyOf(shapes[i]));
    EXPECT_EQ(p.levelText->text(), "1");
    EXPECT_TRUE(p.free->activeSelf());
    EXPECT_FALSE(p.price->activeSelf());
    for (int v = 0; v < kShapeCount; ++v) EXPECT_EQ(p.pictures[v]->activeSelf(), v == static_cast<int>(shapes[i]));
  }
  EXPECT_FALSE(Prefs::HasKey("UpgradeCost_Car"));  // nothing stored by looking
}

TEST_F(UpgradeTest, SixWatchedUpgradesReachMaxAndTheButtonStopsRequesting) {
  Panel p = Make(0);
  Start();
  // Press number i stores 50 << i, so the first gives 100 and the sixth 3200. The label shows i +
  // 1 until level 7, which is written as MAX.
  for (int i = 1; i <= 6; ++i) {
    p.button->Press();
    EXPECT_EQ(ads.rewardedShows, i);
    EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kUpgradeShape);
    // The press makes its panel the current instance, which is how the reward finds the right
    // panel after the ad.
    EXPECT_EQ(UpgradeSystem::CurrentInstance(), p.system);
    FakeAds::Watch();
    EXPECT_EQ(Prefs::GetInt("UpgradeCost_Car"), 50 << i);
    EXPECT_EQ(p.levelText->text(), i + 1 == 7 ? "MAX" : std::to_string(i + 1));
  }
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Car"), 3200);
  EXPECT_TRUE(p.price->activeSelf());
  EXPECT_EQ(p.Price(), "MAX");
  EXPECT_FALSE(p.cash->activeSelf());
  EXPECT_FALSE(p.free->activeSelf());
  // At the top level both the button and a direct call of Upgrade stop before the ad request, so
  // the count stays at six.
  p.button->Press();
  p.system->Upgrade();
  EXPECT_EQ(ads.rewardedShows, 6);
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Car"), 3200);
}

TEST_F(UpgradeTest, TheUpgradeIsOnTheButtonOnceHoweverOftenThePanelIsRedrawn) {
  Panel p = Make(1);
  Start();
  // A redraw that added another listener would make the single press below show several ads.
  for (int i = 0; i < 4; ++i) cashChanged.RaiseEvent();  // every wallet raise redraws
  p.system->Rerender();
  p.button->Press();
  EXPECT_EQ(ads.rewardedShows, 1);
}

TEST_F(UpgradeTest, TheLastTappedPanelGetsTheReward) {
  Panel car = Make(0), boat = Make(1);
  Start();
  car.button->Press();
  // The second tap replaces the car's panel as the current instance, so the one watched ad stores
  // 100 for the boat and leaves the car without a key.
  boat.button->Press();
  FakeAds::Watch();
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Boat"), 100);
  EXPECT_FALSE(Prefs::HasKey("UpgradeCost_Car"));
  EXPECT_EQ(boat.levelText->text(), "2");
  EXPECT_EQ(car.levelText->text(), "1");
}

TEST_F(UpgradeTest, TwoPanelsOfOneShapeShareTheStoredValue) {
  Panel a = Make(0), b = Make(0);
  Start();
  a.button->Press();
  FakeAds::Watch();
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Car"), 100);
  // The other panel shows it at its next redraw (the wallet's next raise).
  EXPECT_EQ(b.levelText->text(), "1");
  cashChanged.RaiseEvent();
  EXPECT_EQ(b.levelText->text(), "2");
}

TEST_F(UpgradeTest, APanelWithIndexThreeUpgradesTheHumanShape) {
  // Indexes 0 to 2 follow the level's slots; index 3 gives Human although none of the three slots
  // holds that shape here.
  Panel p = Make(3);
  Start();
  EXPECT_EQ(p.system->shape, Shapes::Human);
  p.button->Press();
  FakeAds::Watch();
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Human"), 100);
}

TEST_F(UpgradeTest, TheStartWaitsForTheEndOfTheFirstFrame) {
  Panel p = Make(0);
  EXPECT_EQ(p.levelText->text(), "");
  level->Shape1Index = Shapes::Scooter;  // the level may change its shapes until then
  Start();
  EXPECT_EQ(p.system->shape, Shapes::Scooter);
  EXPECT_EQ(p.levelText->text(), "1");
}

TEST_F(UpgradeTest, AHiddenPanelIsNotRedrawnByTheWalletAgain) {
  Panel p = Make(0);
  Start();
  p.button->gameObject().SetActive(false);
  p.button->gameObject().SetActive(true);
  // The value is changed without telling the panel: the raise leaves the old text, and the direct
  // Rerender then reads 400 as level 4, since 400 / 50 = 8 is three doublings.
  Prefs::SetInt("UpgradeCost_Car", 400);
  cashChanged.RaiseEvent();
  EXPECT_EQ(p.levelText->text(), "1");
  p.system->Rerender();
  EXPECT_EQ(p.levelText->text(), "4");
}

TEST_F(UpgradeTest, AStoredCostPastTheLastLevelShowsMaxAndTheProductSaturates) {
  Panel p = Make(0);
  Prefs::SetInt("UpgradeCost_Car", 6400);
  Start();
  EXPECT_EQ(p.levelText->text(), "MAX");
  // LevelOf alone would give 8 for 6400; the panel's own level stops at 7.
  EXPECT_EQ(p.system->level(), 7);
  p.button->Press();
  EXPECT_EQ(ads.rewardedShows, 0);
  // INT_MAX / 2 + 1 is 1073741824, whose double is one more than INT_MAX, so the stored product
  // has to stop at INT_MAX. UpgradeItem is called directly because a press requests no ad at the
  // top level.
  Prefs::SetInt("UpgradeCost_Car", INT_MAX / 2 + 1);
  p.system->UpgradeItem();
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Car"), INT_MAX);
}

TEST_F(UpgradeTest, WithoutAnAdsFrontATapSaysSoAndKeepsTheLevel) {
  Panel p = Make(0);
  Start();
  Vorning::AdsFront::SetLookup({});
  p.button->Press();
  // The ASSERT ends the test if nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(logs.errors.empty());
  EXPECT_NE(logs.errors.back().find("no ads front"), std::string::npos) << logs.errors.back();
  EXPECT_EQ(p.levelText->text(), "1");
}

}  // namespace
