/*
 * Translates between objects and slash-separated paths, and stamps UI trace lines with the path of
 * their object.
 */
#include "ui/UiPath.h"

#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "ui/UiTrace.h"

namespace engine {

GameObject* FindByPath(const World& world, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button". Without a slash the whole path
  // is the root's name and the rest is empty.
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (GameObject* root : world.RootObjects()) {
    if (root->name() != rootName) continue;
    if (rest.empty()) return root;
    if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
  }
  return nullptr;
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void TraceUi(std::string_view event, const GameObject& object, nlohmann::json fields) {
  // Checked first, so no path is built while tracing is off.
  if (!Trace::On()) return;
  // Set after the caller's fields, so these two keys replace any of the same name.
  fields["event"] = event;
  fields["path"] = PathOf(object);
  Trace::Emit("ui", std::move(fields));
}

}  // namespace engine
