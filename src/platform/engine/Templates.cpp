/*
 * Keeps one program-wide map from name to recipe and builds object trees from it. Instantiating by
 * name looks up the recipe and hands it to the overload that runs it, parents the result and sets
 * its pose.
 */
#include "engine/Templates.h"

#include <map>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// Built on first use, so a registration made during static initialisation finds the map ready.
std::map<std::string, Template, std::less<>>& Registry() {
  static std::map<std::string, Template, std::less<>> r;
  return r;
}
}  // namespace

void Templates::Register(std::string name, Template recipe) {
  // A name registered twice keeps the later recipe.
  Registry()[std::move(name)] = std::move(recipe);
}

const Template* Templates::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

GameObject& Templates::Instantiate(World& world, const Template& recipe, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent) {
  GameObject* root;
  {
    World::ConstructionScope scope(world);
    root = &recipe(world, parent);
    Transform& t = root->transform();
    // Covers recipes that ignore their parent argument. The local pose need not be kept in place,
    // as the next line sets the world pose, which has to come after parenting.
    if (parent && t.parent() != parent) t.SetParent(parent, false);
    t.SetPositionAndRotation(position, rotation);
  }
  return *root;
}

GameObject* Templates::Instantiate(World& world, std::string_view name, const Vector3& position,
                                   const Quaternion& rotation, Transform* parent) {
  const Template* t = Find(name);
  if (!t) {
    Log::Error("No template named '" + std::string(name) + "'.");
    return nullptr;
  }
  return &Instantiate(world, *t, position, rotation, parent);
}

}  // namespace engine
