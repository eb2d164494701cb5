// The cash offer: reward index 4 and a rewarded ad, then 200 into the wallet (shown at its next
// raise) and the cash animation.

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "economy/CoinsPanelScript.h"

using namespace Vorning;
using economytest::EconomyFixture;
using economytest::FakeAds;
using engine::GameObject;

namespace {

struct CoinsPanelTest : EconomyFixture {
  CoinsPanelScript* panel = nullptr;
  GameObject* anim = nullptr;

  CoinsPanelTest() {
    engine::World::ConstructionScope scope(world);
    GameObject& object = engine::CreateUiObject(canvas->transform(), "CashOffer");
    anim = &engine::CreateUiObject(canvas->transform(), "CashAnim");
    // Starts hidden, so finding it active later shows that the grant switched it on.
    anim->SetActive(false);
    panel = &object.AddComponent<CoinsPanelScript>();
    panel->economySO = &wallet;
    panel->cashAnim = anim;
  }
};

TEST_F(CoinsPanelTest, AWatchedAdAddsTwoHundredShownAtTheNextRaise) {
  engine::Prefs::SetInt("Cash", 30);
  // Puts "30" into texts as the displayed balance, which the later expectations build on.
  wallet.RaiseEvents();
  panel->watchadsButtonClicked();
  EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kCashOffer);
  EXPECT_EQ(ads.rewardedShows, 1);
  FakeAds::Watch();
  // 30 + 200: the grant is already in the store here, although no channel has announced it.
  EXPECT_EQ(wallet.Cash(), 230);
  EXPECT_TRUE(anim->activeSelf());
  EXPECT_EQ(texts, (std::vector<std::string>{"30"}));  // the text keeps its value ...
  wallet.RaiseEvents();
  EXPECT_EQ(texts, (std::vector<std::string>{"30", "230"}));  // ... until the next raise
  EXPECT_EQ(Data_Tallowick::rewardIdx, -1);
}

TEST_F(CoinsPanelTest, WithoutAnAdsFrontTheButtonOnlySetsTheRewardIndex) {
  // Replaces the lookup installed by the fixture with an empty one, so the click finds no front
  // and no ad can lead to a grant.
  Vorning::AdsFront::SetLookup({});
  panel->watchadsButtonClicked();
  EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kCashOffer);
  EXPECT_EQ(wallet.Cash(), 0);
  EXPECT_FALSE(anim->activeSelf());
  EXPECT_TRUE(logs.problems.empty());
}

TEST_F(CoinsPanelTest, AnAdWatchedAfterTheOfferWentGrantsNothingAndSaysSo) {
  panel->watchadsButtonClicked();
  world.Destroy(panel->gameObject());
  // Completes the removal before the reward arrives, so the dispatch still has the cash offer's
  // index but no live panel to call. The balance stays 0 and the one warning names the call that
  // found no receiver.
  world.FlushDestroyed();
  FakeAds::Watch();
  EXPECT_EQ(wallet.Cash(), 0);
  ASSERT_EQ(logs.warnings.size(), 1u);
  EXPECT_NE(logs.warnings[0].find("CoinsPanelScript.GiveCash"), std::string::npos) << logs.warnings[0];
}

}  // namespace
