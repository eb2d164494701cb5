#pragma once
// UI objects by path, for scripts and tests: "Canvas/ShapeButtons/Button2" is the child
// "Button2" of "ShapeButtons" below the root object "Canvas". Inactive objects are found too.
// When several root objects share the first name, the first (in creation order) that has the
// rest of the path wins.

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class World;

GameObject* FindByPath(const World& world, std::string_view path);
// The path FindByPath takes back to this object.
std::string PathOf(const GameObject& object);

}  // namespace engine
