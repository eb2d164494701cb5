#pragma once
// Small helpers over scene objects.

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Vorning {

class Extensions {
 public:
  // The first object named exactly `childName` (case-sensitive) among `parent` and everything
  // below it, inactive objects included, in depth-first pre-order: `parent` itself is the first
  // candidate. A missing (or removed) parent, or no match, gives a warning in the platform log and
  // nullptr.
  static engine::GameObject* FindChild(const engine::Ref<engine::GameObject>& parent,
                                       std::string_view childName);
};

}  // namespace Vorning
