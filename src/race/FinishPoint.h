#pragma once
// The finish gate's trigger volume. It counts the racers' shapes that enter it: every AI shape
// that enters before the player's moves the player one place down; the player's first entry fixes
// the place and raises it as text ("1st", "2nd", "3rd", "4th") on m_PlayerPosTxt; every later
// entry is ignored. A racer is recognised by the PlayerController or AIController on the parent of
// the entering collider's object.
//
// The counters are static, shared by every finish gate, and reset when a gate is created (once
// per level, with the level object).

#include <string>

#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Collider;
}

class FinishPoint : public engine::Component {
 public:
  // The player has arrived.
  static inline bool playerReached = false;
  // Counted arrivals so far.
  static inline int playerPos = 0;

  // Designer data.
  engine::Ref<Vorning::StringEventChannelSO> m_PlayerPosTxt;

  // The decimal digits of `pos` (a leading minus when negative) and "st" for 1, "nd" for 2, "rd"
  // for 3, "th" for every other value: 11 gives "11th", 21 gives "21th".
  static std::string GetPosWithPostfix(int pos);

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
