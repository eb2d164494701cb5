#pragma once
// A value with a text form, carried by the formattable-value channel: a whole number, a floating
// point number, a bool or a text. ToString() is its plain text conversion (whole numbers in
// decimal, floating point numbers in their shortest round-trip form such as "0.1" or "1250.5",
// bools as "True"/"False"). A default-constructed value is none and reads as "".

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace Vorning {

class Formattable {
 public:
  Formattable() = default;
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) Formattable(I value)
      : m_Value(static_cast<std::int64_t>(value)) {}
  Formattable(bool value) : m_Value(value) {}
  Formattable(float value) : m_Value(Real{value, true}) {}
  Formattable(double value) : m_Value(Real{value, false}) {}
  Formattable(std::string value) : m_Value(std::move(value)) {}
  Formattable(const char* value) : m_Value(std::string(value ? value : "")) {}

  bool IsNone() const { return std::holds_alternative<std::monostate>(m_Value); }
  std::string ToString() const;
  // The value itself, for the trace: a number, a bool, a text or null.
  nlohmann::json ToJson() const;

  friend bool operator==(const Formattable& a, const Formattable& b) { return a.m_Value == b.m_Value; }

 private:
  struct Real {
    double value;
    bool single;  // came from a float: printed with float precision
    friend bool operator==(const Real&, const Real&) = default;
  };
  std::variant<std::monostate, std::int64_t, bool, Real, std::string> m_Value;
};

// Shortest text that reads back as the same float / double ("0.1", "1250", "1E+20").
std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace Vorning
