#pragma once
// Templates: recipes that build an object tree, registered by name for the whole program, and
// their instantiation (the tree built in one construction scope, so it wakes up at once, then
// placed at its pose under an optional parent). World::Instantiate and World::RegisterTemplate
// call these.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Transform;
class World;

// A recipe that builds an object tree under `parent` and returns its root.
using Template = std::function<GameObject&(World& world, Transform* parent)>;

class Templates {
 public:
  static void Register(std::string name, Template recipe);
  // nullptr when no recipe has that name.
  static const Template* Find(std::string_view name);

  static GameObject& Instantiate(World& world, const Template& recipe, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent);
  // By registered name; logs an error and returns nullptr when there is none.
  static GameObject* Instantiate(World& world, std::string_view name, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent);
};

}  // namespace engine
