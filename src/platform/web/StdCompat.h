#pragma once
// What the browser build's C++ library lacks of C++20, filled in; included first in every file of
// that build (-include). std::bit_cast from the compiler's builtin, the floating-point
// std::to_chars / std::from_chars from engine/FloatChars (the desktop tests check those against
// the standard library's).

#include <bit>
#include <charconv>
#include <type_traits>

#include "engine/FloatChars.h"

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value) {
  auto r = engine::floatchars::ToChars(first, last, value);
  return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  auto r = engine::floatchars::ToChars(first, last, value);
  return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  auto r = engine::floatchars::ToChars(first, last, value, format);
  return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  auto r = engine::floatchars::ToChars(first, last, value, format);
  return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  auto r = engine::floatchars::FromChars(first, last, value, format);
  return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
  auto r = engine::floatchars::FromChars(first, last, value, format);
  return {r.ptr, r.ec};
}

}  // namespace std
