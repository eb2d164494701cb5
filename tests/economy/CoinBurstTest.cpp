// The coin burst: spawn, scatter on real time, flights on game time, the single pulse, the
// completion after the last arrival, and a burst enabled again before its predecessor completed.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EconomyFixture.h"
#include "economy/CoinsTween.h"

using namespace Vorning;
using economytest::EconomyFixture;
using engine::GameObject;
using engine::Vector3;

namespace {

struct CoinBurstTest : EconomyFixture {
  GameObject* object = nullptr;
  CoinsTween* burst = nullptr;
  engine::RectTransform* spawn = nullptr;
  engine::RectTransform* target = nullptr;
  GameObject* holder = nullptr;  // the coins' parent
  int starts = 0;
  int completes = 0;
  double completedAt = -1.0;
  bool allInAtCompletion = false;

  CoinBurstTest() {
    engine::World::ConstructionScope scope(world);
    engine::Transform& root = canvas->transform();
    spawn = &engine::RectTransform::Of(engine::CreateUiObject(root, "Spawn"));
    spawn->SetAnchoredPosition({0, -300});
    target = &engine::RectTransform::Of(engine::CreateUiObject(root, "Target"));
    target->SetAnchoredPosition({400, 800});
    holder = &engine::CreateUiObject(root, "Coins");
    object = &engine::CreateUiObject(root, "Burst");
    burst = &object->AddComponent<CoinsTween>();
    burst->coinTemplate = [](engine::World&, engine::Transform* parent) -> GameObject& {
      return engine::CreateUiObject(*parent, "Coin", {40, 40});
    };
    burst->canvas = &holder->transform();
    burst->spawnPos = spawn;
    burst->targetPos = target;
    burst->randomnessMin = {-100, -100, 0};
    burst->randomnessMax = {100, 100, 0};
    burst->punchScaleFactor = {1.5f, 1.5f, 1.5f};
    burst->OnStart.AddListener([this] { ++starts; });
    burst->OnComplete.AddListener([this] {
      ++completes;
      completedAt = engine::Time::unscaledTime();
      allInAtCompletion = true;
      for (auto& c : burst->m_coins)
        allInAtCompletion = allInAtCompletion && c && Distance(c->position(), target->transform().position()) < 1e-3f;
    });
    object->SetActive(false);
  }
  static float Distance(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  void Play(int coins) {
    burst->coinsAmout = coins;
    object->SetActive(false);
    object->SetActive(true);
  }
  int Coins() const { return holder->transform().childCount(); }
  int Arrived() const {
    int n = 0;
    for (auto& c : burst->m_coins) n += c && Distance(c->position(), target->transform().position()) < 1e-3f;
    return n;
  }
};

TEST_F(CoinBurstTest, WithNoCoinsNothingFliesAndItNeverCompletes) {
  Play(0);
  Seconds(5.0);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(logs.problems.empty());
}

TEST_F(CoinBurstTest, TenCoinsCompleteOnceAQuarterSecondAfterTheLastArrival) {
  engine::Random::Seed(7);
  Play(10);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Coins(), 10);
  for (auto& c : burst->m_coins) EXPECT_LT(Distance(c->position(), spawn->transform().position()), 1e-3f);
  double lastArrival = -1.0;
  for (int f = 0; f < 40 && completes == 0; ++f) {
    const int before = Arrived();
    world.Frame();
    if (Arrived() > before) lastArrival = engine::Time::unscaledTime();
  }
  ASSERT_EQ(completes, 1);
  EXPECT_TRUE(allInAtCompletion);
  EXPECT_NEAR(completedAt - lastArrival, 0.25, 0.1 + 1e-6);
  // With the defaults the flights end by 2 s.
  EXPECT_LE(lastArrival, 2.0 + 1e-6);
  Frames(2);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(burst->m_coins.empty());
  EXPECT_EQ(burst->idx, 0);
  Seconds(3.0);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.0f);
}

TEST_F(CoinBurstTest, ABurstEnabledAgainCountsItsOwnArrivalsAndItsCoinsLand) {
  engine::Random::Seed(3);
  Play(10);
  // Part of the first burst is in when it is shown again.
  for (int f = 0; f < 30 && Arrived() < 4; ++f) world.Frame();
  ASSERT_GE(Arrived(), 1);
  ASSERT_LT(Arrived(), 10);
  const double again = engine::Time::unscaledTime();
  burst->delayMax = 3.0f;  // the new burst's coins land over two and a half seconds
  Play(10);
  EXPECT_EQ(burst->m_coins.size(), 10u);
  Frames(1);  // the old coins are removed at the end of a frame
  EXPECT_EQ(Coins(), 10);
  Seconds(6.0);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(allInAtCompletion);  // every coin of the new burst had landed
  EXPECT_GE(completedAt - again, 1.0 + 0.25 - 1e-6);
  EXPECT_EQ(Coins(), 0);
}

TEST_F(CoinBurstTest, ArrivalsWithinAPulseGiveOnePulseAndTheTargetEndsAtItsScale) {
  burst->delayMin = burst->delayMax = 0.5f;  // all ten land in the same frame
  target->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
  Play(10);
  int pulses = 0;
  bool before = burst->m_usePunch;
  float peak = 0.0f;
  for (int f = 0; f < 30; ++f) {
    world.Frame();
    if (before && !burst->m_usePunch) ++pulses;
    before = burst->m_usePunch;
    peak = std::max(peak, target->transform().localScale().x);
  }
  EXPECT_EQ(pulses, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_GT(peak, 1.4f);  // towards the pulse's scale
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 2.0f);
  EXPECT_TRUE(burst->m_usePunch);
}

TEST_F(CoinBurstTest, AtTimeScaleZeroTheCoinsScatterButTheFlightsWait) {
  engine::Random::Seed(5);
  engine::Time::SetTimeScale(0.0f);
  Play(10);
  Seconds(0.3);
  const Vector3 at = spawn->transform().position();
  int moved = 0;
  for (auto& c : burst->m_coins) moved += Distance(c->position(), at) > 1.0f;
  EXPECT_EQ(moved, 0);
  Seconds(0.9);  // the scatter: 0.3 s, then each coin's 0.1 to 0.2 s and 0.5 s move, on real time
  moved = 0;
  for (auto& c : burst->m_coins) moved += Distance(c->position(), at) > 1.0f;
  EXPECT_EQ(moved, 10);
  Seconds(5.0);
  EXPECT_EQ(Arrived(), 0);
  EXPECT_EQ(completes, 0);
  // Unfrozen: the flights are set up after startDelay of game time, and the burst completes.
  engine::Time::SetTimeScale(1.0f);
  Seconds(2.5);
  EXPECT_EQ(completes, 1);
}

TEST_F(CoinBurstTest, ATargetGoneMidBurstCountsNoArrival) {
  Play(10);
  Seconds(0.6);  // the flights are set up
  world.Destroy(target->gameObject());
  Seconds(4.0);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(burst->idx, 0);
}

}  // namespace
