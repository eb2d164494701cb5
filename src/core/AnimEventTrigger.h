#pragma once
// Lets an animation clip fire a designer-wired response list: an animation event at a frame of the
// clip calls the operation "Trigger" on this component, during the animation update.

#include "engine/Component.h"
#include "engine/Operations.h"

namespace Vorning {

class AnimEventTrigger : public engine::Component {
 public:
  ~AnimEventTrigger() override;

  engine::ResponseList response;  // designer

  // Invokes `response`.
  void Trigger();
};

}  // namespace Vorning
