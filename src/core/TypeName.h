#pragma once
// The short name of a type as a message shows it: "SoundManager", without namespaces.

#include <string>
#include <typeinfo>

namespace Vorning {

std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Vorning
