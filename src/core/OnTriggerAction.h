#pragma once
// Fires a designer-wired response list when a collider with a given tag enters this object's
// trigger volume, once per entry, after the physics step that found the contact. Colliders with any
// other tag are ignored.

#include <string>

#include "engine/Component.h"
#include "engine/Operations.h"

namespace Vorning {

class OnTriggerAction : public engine::Component {
 public:
  // Designer.
  engine::ResponseList response;
  std::string tagToCompare;  // compared exactly with the entering collider's tag

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Vorning
