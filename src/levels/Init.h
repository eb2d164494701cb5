#pragma once
// The boot step of the game's first scene: loads "Splash" (in place of the loaded scenes) each time
// it is enabled. Inside a scene load the request takes effect right after that load.

#include "engine/Component.h"

namespace Vorning {

class Init : public engine::Component {
 public:
  void OnEnable() override;
};

}  // namespace Vorning
