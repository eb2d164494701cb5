/*
 * Keeps the named assets in one map shared by the whole program, which owns them; a pointer handed
 * out holds until its entry is replaced or the map cleared.
 */
#include "engine/Assets.h"

#include "engine/Log.h"

namespace engine {
namespace {
std::map<std::string, std::unique_ptr<Object>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<Object>, std::less<>> r;
  return r;
}
}  // namespace

Object* Assets::FindAny(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second.get();
}

void Assets::Store(const std::string& name, std::unique_ptr<Object> asset) {
  // A new name yields an empty slot, so only a filled one triggers the warning.
  auto& slot = Registry()[name];
  if (slot) Log::Warning("Asset '" + name + "' replaced by one of another type.");
  slot = std::move(asset);
}

void Assets::Clear() { Registry().clear(); }
std::size_t Assets::Count() { return Registry().size(); }

}  // namespace engine
