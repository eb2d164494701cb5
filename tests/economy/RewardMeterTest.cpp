// The reward meter: the multiplier from the needle's angle, the claim armed after a second of real
// time, the claim by rewarded ad and the decline, and one reward per showing.

#include <gtest/gtest.h>

#include <ostream>

#include "EconomyFixture.h"
#include "animation/Animator.h"
#include "economy/RewardSpeedoMeter.h"

using namespace Vorning;
using economytest::EconomyFixture;
using economytest::FakeAds;
using engine::GameObject;

namespace {

struct AngleCase {
  float z;           // the needle's local Z angle as the transform reads it
  float fromUpright;
  int multiplier;
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << "z " << c.z; }

// needleLeftSideAngle 90: p = (90 - a) / 90 * 100; x8 from p 69, x4 from 35 (both inclusive).
const AngleCase kAngles[] = {
    {0.0f, 0.0f, 8},      {27.0f, 27.0f, 8},    {333.0f, 27.0f, 8},   // p 70, either side
    {28.0f, 28.0f, 4},    {332.0f, 28.0f, 4},                         // p 68.9
    {58.5f, 58.5f, 4},    {301.5f, 58.5f, 4},                         // p 35 exactly: inclusive
    {60.0f, 60.0f, 2},    {300.0f, 60.0f, 2},                         // p 33.3
    {90.0f, 90.0f, 2},    {120.0f, 120.0f, 2},  {180.0f, 180.0f, 2},  // p 0 and below
    {350.0f, 10.0f, 8},   {-10.0f, 10.0f, 8},   {370.0f, 10.0f, 8},   // read as 10 from upright
};

class MeterAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(MeterAngles, FoldTheAngleAndPickTheBand) {
  const AngleCase& c = GetParam();
  float fromUpright = -1.0f;
  EXPECT_EQ(RewardSpeedoMeter::MultiplierFor(c.z, 90.0f, &fromUpright), c.multiplier);
  EXPECT_FLOAT_EQ(fromUpright, c.fromUpright);
}

INSTANTIATE_TEST_SUITE_P(RewardMeter, MeterAngles, ::testing::ValuesIn(kAngles));

// A meter on a fresh wallet: base reward 50, the needle's swing an animator, onStop and onClick
// counted.
struct RewardMeterTest : EconomyFixture {
  GameObject* object = nullptr;
  RewardSpeedoMeter* meter = nullptr;
  engine::Button* claim = nullptr;
  engine::Button* decline = nullptr;
  engine::Transform* needle = nullptr;
  engine::Animator* swing = nullptr;
  engine::Text* reward = nullptr;
  engine::Text* base = nullptr;
  int stops = 0;
  int clicks = 0;

  RewardMeterTest() {
    engine::World::ConstructionScope scope(world);
    engine::Transform& root = canvas->transform();
    object = &engine::CreateUiObject(root, "Meter");
    GameObject& needleObject = engine::CreateUiObject(object->transform(), "Needle");
    swing = &needleObject.AddComponent<engine::Animator>();
    needle = &needleObject.transform();
    claim = &engine::CreateButton(object->transform(), "Claim", "CLAIM");
    decline = &engine::CreateButton(object->transform(), "NoThanks", "No thanks");
    reward = &engine::CreateText(object->transform(), "Reward", "");
    base = &engine::CreateText(object->transform(), "Base", "");
    meter = &object->AddComponent<RewardSpeedoMeter>();
    meter->needle = &engine::RectTransform::Of(needleObject);
    meter->btn = claim;
    meter->noThanksBtn = decline;
    meter->needleLeftSideAngle = 90.0f;
    meter->rewardTxt = reward;
    meter->staticRewardTxt = base;
    meter->currentReward = 50;
    meter->economySO = &wallet;
    meter->onStop.AddListener([this] { ++stops; });
    meter->onClick.AddListener([this] { ++clicks; });
  }
  void Angle(float z) { needle->SetLocalEulerAngles({0.0f, 0.0f, z}); }
  void ShowAgain() {
    object->SetActive(false);
    object->SetActive(true);
  }
};

TEST_F(RewardMeterTest, ShowsTheMultipliedRewardAfterEveryFrame) {
  Angle(45.0f);  // the x4 band
  Frames(1);
  EXPECT_EQ(meter->multiplier, 4);
  EXPECT_EQ(reward->text(), "+200");
  EXPECT_EQ(base->text(), "50");
  Angle(350.0f);
  Frames(1);
  EXPECT_NEAR(meter->currVal, 10.0f, 1e-3f);
  EXPECT_EQ(reward->text(), "+400");
  // The optional base text may be missing.
  meter->staticRewardTxt = nullptr;
  Angle(80.0f);
  Frames(1);
  EXPECT_EQ(reward->text(), "+100");
}

TEST_F(RewardMeterTest, TheClaimIsArmedAfterOneSecondOfRealTimeAndAsksForARewardedAd) {
  engine::Time::SetTimeScale(0.0f);  // the results screen may come up frozen: the arming is real time
  Frames(9);                          // 0.9 s
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 0);
  EXPECT_TRUE(swing->enabled());
  Frames(1);  // 1.0 s: armed
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 1);
  EXPECT_EQ(Data_Tallowick::rewardIdx, Data_Tallowick::kCash);
  EXPECT_FALSE(swing->enabled());  // frozen where it stood
  // The claim works once per showing.
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 1);
}

TEST_F(RewardMeterTest, AClaimWithoutARewardedAdFreezesTheNeedleAndLeavesTheDecline) {
  ads.rewardedAvailable = false;
  Seconds(1.0);
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 0);
  EXPECT_FALSE(swing->enabled());
  decline->Press();
  EXPECT_EQ(wallet.Cash(), 50);
}

TEST_F(RewardMeterTest, TheWatchedAdGrantsTheMultiplierOfTheFrozenNeedleOnAFollowingFrame) {
  Angle(45.0f);
  Seconds(1.0);
  claim->Press();
  FakeAds::Watch();
  EXPECT_EQ(clicks, 1);        // at once
  EXPECT_EQ(wallet.Cash(), 0);  // the grant routine waits first
  Frames(1);
  EXPECT_EQ(wallet.Cash(), 200);
  EXPECT_EQ(Data_Tallowick::rewardIdx, -1);
  EXPECT_TRUE(texts.empty());  // stored without raising the displays
  // onStop after onStopInvokeDelay (1 s) of real time from the grant's frame, also while the game
  // is frozen.
  engine::Time::SetTimeScale(0.0f);
  Frames(8);
  EXPECT_EQ(stops, 0);
  Frames(2);
  EXPECT_EQ(stops, 1);
}

TEST_F(RewardMeterTest, OnAFrozenResultsScreenTheClaimedRewardStillComesOnTheNextFrame) {
  engine::Time::SetTimeScale(0.0f);
  Angle(45.0f);
  Seconds(1.0);
  claim->Press();
  FakeAds::Watch();
  Frames(1);
  EXPECT_EQ(wallet.Cash(), 200);
}

TEST_F(RewardMeterTest, OneShowingGrantsOneReward) {
  Angle(10.0f);  // x8
  Frames(1);
  // The decline grants the base reward and ends the screen once, however often it is tapped.
  decline->Press();
  decline->Press();
  decline->Press();
  EXPECT_EQ(wallet.Cash(), 50);
  EXPECT_FALSE(swing->enabled());
  // A claim after the decline asks for no ad; a reward that comes anyway grants nothing.
  Seconds(1.0);
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 0);
  meter->GiveCashReward();
  meter->GiveNoThanksReward();
  Frames(2);
  EXPECT_EQ(wallet.Cash(), 50);
  EXPECT_EQ(clicks, 0);
  Seconds(1.5);
  EXPECT_EQ(stops, 1);

  // The next showing has its own reward: the claim this time, and the decline after it is inert.
  ShowAgain();
  EXPECT_TRUE(swing->enabled());
  Seconds(1.0);
  claim->Press();
  FakeAds::Watch();
  Frames(1);
  EXPECT_EQ(wallet.Cash(), 50 + 400);
  decline->Press();
  FakeAds::Watch();  // a second reward event for the same showing
  Frames(2);
  EXPECT_EQ(wallet.Cash(), 450);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RewardMeterTest, TheDeclineWorksAtOnceAndEndsTheScreenAfterTheDelayWhileFrozen) {
  engine::Time::SetTimeScale(0.0f);
  Frames(1);
  decline->Press();
  EXPECT_EQ(wallet.Cash(), 50);
  Frames(9);
  EXPECT_EQ(stops, 0);
  Frames(2);
  EXPECT_EQ(stops, 1);
  Seconds(3.0);
  EXPECT_EQ(stops, 1);
}

TEST_F(RewardMeterTest, AShowingEndedBeforeItsClaimWasArmedLeavesTheNextOneItsOwnSecond) {
  Frames(5);
  ShowAgain();
  Frames(6);  // 1.1 s since the first showing, 0.6 s since this one
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 0);
  Frames(4);
  claim->Press();
  EXPECT_EQ(ads.rewardedShows, 1);
}

TEST_F(RewardMeterTest, HidingTheMeterUnhooksTheDeclineAndFreezesTheNeedle) {
  object->SetActive(false);
  EXPECT_FALSE(swing->enabled());
  decline->Press();
  EXPECT_EQ(wallet.Cash(), 0);
  EXPECT_EQ(decline->onClick.ListenerCount(), 0u);
}

TEST_F(RewardMeterTest, TheDispatchReachesTheLiveMeterForIndexesOneAndThree) {
  Angle(45.0f);
  Frames(1);
  Data_Tallowick::rewardIdx = Data_Tallowick::kNoThanks;
  FakeAds::Watch();
  EXPECT_EQ(wallet.Cash(), 50);
  ShowAgain();
  Frames(1);
  Data_Tallowick::rewardIdx = Data_Tallowick::kCash;
  FakeAds::Watch();
  Frames(1);
  EXPECT_EQ(wallet.Cash(), 250);
  EXPECT_TRUE(logs.warnings.empty());
}

}  // namespace
