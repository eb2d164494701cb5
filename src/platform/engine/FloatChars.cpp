/*
 * Turns floating-point numbers into text and back using the C library's printf and strtod
 * families. Writing finds the shortest digits and their power of ten, lays them out in fixed or
 * scientific form, and copies the result only if it fits. Reading first marks off the text the
 * format allows, then has the C library convert just that part. Both directions report through a
 * pointer and an error code, and a failed read leaves the caller's value alone.
 */
#include "engine/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

namespace engine::floatchars {
namespace {

// The shortest decimal digits that read back as `value` (finite, not zero): digits without a
// point, and the power of ten of the first one.
template <class F>
void ShortestDigits(F value, std::string& digits, int& exponent) {
  // 9 significant digits are enough to restore any float and 17 any double, so the last round
  // needs no match.
  constexpr int kMaxDigits = sizeof(F) == 4 ? 9 : 17;
  char buf[64];
  for (int p = 1; p <= kMaxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    F back;
    if constexpr (sizeof(F) == 4) {
      // Parsed straight to float: going through double would round twice and could miss the match.
      back = std::strtof(buf, nullptr);
    } else {
      back = std::strtod(buf, nullptr);
    }
    if (back == value || p == kMaxDigits) break;
  }
  // buf is "-d.ddde+XX".
  const char* s = buf;
  if (*s == '-') ++s;
  digits.clear();
  for (; *s && *s != 'e'; ++s) {
    if (*s != '.') digits.push_back(*s);
  }
  // s stands on the 'e' here. For 1500 the text "1.5e+03" gives digits "15" and exponent 3.
  exponent = std::atoi(s + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// The exponent gets at least two digits, as printf writes it: "15" with 3 becomes "1.5e+03".
std::string Scientific(const std::string& digits, int exponent) {
  std::string out(1, digits[0]);
  if (digits.size() > 1) out += "." + digits.substr(1);
  out += exponent < 0 ? "e-" : "e+";
  const int e = exponent < 0 ? -exponent : exponent;
  if (e < 10) out += '0';
  out += std::to_string(e);
  return out;
}

// A whole number is written with all its digits (what the value is exactly), not the shortest
// ones padded with zeros.
std::string Fixed(const std::string& digits, int exponent, double magnitude) {
  const int n = static_cast<int>(digits.size());
  // Digits "15" with exponent -3 get two zeros after the point: "0.0015".
  if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  // The point would fall at or after the last digit, so the value is whole. The largest double has
  // 309 digits, which the buffer holds.
  if (exponent >= n - 1) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", magnitude);
    return buf;
  }
  // Digits "1234" with exponent 1 split into "12.34".
  return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<std::size_t>(exponent + 1));
}

// All or nothing: text that does not fit leaves the range untouched. No terminating null is
// written.
ToResult Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// format 0: plain (the shorter of fixed and scientific).
template <class F>
ToResult Write(char* first, char* last, F value, int format) {
  // The sign bit, unlike a comparison with zero, also catches negative zero, which comes out as
  // "-0".
  const bool negative = std::signbit(value);
  const std::string sign = negative ? "-" : "";
  if (std::isnan(value)) return Put(first, last, sign + "nan");
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  std::string digits = "0";
  int exponent = 0;
  // Zero has no leading digit to search for and keeps digits "0" with exponent 0.
  if (value != 0) ShortestDigits(value, digits, exponent);
  const auto fmt = static_cast<std::chars_format>(format);
  if (format != 0 && fmt == std::chars_format::scientific) return Put(first, last, sign + Scientific(digits, exponent));
  if (format != 0 && fmt == std::chars_format::fixed) return Put(first, last, sign + Fixed(digits, exponent, std::fabs(static_cast<double>(value))));
  // Plain takes the shorter; general uses scientific notation when the exponent is below -4 or at
  // least 6 (printf's %g at its default precision), with the shortest digits either way.
  const std::string sci = Scientific(digits, exponent);
  const std::string fix = Fixed(digits, exponent, std::fabs(static_cast<double>(value)));
  // 1000.0 stays "1000", as "1e+03" is one character longer.
  if (format == 0) return Put(first, last, sign + (fix.size() <= sci.size() ? fix : sci));
  const bool useSci = exponent < -4 || exponent >= 6;
  return Put(first, last, sign + (useSci ? sci : fix));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the text is folded to lower case, so `word` must be given in lower case.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

template <class F>
FromResult Read(const char* first, const char* last, F& value, std::chars_format format) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const char* end = nullptr;
  if (format == std::chars_format::hex) return {first, std::errc::invalid_argument};
  if (StartsWithNoCase(p, last, "inf")) {
    end = p + 3;
    // The long form counts only when complete: "infin" reads as "inf" and the end pointer stays on
    // the second 'i'.
    if (StartsWithNoCase(end, last, "inity")) end += 5;
  } else if (StartsWithNoCase(p, last, "nan")) {
    end = p + 3;
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (IsDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) ++q;
      // Without the closing bracket only "nan" itself is consumed.
      if (q != last && *q == ')') end = q + 1;
    }
  } else {
    const char* q = p;
    // Counted on both sides of the point, so "5." and ".5" are numbers but "." is not.
    int mantissaDigits = 0;
    while (q != last && IsDigit(*q)) ++q, ++mantissaDigits;
    if (q != last && *q == '.') {
      ++q;
      while (q != last && IsDigit(*q)) ++q, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return {first, std::errc::invalid_argument};
    const bool allowExponent = format != std::chars_format::fixed;
    const bool needExponent = format == std::chars_format::scientific;
    bool hasExponent = false;
    if (allowExponent && q != last && (*q == 'e' || *q == 'E')) {
      // Looks ahead with a separate pointer: in "2e+" no digit follows, so the number ends before
      // the 'e' and reads as 2.
      const char* e = q + 1;
      if (e != last && (*e == '+' || *e == '-')) ++e;
      if (e != last && IsDigit(*e)) {
        while (e != last && IsDigit(*e)) ++e;
        q = e;
        hasExponent = true;
      }
    }
    if (needExponent && !hasExponent) return {first, std::errc::invalid_argument};
    end = q;
  }
  // The copy ends in a null, which strtod needs and the caller's range need not have, and it stops
  // conversion at the chosen end.
  const std::string text(first, end);
  // The C library sets errno on failure but does not reset it on success.
  errno = 0;
  F parsed;
  if constexpr (sizeof(F) == 4) {
    parsed = std::strtof(text.c_str(), nullptr);
  } else {
    parsed = std::strtod(text.c_str(), nullptr);
  }
  // ERANGE can also accompany a tiny but nonzero result, which is accepted. Only overflow to
  // infinity or underflow to zero is an error, and it still returns the end of the number.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace

ToResult ToChars(char* first, char* last, double value) { return Write(first, last, value, 0); }
ToResult ToChars(char* first, char* last, float value) { return Write(first, last, value, 0); }
ToResult ToChars(char* first, char* last, double value, std::chars_format format) {
  return Write(first, last, value, static_cast<int>(format));
}
ToResult ToChars(char* first, char* last, float value, std::chars_format format) {
  return Write(first, last, value, static_cast<int>(format));
}

FromResult FromChars(const char* first, const char* last, double& value, std::chars_format format) {
  return Read(first, last, value, format);
}
FromResult FromChars(const char* first, const char* last, float& value, std::chars_format format) {
  return Read(first, last, value, format);
}

}  // namespace engine::floatchars
