/*
 * Runs a coin burst as a chain of timed steps: OnEnable spawns the coins and schedules Scatter and
 * Flights, each landing flight reports to Arrival, and the last arrival schedules OnComplete and
 * the clean-up. The steps share m_coins, which Spawn refills and ClearCoins empties, and m_Burst,
 * the number that tells the current burst's arrivals from older ones. The steps scheduled on this
 * component carry it as their tween target, so one Kill at the next enabling drops them together.
 */
#include "economy/CoinsTween.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "tween/Tween.h"

namespace Vorning {
namespace {
// The spawning step alone, for tools ("Test Spawning").
const bool kOps = engine::Operations::Define<CoinsTween>({{"Spawn", &CoinsTween::Spawn}});
constexpr float kShrinkDuration = 0.5f;
constexpr float kCompleteDelay = 0.25f;
constexpr float kPulseDuration = 0.05f;
}  // namespace

void CoinsTween::OnEnable() {
  (void)kOps;
  // Whatever the previous burst still had to do (its scatter, its flights, its completion) goes
  // with its coins at the spawn below; this burst counts its own arrivals from 0.
  engine::Tweens::Kill(*this);
  idx = 0;
  // Flights stamps its callbacks with this number, so Arrival can ignore a coin that belongs to an
  // earlier burst.
  ++m_Burst;
  // A pulse of the previous burst still running has the target blown up: its scale from before
  // the pulse stays the one to return to.
  if (m_usePunch) {
    if (engine::RectTransform* target = targetPos.Get()) m_targetScale = target->transform().localScale();
  }
  OnStart.Invoke();
  Spawn();
  // The two delays run side by side, this one on real time and the next on game time. With the
  // default values at normal speed, the scatter ends between 0.9 and 1.0 s (0.3 + 0.1 to 0.2 +
  // 0.5) and the flights leave between 1.0 and 1.5 s (0.5 + 0.5 to 1.0), so no coin is pulled away
  // while still scattering. Keep that margin when changing the timings.
  engine::Tweens::DelayedCall(spreadDelay, [this] { Scatter(); }).SetTarget(*this);
  engine::Tweens::DelayedCall(startDelay, [this] { Flights(); }, false).SetTarget(*this);
}

void CoinsTween::Spawn() {
  ClearCoins();
  engine::RectTransform* spawn = spawnPos.Get();
  engine::Transform* parent = canvas.Get();
  if (!spawn || !parent || !coinTemplate) {
    // A burst of 0 coins needs none of these references, so their absence is reported only when
    // there is something to spawn.
    if (coinsAmout > 0)
      engine::Log::Error("CoinsTween on '" + gameObject().name() +
                         "' needs its coin template, canvas and spawn point to spawn coins");
    return;
  }
  const engine::Vector3 at = spawn->transform().position();
  const engine::RectTransform* target = targetPos.Get();
  for (int i = 0; i < coinsAmout; ++i) {
    engine::GameObject& coin = world().Instantiate(coinTemplate, at, engine::kIdentity, parent);
    if (target) coin.transform().SetRotation(target->transform().rotation());
    m_coins.emplace_back(coin.transform());
  }
}

void CoinsTween::Scatter() {
  engine::RectTransform* spawn = spawnPos.Get();
  if (!spawn) return;
  const engine::Vector3 from = spawn->transform().position();
  for (const engine::Ref<engine::Transform>& ref : m_coins) {
    engine::Transform* coin = ref.Get();
    if (!coin) continue;
    const float delay = engine::Random::Range(spreadDelayMin, spreadDelayMax);
    const engine::Vector3 offset{engine::Random::Range(randomnessMin.x, randomnessMax.x),
                                 engine::Random::Range(randomnessMin.y, randomnessMax.y),
                                 engine::Random::Range(randomnessMin.z, randomnessMax.z)};
    // On real time like its start: the coins spring out on a frozen results screen too.
    engine::DOMove(*coin, from + offset, spreadDuration).SetDelay(delay).SetEase(spreadEase).SetUpdate(true);
  }
}

void CoinsTween::Flights() {
  engine::RectTransform* target = targetPos.Get();
  if (!target) return;
  // Read once for the whole burst: coins fly to where the target stands now and do not follow it
  // if it moves later.
  const engine::Vector3 to = target->transform().position();
  const unsigned burst = m_Burst;
  // The flight is a tween of the coin, not of this component, so its callback holds a Ref and
  // checks it before use instead of capturing this.
  const engine::Ref<CoinsTween> self(*this);
  for (const engine::Ref<engine::Transform>& ref : m_coins) {
    engine::Transform* coin = ref.Get();
    if (!coin) continue;
    const float delay = engine::Random::Range(delayMin, delayMax);
    engine::DOMove(*coin, to, duration).SetDelay(delay).SetEase(tweenEase).OnComplete([self, ref, burst] {
      if (engine::Transform* arrived = ref.Get())
        engine::DOScale(*arrived, 0.0f, kShrinkDuration).SetEase(engine::Ease::InBack);
      CoinsTween* tween = self.Get();
      if (tween && tween->targetPos.Get()) tween->Arrival(burst);
    });
  }
}

void CoinsTween::Arrival(unsigned burst) {
  if (burst != m_Burst) return;
  ++idx;
  if (idx == static_cast<int>(m_coins.size())) {
    engine::Tweens::DelayedCall(
        kCompleteDelay,
        [this] {
          // The listeners run while the coins are still in m_coins; the clean-up follows them.
          OnComplete.Invoke();
          ClearCoins();
          idx = 0;
        },
        false)
        .SetTarget(*this);
  }
  engine::RectTransform* target = targetPos.Get();
  if (!m_usePunch || !target) return;
  // Works as an "idle" flag: cleared while a pulse runs, so arrivals in that time start no second
  // one, and set again when the pulse ends.
  m_usePunch = false;
  const engine::Ref<CoinsTween> self(*this);
  const engine::Ref<engine::RectTransform> targetRef(*target);
  engine::DOScale(target->transform(), punchScaleFactor, kPulseDuration)
      .SetEase(punchEase)
      .OnComplete([self, targetRef] {
        CoinsTween* tween = self.Get();
        if (!tween) return;
        // The tween only scales towards punchScaleFactor; the return is this direct set to the
        // scale saved in OnEnable, so repeated pulses cannot add up.
        if (engine::RectTransform* t = targetRef.Get()) t->transform().SetLocalScale(tween->m_targetScale);
        tween->m_usePunch = true;
      });
}

void CoinsTween::ClearCoins() {
  for (const engine::Ref<engine::Transform>& ref : m_coins) {
    engine::Transform* coin = ref.Get();
    if (!coin) continue;
    // The coin's tweens are stopped before the coin is destroyed, so none goes on driving its
    // transform or reports an arrival for it.
    engine::Tweens::Kill(*coin);
    world().Destroy(coin->gameObject());
  }
  m_coins.clear();
}

}  // namespace Vorning
