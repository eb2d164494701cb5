#include "core/Formattable.h"

#include <charconv>
#include <cmath>

namespace Vorning {
namespace {
// General form: plain digits for moderate exponents, otherwise d.dddE+xx with at least two
// exponent digits.
template <class F>
std::string Shortest(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, res.ptr);
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  // to_chars writes e+20 / e-05; use the E+20 / E-05 spelling, with at least two digits.
  std::size_t digits = e + 1;
  char sign = '+';
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) sign = text[digits++];
  const std::size_t count = text.size() - digits;
  std::string out(text, 0, e);
  out += 'E';
  out += sign;
  if (count < 2) out += '0';
  out.append(text, digits, count);
  return out;
}
}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

std::string Formattable::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const Real& r) const {
      return r.single ? ShortestText(static_cast<float>(r.value)) : ShortestText(r.value);
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, m_Value);
}

nlohmann::json Formattable::ToJson() const {
  struct Visitor {
    nlohmann::json operator()(std::monostate) const { return nullptr; }
    nlohmann::json operator()(std::int64_t v) const { return v; }
    nlohmann::json operator()(bool v) const { return v; }
    nlohmann::json operator()(const Real& r) const {
      // The shortest text read back as a double, so 0.1f reads 0.1 rather than 0.10000000149.
      if (!std::isfinite(r.value)) return nullptr;
      if (!r.single) return r.value;
      const std::string text = ShortestText(static_cast<float>(r.value));
      double back = r.value;
      std::from_chars(text.data(), text.data() + text.size(), back);
      return back;
    }
    nlohmann::json operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, m_Value);
}

}  // namespace Vorning
