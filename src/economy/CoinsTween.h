#pragma once
// A burst of coins, played each time its object is enabled: coinsAmout copies of the coin template
// spring out at the spawn point, scatter a little (after spreadDelay of real time), fly to the
// target (after startDelay of game time) and shrink into it; the target pulses once at a time on
// the arrivals, and OnComplete comes 0.25 s (game time) after the last arrival. It knows nothing of
// the wallet: the scene wires OnStart and OnComplete.
//
// A burst enabled again before the previous one completed starts over: the old coins and their
// pending steps go, and the new burst counts only its own arrivals.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "tween/Ease.h"
#include "ui/RectTransform.h"

namespace Vorning {

class CoinsTween : public engine::Component {
 public:
  // Designer.
  engine::Template coinTemplate;
  int coinsAmout = 10;
  engine::Ref<engine::Transform> canvas;
  engine::Ref<engine::RectTransform> spawnPos;
  engine::Vector3 randomnessMax{0.0f, 0.0f, 0.0f};
  engine::Vector3 randomnessMin{0.0f, 0.0f, 0.0f};
  engine::Ease spreadEase = engine::Ease::OutQuad;
  float spreadDelay = 0.3f;
  float spreadDuration = 0.5f;
  float spreadDelayMin = 0.1f;
  float spreadDelayMax = 0.2f;
  engine::Ref<engine::RectTransform> targetPos;
  float delayMin = 0.5f;
  float delayMax = 1.0f;
  float startDelay = 0.5f;
  float duration = 0.5f;
  engine::Ease tweenEase = engine::Ease::OutSine;
  engine::Vector3 punchScaleFactor{1.2f, 1.2f, 1.2f};
  engine::Ease punchEase = engine::Ease::InOutElastic;
  engine::ResponseList OnComplete;
  engine::ResponseList OnStart;

  // Code.
  std::vector<engine::Ref<engine::Transform>> m_coins;
  engine::Vector3 m_targetScale{1.0f, 1.0f, 1.0f};
  bool m_usePunch = true;
  int idx = 0;  // arrivals counted in the current burst

  // The spawning step alone (the editor's "Test Spawning").
  void Spawn();

  void OnEnable() override;

 private:
  void Scatter();
  void Flights();
  void Arrival(unsigned burst);
  void ClearCoins();

  unsigned m_Burst = 0;
};

}  // namespace Vorning
