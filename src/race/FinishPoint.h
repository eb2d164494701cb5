#pragma once
// The finish gate's trigger volume. It counts the racers that arrive: every AI racer that arrives
// before the player moves the player one place down; the player's arrival fixes the place and
// raises it as text ("1st", "2nd", "3rd", "4th") on m_PlayerPosTxt; every later entry is ignored.
// A racer is recognised by the PlayerController or AIController on the parent of the entering
// collider's object, and arrives once: a racer that switches shape in the gate enters again with
// its new shape's collider, and one pushed back enters twice, but neither counts again. So the
// place is one among the racers, 1st to 4th with three computer racers.
//
// The counters are static, shared by every finish gate, and reset when a gate is created (once
// per level, with the level object).

#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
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
  // The AI racers (root objects) counted so far.
  static inline std::vector<engine::Ref<engine::GameObject>> arrived;

  // Designer data.
  engine::Ref<Vorning::StringEventChannelSO> m_PlayerPosTxt;

  // The decimal digits of `pos` (a leading minus when negative) and "st" for 1, "nd" for 2, "rd"
  // for 3, "th" for every other value: 11 gives "11th", 21 gives "21th".
  static std::string GetPosWithPostfix(int pos);

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
