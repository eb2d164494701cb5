#pragma once
// Invokes a designer-wired response list each time the component is enabled (also the first time,
// right after Awake).

#include "engine/Component.h"
#include "engine/Operations.h"

namespace Vorning {

class OnEnableAction : public engine::Component {
 public:
  engine::ResponseList actionToPerform;  // designer

  void OnEnable() override;
};

}  // namespace Vorning
