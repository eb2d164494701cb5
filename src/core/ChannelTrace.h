#pragma once
// How a raised value reads in the trace: numbers as numbers (a float as its shortest text form, so
// 0.1f reads 0.1), text as text, engine objects by name, nothing as null.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Object.h"

namespace Vorning::detail {

nlohmann::json FloatForTrace(float value);

// One "channel" line: the channel's asset name and the value. Callers test engine::Trace::On().
void TraceRaise(const std::string& channel, nlohmann::json value);

// Objects and shared resources (sprites, clips) by name; anything else as set (true) or not.
template <class P>
nlohmann::json ObjectForTrace(const P* object) {
  if (!object) return nullptr;
  if constexpr (std::is_base_of_v<engine::Object, P>) {
    return static_cast<const engine::Object*>(object)->name();
  } else if constexpr (requires { std::string(object->name()); }) {
    return std::string(object->name());
  } else {
    return true;
  }
}

template <class T>
struct IsSharedPointer : std::false_type {};
template <class P>
struct IsSharedPointer<std::shared_ptr<P>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class P>
struct IsRef<engine::Ref<P>> : std::true_type {};

template <class T>
nlohmann::json ChannelTraceValue(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatForTrace(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_pointer_v<T>) {
    return ObjectForTrace(value);
  } else if constexpr (IsSharedPointer<T>::value) {
    return ObjectForTrace(value.get());
  } else if constexpr (IsRef<T>::value) {
    return ObjectForTrace(value.Get());
  } else if constexpr (requires { value.ToJson(); }) {
    return value.ToJson();
  } else if constexpr (requires { value.ToString(); }) {
    return std::string(value.ToString());
  } else {
    return nullptr;
  }
}

}  // namespace Vorning::detail
