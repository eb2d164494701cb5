#pragma once
// A spectator beside the track. Each time it is enabled it tells its own animator which crowd
// animation to play, through the animator's integer "Idx" (the crowd controller,
// assets/animators/audience.json, maps 0 to idling, 1 to cheering, 2 to clapping).

#include "engine/Component.h"

class AudienceController : public engine::Component {
 public:
  // Designer data: which crowd animation this spectator plays.
  int idx = 0;

  static constexpr const char* kIdx = "Idx";

  void OnEnable() override;
};
