#pragma once
// The asset registry: data assets (event channels, level and shape data, the wallet) that outlive
// scenes, created once and looked up by name. Assets live until Clear() (end of the run, or a test
// that wants a fresh registry).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Object.h"

namespace engine {

// Base of every data asset.
class Asset : public Object {
 public:
  using Object::Object;
};

class Assets {
 public:
  // Creates an asset of type T named `name`, or returns the existing one when it is a T.
  template <class T, class... Args>
  static T& Get(const std::string& name, Args&&... args) {
    if (T* t = Find<T>(name)) return *t;
    auto a = std::make_unique<T>(std::forward<Args>(args)...);
    a->SetName(name);
    T& ref = *a;
    Store(name, std::move(a));
    return ref;
  }
  template <class T>
  static T* Find(std::string_view name) {
    return dynamic_cast<T*>(FindAny(name));
  }
  static Object* FindAny(std::string_view name);
  static void Clear();
  static std::size_t Count();

 private:
  static void Store(const std::string& name, std::unique_ptr<Object> asset);
};

}  // namespace engine
