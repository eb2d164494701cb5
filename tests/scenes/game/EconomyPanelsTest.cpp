// The economy's panels as the scenes build them: the cash counter on the race screen, the coin
// burst into it, and the reward meter and upgrade panel wired to the wallet and the ads front.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "graphics/Screen.h"
#include "monetization/AdsFront.h"
#include "monetization/Data_Tallowick.h"
#include "prefs/Prefs.h"
#include "race/Level.h"
#include "scene/SceneManager.h"
#include "scenes/EconomyPanels.h"
#include "scenes/FlowScenes.h"
#include "scenes/GameScene.h"
#include "scenes/PlaySession.h"
#include "scenes/game/GameSceneFixture.h"
#include "services/Application.h"
#include "support/RewardedAds.h"
#include "ui/Ui.h"

namespace {

using namespace engine;

using Ads = test::RewardedAds;

// Frames of 0.1 s and the ads front above.
struct EconomyPanelsTest : gametest::GameSceneFixture {
  Ads ads;

  EconomyPanelsTest() : GameSceneFixture(0.1) {
    Data_Tallowick::ResetForTests();
    Vorning::AdsFront::SetLookup([this] { return static_cast<Vorning::AdsFront*>(&ads); });
  }
  ~EconomyPanelsTest() override {
    world.reset();  // before the ads front goes
    Vorning::AdsFront::SetLookup({});
    Data_Tallowick::ResetForTests();
  }
  Transform& Canvas() { return CreateCanvas(*world).transform(); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 10.0 + 0.5); ++i) world->Frame();
  }
};

TEST_F(EconomyPanelsTest, TheRaceScreenShowsTheStoredCashTopRightClearOfTheLevelBar) {
  Prefs::SetInt("Cash", 1250);
  const auto loaded = scenes::GameData::Load(VORNING_SOURCE_ASSETS);
  ASSERT_TRUE(loaded) << loaded.error;
  world->SetClock(std::make_unique<ManualClock>());
  scenes::BuildGameScene(*world, *loaded.value);
  scenes::FlowAssets::Get().onNewSceneLoad.RaiseEvent();  // what the scene load announces
  world->Frame();
  GameObject* amount = FindByPath(*world, "Canvas/CashCounter/Amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetComponent<Text>()->text(), "1250");
  const Rect counter = RectTransform::Of(*FindByPath(*world, "Canvas/CashCounter")).worldRect();
  const Rect bar = RectTransform::Of(*FindByPath(*world, "Canvas/LevelBar")).worldRect();
  EXPECT_FALSE(counter.Overlaps(bar));
  const Rect screen = RectTransform::Of(*FindByPath(*world, "Canvas")).worldRect();
  EXPECT_GT(counter.x, screen.x + screen.width / 2.0f);   // the right half
  EXPECT_GT(counter.y, screen.y + screen.height * 0.9f);  // the top tenth
  EXPECT_LE(counter.xMax(), screen.xMax());
  EXPECT_LE(counter.yMax(), screen.yMax());
}

TEST_F(EconomyPanelsTest, TheMetersClaimGrantsAndItsCoinsBringTheNewBalanceToTheCounter) {
  Transform& root = Canvas();
  scenes::CashCounter cash;
  scenes::RewardMeter meter;
  scenes::CoinBurst burst;
  {
    World::ConstructionScope scope(*world);
    cash = scenes::BuildCashCounter(root);
    meter = scenes::BuildRewardMeter(root, 50);
    burst = scenes::BuildCoinBurst(root, meter.reward->rectTransform(), *cash.coin);
    meter.meter->onStop.Add(meter.root, "SetActive", false);
    meter.meter->onStop.Add(burst.root, "SetActive", true);
    scenes::BuildSceneManagers(*world);
  }
  scenes::FlowAssets::Get().onNewSceneLoad.RaiseEvent();
  world->Frame();
  EXPECT_EQ(cash.amount->text(), "0");
  meter.root->SetActive(true);
  Seconds(1.1);
  meter.claim->Press();
  ASSERT_EQ(ads.rewardedShows, 1);
  EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kCash);
  const int multiplier = meter.meter->multiplier;
  Data_Tallowick::RewardedAdWatched();
  Seconds(0.2);
  EXPECT_EQ(Prefs::GetInt("Cash"), 50 * multiplier);
  EXPECT_EQ(cash.amount->text(), "0");  // until the coins are in
  Seconds(1.0);
  EXPECT_FALSE(meter.root->activeSelf());
  EXPECT_TRUE(burst.root->activeSelf());
  Seconds(3.0);
  EXPECT_FALSE(burst.root->activeSelf());  // played, ready to play again
  EXPECT_EQ(cash.amount->text(), std::to_string(50 * multiplier));
  EXPECT_FLOAT_EQ(cash.coin->transform().localScale().x, 1.0f);
}

TEST_F(EconomyPanelsTest, AnUpgradePanelShowsItsShapesLevelAndUpgradesByRewardedAd) {
  Transform& root = Canvas();
  scenes::UpgradePanel panel;
  {
    World::ConstructionScope scope(*world);
    Level& level = world->CreateObject("Level").AddComponent<Level>();
    level.Shape2Index = Shapes::Boat;
    panel = scenes::BuildUpgradePanel(root, 1);
  }
  world->Frame();
  EXPECT_EQ(panel.system->shape, Shapes::Boat);
  GameObject* text = FindByPath(*world, "Canvas/Upgrade1/LevelBadge/Level");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetComponent<Text>()->text(), "1");
  panel.button->Press();
  Data_Tallowick::RewardedAdWatched();
  EXPECT_EQ(Prefs::GetInt("UpgradeCost_Boat"), 100);
  EXPECT_EQ(text->GetComponent<Text>()->text(), "2");
  EXPECT_TRUE(FindByPath(*world, "Canvas/Upgrade1/Pictures/Shape3")->activeSelf());
  EXPECT_FALSE(FindByPath(*world, "Canvas/Upgrade1/Pictures/Shape11")->activeSelf());
}

// An upgrade card at its last level: "MAX" on the level badge and as the price, every text whole
// inside its box and the badge's caption and level apart (the badge read "LEVEL MA").
TEST_F(EconomyPanelsTest, AnUpgradeCardAtItsLastLevelShowsMaxWhole) {
  Prefs::SetInt("UpgradeCost_Boat", 3200);
  Transform& root = Canvas();
  {
    World::ConstructionScope scope(*world);
    world->CreateObject("Level").AddComponent<Level>().Shape1Index = Shapes::Boat;
    scenes::BuildUpgradePanel(root, 0);
  }
  world->Frame();
  // A centred text's ink, left and right, in the coordinates of `in`.
  const auto ink = [&](const char* path, const char* in) {
    const Text* text = FindByPath(*world, path)->GetComponent<Text>();
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter) << path;
    const float width = text->PreferredSize().x * (text->bestFit ? std::min(1.0f, text->rectTransform().rect().width /
                                                                                       text->PreferredSize().x)
                                                                  : 1.0f);
    Vector3 c[4];
    text->rectTransform().GetWorldCorners(c);
    const Vector3 mid = FindByPath(*world, in)->transform().InverseTransformPoint((c[0] + c[2]) * 0.5f);
    EXPECT_LE(width, text->rectTransform().rect().width + 0.5f) << path << " fits its box";
    return std::pair{mid.x - width / 2.0f, mid.x + width / 2.0f};
  };
  const Text* level = FindByPath(*world, "Canvas/Upgrade0/LevelBadge/Level")->GetComponent<Text>();
  ASSERT_EQ(level->text(), "MAX");
  const auto caption = ink("Canvas/Upgrade0/LevelBadge/Caption", "Canvas/Upgrade0/LevelBadge");
  const auto max = ink("Canvas/Upgrade0/LevelBadge/Level", "Canvas/Upgrade0/LevelBadge");
  const float half = RectTransform::Of(*FindByPath(*world, "Canvas/Upgrade0/LevelBadge")).rect().width / 2.0f;
  const float round = RectTransform::Of(*FindByPath(*world, "Canvas/Upgrade0/LevelBadge")).rect().height / 4.0f;
  EXPECT_GE(caption.first, -half + round) << "inside the badge's round end";
  EXPECT_LE(max.second, half - round) << "inside the badge's round end";
  EXPECT_GE(max.first - caption.second, 8.0f) << "LEVEL and MAX apart";
  const auto price = ink("Canvas/Upgrade0/Price", "Canvas/Upgrade0");
  const float card = RectTransform::Of(*FindByPath(*world, "Canvas/Upgrade0")).rect().width / 2.0f;
  EXPECT_GE(price.first, -card);
  EXPECT_LE(price.second, card);
  EXPECT_EQ(FindByPath(*world, "Canvas/Upgrade0/Price")->GetComponent<Text>()->text(), "MAX");
  EXPECT_TRUE(FindByPath(*world, "Canvas/Upgrade0/Price")->activeSelf());
}

}  // namespace

// The dial is a half dial: its bands and hub draw nothing below its foot (where they would be
// drawn only to be covered, or would show the card's own colour over the card), and the hub
// still covers the bands' middle above it.
TEST_F(EconomyPanelsTest, TheRewardDialDrawsOnlyItsUpperHalf) {
  Transform& root = Canvas();
  scenes::RewardMeter meter;
  {
    World::ConstructionScope scope(*world);
    meter = scenes::BuildRewardMeter(root, 50);
  }
  world->Frame();
  Transform* dial = meter.root->transform().Find("Dial");
  ASSERT_NE(dial, nullptr);
  // In the dial's own units, its foot at the origin (the card pops in with a scale).
  const float radius = RectTransform::Of(dial->gameObject()).rect().width / 2.0f;
  for (const char* name : {"Band2", "Band4", "Band8", "Hub"}) {
    SCOPED_TRACE(name);
    Transform* part = dial->Find(name);
    ASSERT_NE(part, nullptr);
    UiMesh mesh;
    part->gameObject().GetComponent<Image>()->PopulateMesh(mesh);
    ASSERT_FALSE(mesh.vertices.empty());
    float top = -1e9f;
    for (const UiVertex& v : mesh.vertices) {
      const Vector3 at = dial->InverseTransformPoint(part->TransformPoint(v.position));
      EXPECT_GE(at.y, -0.01f * radius);
      top = std::max(top, at.y);
    }
    // The hub (0.9 of the radius across) still reaches its full height over the bands' middle;
    // a band's fan runs out to its square's edges, the circle cut by the sprite.
    if (std::string(name) == "Hub") EXPECT_NEAR(top, 0.45f * radius, 0.01f * radius);
  }
  // Nothing else of the card's colour is laid over the dial's lower half.
  EXPECT_EQ(meter.root->transform().Find("DialBase"), nullptr);
}
