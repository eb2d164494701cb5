/*
 * Searches a scene object's transform tree for a name and logs a different warning for a missing
 * parent than for a missing child.
 */
#include "core/Extensions.h"

#include <string>

#include "engine/Log.h"
#include "engine/Transform.h"

namespace Vorning {

engine::GameObject* Extensions::FindChild(const engine::Ref<engine::GameObject>& parent,
                                          std::string_view childName) {
  engine::GameObject* root = parent.Get();
  if (!root) {
    engine::Log::Warning("FindChild: the parent object is missing, so '" + std::string(childName) +
                         "' cannot be looked for.");
    return nullptr;
  }
  engine::GameObject* found = nullptr;
  root->transform().Walk([&](engine::Transform& t) {
    // The callback returns nothing and cannot end the walk, so `!found` makes it ignore later
    // transforms; without it the last match would win instead of the first.
    if (!found && t.gameObject().name() == childName) found = &t.gameObject();
  });
  if (!found) {
    engine::Log::Warning("FindChild: child '" + std::string(childName) + "' not found under '" +
                         root->name() + "'.");
  }
  return found;
}

}  // namespace Vorning
