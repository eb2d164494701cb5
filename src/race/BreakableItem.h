#pragma once
// An obstacle that breaks under the tank. Break runs the designer's break actions and starts the
// item's break animation; CleanUp (called by those actions or by the animation) shrinks the pieces
// away: 0.5 s of real time after the call they scale to nothing over 0.3 s.

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Transform.h"

class BreakableItem : public engine::Component {
 public:
  // Designer data.
  std::vector<engine::Ref<engine::Transform>> chunks;
  engine::ResponseList OnBreak;

  static constexpr float kCleanUpDelay = 0.5f;
  static constexpr float kShrinkSeconds = 0.3f;

  // Invokes OnBreak, then fires the trigger "Break" on the first animator of the item or its
  // parents.
  void Break();
  void CleanUp();
};
