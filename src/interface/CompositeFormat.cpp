/*
 * Formats an int or a float by .NET-style standard and custom number formats, and fills templates
 * whose items name the single value {0}. FormatTemplate parses the braces and passes numbers to
 * FormatNumber, where Number picks Standard or Custom. Both work on a Decimal, a digit string with
 * a power of ten, so rounding happens on decimal digits rather than on binary fractions. Custom
 * splits the format into sections, turns each into tokens and a Layout, and lets Render fill the
 * chosen one. A failure gives nullopt and, if the caller passed an error string, a message.
 */
#include "interface/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/Formattable.h"

namespace Vorning {
namespace {

constexpr int kMaxPrecision = 99;
constexpr int kMaxAlignment = 1000;

// Returns false so that a bool function can report and leave in one statement; functions returning
// an optional call it and then return nullopt themselves.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A number as its decimal digits: value = 0.d1 d2 d3 ... x 10^exponent, negative or not. Zero has
// no digits. Digits carry no leading or trailing zeros.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Where the point stands, counted from the first digit: 1234.5 is "12345" with 4, and 0.05 is
  // "5" with -1.
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }

  // Trailing zeros can go freely because the point is counted from the front, but each leading
  // zero removed lowers the exponent by one: "0050" with 4 becomes "5" with 2, still 50.
  void Trim() {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    if (lead > 0) {
      digits.erase(0, lead);
      exponent -= static_cast<int>(lead);
    }
    if (digits.empty()) exponent = 0;
  }

  // Keeps the first `keep` digits, rounding half away from zero on the next one.
  void RoundDigits(int keep) {
    // The rounding place lies more than one digit left of the first digit, so the value is under a
    // tenth of the last shown unit and becomes zero: 0.05 to 0 decimals has keep = -1.
    if (keep < 0) {
      digits.clear();
      exponent = 0;
      return;
    }
    // There are no digits to drop, and the missing ones are zeros by definition.
    if (static_cast<std::size_t>(keep) >= digits.size()) return;
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      // Carries through nines. 9.96 to one decimal keeps "99", which turns into "00"; the carry
      // then goes in front as a new digit and the exponent rises, giving 10. With keep = 0 the
      // loop is skipped and the same insertion turns 0.5 into 1.
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
      }
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
    Trim();
  }
  // The exponent is the count of digits left of the point, so adding the decimals gives the digits
  // to keep: 12.345 to 2 decimals keeps 2 + 2 and becomes 12.35.
  void RoundToDecimals(int decimals) { RoundDigits(exponent + decimals); }
  void RoundToSignificant(int count) { RoundDigits(count); }

  void Scale(int powerOfTen) {
    // Zero must keep exponent 0, the form Trim gives it.
    if (!IsZero()) exponent += powerOfTen;
  }

  // The digits left of the point, without leading zeros ("" below 1).
  std::string IntegerDigits() const {
    if (exponent <= 0) return {};
    std::string out = digits.substr(0, static_cast<std::size_t>(exponent));
    // Restores the zeros that Trim removed: "12" with exponent 4 is 1200.
    out.resize(static_cast<std::size_t>(exponent), '0');
    return out;
  }
  // `count` digits right of the point.
  std::string FractionDigits(int count) const {
    std::string out;
    out.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      // A negative index stands for a zero between the point and the first digit: 0.05 has
      // exponent -1, so the first place reads index -1 and prints '0', the second reads index 0
      // and prints '5'.
      const int at = exponent + i;
      out += (at >= 0 && static_cast<std::size_t>(at) < digits.size()) ? digits[static_cast<std::size_t>(at)]
                                                                       : '0';
    }
    return out;
  }
};

Decimal FromInt(std::int64_t value) {
  Decimal d;
  d.negative = value < 0;
  // The lowest 64-bit value has no positive counterpart, so one is added before negating and given
  // back in unsigned arithmetic: -5 goes through 4 to 5.
  const std::uint64_t magnitude =
      d.negative ? static_cast<std::uint64_t>(-(value + 1)) + 1u : static_cast<std::uint64_t>(value);
  d.digits = std::to_string(magnitude);
  d.exponent = static_cast<int>(d.digits.size());
  d.Trim();
  return d;
}

// The shortest digits that read back as the same float.
Decimal FromFloat(float value) {
  Decimal d;
  char buf[64];
  // The value must be finite, which Number checks first; the parsing below relies on an 'e' being
  // present. 12.5 is written as "1.25e+01" and ends as "125" with exponent 2.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  const std::size_t e = text.find('e');
  for (; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  int exp10 = 0;
  std::size_t expStart = e + 1;
  // std::from_chars accepts a minus sign but not a plus.
  if (expStart < text.size() && text[expStart] == '+') ++expStart;
  std::from_chars(text.data() + expStart, text.data() + text.size(), exp10);
  // Scientific text has one digit before the point while Decimal has none, hence one more.
  d.exponent = exp10 + 1;
  d.Trim();
  return d;
}

std::string Grouped(const std::string& integer) {
  std::string out;
  const std::size_t n = integer.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets
    // one with 6 left and one with 3 left.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  return out;
}

// Expects d to be rounded already, as further digits are cut off here. The sign is left to the
// caller.
std::string Fixed(const Decimal& d, int decimals, bool grouping) {
  std::string integer = d.IntegerDigits();
  if (integer.empty()) integer = "0";
  std::string out = grouping ? Grouped(integer) : integer;
  if (decimals > 0) {
    out += '.';
    out += d.FractionDigits(decimals);
  }
  return out;
}

// The sign does not count towards minDigits: 5 with 'E', a forced sign and 3 digits gives "E+005".
std::string ExponentText(int exp10, char letter, bool alwaysSign, int minDigits) {
  std::string digits = std::to_string(std::abs(exp10));
  if (static_cast<int>(digits.size()) < minDigits) {
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  std::string out(1, letter);
  if (exp10 < 0) {
    out += '-';
  } else if (alwaysSign) {
    out += '+';
  }
  return out + digits;
}

// d.ddd with `decimals` digits after the point (all shown), and the exponent.
std::string Scientific(Decimal d, int decimals, char letter, int minExpDigits, bool trimZeros) {
  // Rounding comes before the exponent is read because a carry can raise it: 9.996 with 2 decimals
  // becomes 10.0 and prints as 1.00E+001.
  d.RoundToSignificant(decimals + 1);
  const int exp10 = d.IsZero() ? 0 : d.exponent - 1;
  Decimal mantissa = d;
  // An exponent of 1 puts the point right after the first digit, so FractionDigits starts at the
  // second.
  mantissa.exponent = d.IsZero() ? 0 : 1;
  std::string fraction = mantissa.FractionDigits(decimals);
  if (trimZeros) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  std::string out = d.IsZero() ? "0" : std::string(1, d.digits[0]);
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out + ExponentText(exp10, letter, true, minExpDigits);
}

std::string Signed(bool negative, std::string text) { return negative ? "-" + text : text; }

// isFloat tells which of the two numbers counts; the other is ignored.
struct NumberValue {
  bool isFloat = false;
  std::int32_t integer = 0;
  float real = 0.0f;
};

std::string PlainText(const NumberValue& v) {
  return v.isFloat ? ShortestText(v.real) : std::to_string(v.integer);
}

// A standard format: one letter and digits of precision.
bool IsStandard(std::string_view format) {
  // The letter itself is not checked here, so "Q2" counts as standard and is refused by Standard
  // instead of being printed as literal text. "0.00" starts with a digit and goes to Custom.
  if (format.empty()) return false;
  const char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  for (std::size_t i = 1; i < format.size(); ++i) {
    if (format[i] < '0' || format[i] > '9') return false;
  }
  return true;
}

std::optional<std::string> Standard(const NumberValue& v, std::string_view format, std::string* error) {
  const char letter = format[0];
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  const bool hasPrecision = format.size() > 1;
  int precision = 0;
  if (hasPrecision) {
    // IsStandard has made sure that only digits follow, so an error here means a number too large
    // for int, which gets the same message as one above the limit.
    const auto res = std::from_chars(format.data() + 1, format.data() + format.size(), precision);
    if (res.ec != std::errc() || precision > kMaxPrecision) {
      Fail(error,
           "the precision of format '" + std::string(format) + "' is above " + std::to_string(kMaxPrecision));
      return std::nullopt;
    }
  }
  Decimal d = v.isFloat ? FromFloat(v.real) : FromInt(v.integer);
  // Rounds d itself, so the callers below test d.IsZero() after this call. That is how -0.001 with
  // F2 prints as "0.00" without a minus.
  auto fixedLike = [&](int defaultDecimals, bool grouping) {
    const int decimals = hasPrecision ? precision : defaultDecimals;
    d.RoundToDecimals(decimals);
    return Fixed(d, decimals, grouping);
  };
  switch (upper) {
    case 'C': {
      const std::string text = "¤" + fixedLike(2, true);
      return (d.negative && !d.IsZero()) ? "(" + text + ")" : text;
    }
    case 'D': {
      if (v.isFloat) {
        Fail(error, "format '" + std::string(format) + "' takes a whole number, not a float");
        return std::nullopt;
      }
      std::string digits = d.IsZero() ? "0" : d.IntegerDigits();
      // Precision is a minimum number of digits, with the sign not counted: -5 with D3 gives
      // "-005".
      if (static_cast<int>(digits.size()) < precision) {
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
      }
      return Signed(d.negative, digits);
    }
    case 'E': {
      // The sign may be tested on the unrounded value, since Scientific keeps at least one
      // significant digit and a nonzero value stays nonzero.
      return Signed(d.negative && !d.IsZero(), Scientific(d, hasPrecision ? precision : 6, letter, 3, false));
    }
    case 'F': {
      const std::string text = fixedLike(2, false);
      return Signed(d.negative && !d.IsZero(), text);
    }
    case 'N': {
      const std::string text = fixedLike(2, true);
      return Signed(d.negative && !d.IsZero(), text);
    }
    case 'P': {
      // Scaled before rounding, so the precision applies to the percentage: 0.125 with P0 becomes
      // 12.5 and then "13 %".
      d.Scale(2);
      const std::string text = fixedLike(2, true) + " %";
      return Signed(d.negative && !d.IsZero(), text);
    }
    case 'G':
    case 'R': {
      if (upper == 'R' || !hasPrecision || precision == 0) return PlainText(v);
      d.RoundToSignificant(precision);
      if (d.IsZero()) return std::string("0");
      const int exp10 = d.exponent - 1;
      std::string text;
      // Plain notation is used while the exponent is from -4 to precision - 1. 1234.5 has exponent
      // 3, so G5 gives "1234.5" and G3 gives "1.23E+03".
      if (exp10 > -5 && exp10 < precision) {
        // As many decimals as there are digits past the point: "12345" with exponent 4 has one.
        // The difference is negative for a value such as 1200, hence the max.
        text = Fixed(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent), false);
      } else {
        text = Scientific(d, static_cast<int>(d.digits.size()) - 1, letter == 'g' ? 'e' : 'E', 2, true);
      }
      return Signed(d.negative, text);
    }
    case 'X': {
      if (v.isFloat) {
        Fail(error, "format '" + std::string(format) + "' takes a whole number, not a float");
        return std::nullopt;
      }
      static const char* kUpper = "0123456789ABCDEF";
      static const char* kLower = "0123456789abcdef";
      const char* table = letter == 'x' ? kLower : kUpper;
      // Negative values show their 32-bit two's complement pattern, so -1 gives FFFFFFFF. The loop
      // below tests at its end, so zero still yields one digit.
      std::uint32_t bits = static_cast<std::uint32_t>(v.integer);
      std::string digits;
      do {
        digits.insert(digits.begin(), table[bits & 0xFu]);
        bits >>= 4;
      } while (bits != 0);
      if (static_cast<int>(digits.size()) < precision) {
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
      }
      return digits;
    }
    default:
      Fail(error,
           "'" + std::string(format) + "' is not a number format (standard letters: C D E F G N P R X)");
      return std::nullopt;
  }
}

// ---------------------------------------------------------------------------------------------
// Custom formats.

enum class Kind { Zero, Hash, Point, Comma, Percent, PerMille, Exponent, Literal };

struct Token {
  Kind kind;
  std::string text;   // Literal: the text
  char letter = 'E';  // Exponent
  bool plus = false;  // Exponent: always a sign
  int expDigits = 1;  // Exponent: at least this many digits
};

bool IsPlace(const Token& t) { return t.kind == Kind::Zero || t.kind == Kind::Hash; }

// Splits at semicolons that are neither quoted nor escaped, and returns at least one section,
// possibly empty. Quotes and backslashes stay in the pieces for Tokenize to interpret, and an
// unclosed quote runs to the end, where Tokenize reports it. The views point into the format,
// which must outlive them.
std::vector<std::string_view> Sections(std::string_view format) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(format.substr(start));
  return out;
}

bool Tokenize(std::string_view section, std::vector<Token>& out, std::string* error) {
  static constexpr std::string_view kPerMille = "\xE2\x80\xB0";
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    switch (c) {
      case '0': out.push_back({Kind::Zero, {}}); break;
      case '#': out.push_back({Kind::Hash, {}}); break;
      case '.': out.push_back({Kind::Point, {}}); break;
      case ',': out.push_back({Kind::Comma, {}}); break;
      case '%': out.push_back({Kind::Percent, {}}); break;
      case '\\':
        if (i + 1 >= section.size())
          return Fail(error, "'\\' at the end of the format has nothing to escape");
        // Takes one byte after the backslash. Any remaining bytes of a longer UTF-8 character
        // follow as literals of their own.
        out.push_back({Kind::Literal, std::string(1, section[++i])});
        break;
      case '\'':
      case '"': {
        const std::size_t end = section.find(c, i + 1);
        if (end == std::string_view::npos) {
          return Fail(error, std::string("unterminated ") + (c == '"' ? "double" : "single") +
                                 " quote in the format");
        }
        out.push_back({Kind::Literal, std::string(section.substr(i + 1, end - i - 1))});
        i = end;
        break;
      }
      case 'E':
      case 'e': {
        std::size_t j = i + 1;
        bool plus = false;
        if (j < section.size() && (section[j] == '+' || section[j] == '-')) {
          plus = section[j] == '+';
          ++j;
        }
        int zeros = 0;
        while (j < section.size() && section[j] == '0') {
          ++zeros;
          ++j;
        }
        // Without a zero after it the letter is plain text. i has not moved, so a sign that was
        // looked at is read again as a literal.
        if (zeros == 0) {
          out.push_back({Kind::Literal, std::string(1, c)});
          break;
        }
        Token t{Kind::Exponent, {}};
        t.letter = c;
        t.plus = plus;
        t.expDigits = zeros;
        out.push_back(t);
        // The loop adds one, so this stops on the last zero read.
        i = j - 1;
        break;
      }
      default:
        if (section.substr(i, kPerMille.size()) == kPerMille) {
          out.push_back({Kind::PerMille, {}});
          i += kPerMille.size() - 1;
        } else {
          // Text goes in byte by byte; the bytes of a longer UTF-8 character become neighbouring
          // literals and come out unchanged.
          out.push_back({Kind::Literal, std::string(1, c)});
        }
        break;
    }
  }
  return true;
}

struct Layout {
  std::vector<Token> tokens;
  std::size_t point = std::string::npos;  // index of the decimal point token
  std::size_t exponent = std::string::npos;
  int integerPlaces = 0;
  int minIntegerDigits = 0;
  int maxDecimals = 0;
  int minDecimals = 0;
  bool grouping = false;
  int scaleCommas = 0;  // each divides by 1000
  int percents = 0;
  int perMilles = 0;

  bool HasPlaces() const {
    for (const Token& t : tokens) {
      if (IsPlace(t)) return true;
    }
    return false;
  }
};

Layout Analyse(std::vector<Token> tokens) {
  Layout l;
  l.tokens = std::move(tokens);
  const std::vector<Token>& t = l.tokens;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The first point counts, and only when no exponent came before it. Render prints nothing for
    // the others.
    if (t[i].kind == Kind::Point && l.point == std::string::npos && l.exponent == std::string::npos)
      l.point = i;
    if (t[i].kind == Kind::Exponent && l.exponent == std::string::npos) l.exponent = i;
    if (t[i].kind == Kind::Percent) ++l.percents;
    if (t[i].kind == Kind::PerMille) ++l.perMilles;
  }
  // npos is the largest size_t, so a missing point or exponent drops out of the minimum.
  const std::size_t intEnd = std::min(l.point, std::min(l.exponent, t.size()));
  // Integer places, and where the first '0' among them is.
  int firstZero = -1;
  for (std::size_t i = 0; i < intEnd; ++i) {
    if (!IsPlace(t[i])) continue;
    // From the first '0' on, each integer place forces a digit, even a '#': "0#0" needs three
    // digits, "##00" needs two.
    if (t[i].kind == Kind::Zero && firstZero < 0) firstZero = l.integerPlaces;
    ++l.integerPlaces;
  }
  if (firstZero >= 0) l.minIntegerDigits = l.integerPlaces - firstZero;
  // Commas: scaling when nothing but commas follows them up to the point; grouping when they sit
  // between digit places.
  std::size_t lastPlace = std::string::npos;
  for (std::size_t i = 0; i < intEnd; ++i) {
    if (IsPlace(t[i])) lastPlace = i;
  }
  if (lastPlace != std::string::npos) {
    std::size_t i = lastPlace + 1;
    // Each trailing comma divides by a thousand: "0,," shows 12345678 as 12.
    while (i < intEnd && t[i].kind == Kind::Comma) {
      ++l.scaleCommas;
      ++i;
    }
    // A comma ahead of the first place neither groups nor scales. The loop ends at the last place,
    // so the scaling commas counted above do not switch grouping on.
    bool placeBefore = false;
    for (std::size_t k = 0; k < lastPlace; ++k) {
      if (IsPlace(t[k])) placeBefore = true;
      if (t[k].kind == Kind::Comma && placeBefore) l.grouping = true;
    }
  }
  if (l.point != std::string::npos) {
    const std::size_t fracEnd = std::min(l.exponent, t.size());
    int index = 0;
    for (std::size_t i = l.point + 1; i < fracEnd; ++i) {
      if (!IsPlace(t[i])) continue;
      ++index;
      // The last '0' decides how many decimals must stay: "0.0#0#" shows at least 3 and at most 4.
      if (t[i].kind == Kind::Zero) l.minDecimals = index;
    }
    l.maxDecimals = index;
  }
  return l;
}

// Formats |d| by one section; `sign` puts a '-' in front when the shown value is not zero.
std::string Render(const Layout& l, Decimal d, bool sign) {
  // Done before rounding, so the decimals apply to the scaled value: 0.256 with "0%" becomes 25.6
  // and prints as 26%.
  d.Scale(2 * l.percents + 3 * l.perMilles - 3 * l.scaleCommas);
  int exp10 = 0;
  const bool scientific = l.exponent != std::string::npos;
  if (scientific) {
    // The mantissa has as many integer digits as the format has integer places: 12345 with
    // "00.0E0" prints as 12.3E3. With no places it still has one.
    const int mantissaDigits = std::max(1, l.integerPlaces);
    if (!d.IsZero()) {
      exp10 = d.exponent - mantissaDigits;
      d.exponent = mantissaDigits;
    }
    d.RoundToDecimals(l.maxDecimals);
    if (!d.IsZero() && d.exponent > mantissaDigits) {  // 9.99 -> 10.0 carried a digit
      d.exponent -= 1;
      exp10 += 1;
    }
  } else {
    d.RoundToDecimals(l.maxDecimals);
  }

  std::string integer = d.IntegerDigits();
  // Below 1 the integer part is empty and stays so unless a '0' asks for a digit: 0.5 with "#.##"
  // prints ".5", and 7 with "000" prints "007".
  if (static_cast<int>(integer.size()) < l.minIntegerDigits) {
    integer.insert(0, static_cast<std::size_t>(l.minIntegerDigits) - integer.size(), '0');
  }
  // Padded to the most decimals first, then cut back from the right to the required number: 1.5
  // with "0.0##" goes from "500" to "5".
  std::string fraction = d.FractionDigits(l.maxDecimals);
  while (static_cast<int>(fraction.size()) > l.minDecimals && fraction.back() == '0') fraction.pop_back();

  std::string out;
  const std::vector<Token>& t = l.tokens;
  const std::size_t intEnd = std::min(l.point, std::min(l.exponent, t.size()));
  // Integer digits go into the places from the right; the leftmost place takes any surplus.
  const int n = static_cast<int>(integer.size());
  int place = 0;  // integer places seen so far
  // Commas follow the position in the number and not in the format, so a single comma between
  // places groups every thousand.
  auto emitDigit = [&](int index) {
    out += integer[static_cast<std::size_t>(index)];
    const int fromRight = n - 1 - index;
    if (l.grouping && fromRight > 0 && fromRight % 3 == 0) out += ',';
  };
  std::size_t fractionNext = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Token& tok = t[i];
    if (i < intEnd) {
      if (IsPlace(tok)) {
        // Lines up the last place with the last digit. 12345 with "00-00" has n = 5 and 4 places:
        // the first place prints digits 0 and 1, and the result is "123-45". A negative index
        // means there are more places than digits, and that place prints nothing.
        const int fromLeft = n - (l.integerPlaces - place);  // the digit this place holds
        if (place == 0) {
          for (int k = 0; k <= fromLeft; ++k) emitDigit(k);
        } else if (fromLeft >= 0) {
          emitDigit(fromLeft);
        }
        ++place;
        continue;
      }
      if (tok.kind == Kind::Comma) continue;
    }
    switch (tok.kind) {
      case Kind::Zero:
      case Kind::Hash:
        // The fraction was cut back above, so optional places beyond its end print nothing.
        if (fractionNext < fraction.size()) out += fraction[fractionNext++];
        break;
      case Kind::Point:
        if (i == l.point) {
          // Without integer places no token has printed the integer part, so it goes in front of
          // the point: 12.5 with ".00" gives "12.50".
          if (l.integerPlaces == 0) out += integer;
          if (!fraction.empty()) out += '.';
        }
        break;
      case Kind::Comma: break;
      case Kind::Percent: out += '%'; break;
      case Kind::PerMille: out += "\xE2\x80\xB0"; break;
      case Kind::Exponent:
        if (i == l.exponent) {
          if (l.point == std::string::npos && l.integerPlaces == 0) out += integer;
          out += ExponentText(exp10, tok.letter, tok.plus, tok.expDigits);
        }
        break;
      case Kind::Literal: out += tok.text; break;
    }
  }
  // Tested after rounding, so a small negative value does not come out as "-0".
  const bool shownZero = d.IsZero();
  return (sign && !shownZero) ? "-" + out : out;
}

std::optional<std::string> Custom(const NumberValue& v, std::string_view format, std::string* error) {
  const std::vector<std::string_view> sections = Sections(format);
  if (sections.size() > 3) {
    Fail(error, "format '" + std::string(format) + "' has more than three sections");
    return std::nullopt;
  }
  std::vector<Layout> layouts;
  for (std::string_view s : sections) {
    std::vector<Token> tokens;
    // All sections are parsed before one is chosen, so a malformed section fails for any finite
    // value and not just for those that would use it.
    if (!Tokenize(s, tokens, error)) return std::nullopt;
    layouts.push_back(Analyse(std::move(tokens)));
  }
  Decimal d = v.isFloat ? FromFloat(v.real) : FromInt(v.integer);
  const bool negative = d.negative && !d.IsZero();
  Decimal magnitude = d;
  magnitude.negative = false;

  // An empty section counts as absent: with "0.0;;'none'" a negative value falls back to the first
  // section and gets a minus there.
  auto usable = [&](std::size_t i) { return i < sections.size() && !sections[i].empty(); };
  if (negative && usable(1)) {
    // The negative section gets no automatic minus and has to show the sign its own way: -5 with
    // "0;(0)" prints "(5)".
    const std::string text = Render(layouts[1], magnitude, false);
    // A negative value that shows as zero by its own section takes the zero section.
    Decimal check = magnitude;
    // Repeats Render's scaling and rounding on a copy, because Render returns just the text. With
    // "0;(0);'zero'", -0.2 rounds to 0 here and prints "zero".
    check.Scale(2 * layouts[1].percents + 3 * layouts[1].perMilles - 3 * layouts[1].scaleCommas);
    check.RoundToDecimals(layouts[1].maxDecimals);
    if (check.IsZero() && usable(2)) return Render(layouts[2], Decimal{}, false);
    return text;
  }
  if (d.IsZero() && usable(2)) return Render(layouts[2], Decimal{}, false);
  const std::string text = Render(layouts[0], magnitude, negative);
  // The same for a positive value that rounds away: 0.2 with "0;;'none'" prints "none".
  if (!negative && !d.IsZero() && usable(2)) {
    Decimal check = magnitude;
    check.Scale(2 * layouts[0].percents + 3 * layouts[0].perMilles - 3 * layouts[0].scaleCommas);
    check.RoundToDecimals(layouts[0].maxDecimals);
    if (check.IsZero()) return Render(layouts[2], Decimal{}, false);
  }
  return text;
}

std::optional<std::string> Number(const NumberValue& v, std::string_view format, std::string* error) {
  // Handled before the format is looked at, since these values have no digits for FromFloat to
  // read; even a malformed format is not reported for them.
  if (v.isFloat && !std::isfinite(v.real)) {
    if (std::isnan(v.real)) return std::string("NaN");
    return std::string(v.real > 0 ? "Infinity" : "-Infinity");
  }
  if (format.empty()) return PlainText(v);
  if (IsStandard(format)) return Standard(v, format, error);
  return Custom(v, format, error);
}

std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "¤" has a
    // length of 1.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

}  // namespace

std::optional<std::string> FormatNumber(std::int32_t value, std::string_view format, std::string* error) {
  // The values are matched by position, so the fields of NumberValue must keep their order.
  return Number({false, value, 0.0f}, format, error);
}

std::optional<std::string> FormatNumber(float value, std::string_view format, std::string* error) {
  return Number({true, 0, value}, format, error);
}

// Copies the text and replaces each item by the value, leaving with nullopt at the first error so
// that no half-filled text is returned. "{0,6:F1}" with the float 2.5 gives three spaces and
// "2.5".
std::optional<std::string> FormatTemplate(std::string_view format, const TemplateValue& value,
                                          std::string* error) {
  std::string out;
  const std::size_t n = format.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      Fail(error, "a '}' at position " + std::to_string(i) + " closes nothing (write '}}' for a brace)");
      return std::nullopt;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // A format item: {index[,alignment][:format]}
    const std::size_t start = i;
    std::size_t j = i + 1;
    auto skipSpaces = [&] {
      while (j < n && format[j] == ' ') ++j;
    };
    skipSpaces();
    std::size_t digitsStart = j;
    while (j < n && format[j] >= '0' && format[j] <= '9') ++j;
    if (j == digitsStart) {
      Fail(error, "the item at position " + std::to_string(start) + " has no index (use {0})");
      return std::nullopt;
    }
    const std::string_view index = format.substr(digitsStart, j - digitsStart);
    // Compared as text, so "{00}" also means the first value and a very long index cannot
    // overflow.
    if (index.find_first_not_of('0') != std::string_view::npos) {
      Fail(error,
           "the item {" + std::string(index) + "} names a value that does not exist (there is only {0})");
      return std::nullopt;
    }
    skipSpaces();
    int alignment = 0;
    if (j < n && format[j] == ',') {
      ++j;
      skipSpaces();
      bool left = false;
      if (j < n && format[j] == '-') {
        left = true;
        ++j;
      }
      digitsStart = j;
      while (j < n && format[j] >= '0' && format[j] <= '9') ++j;
      if (j == digitsStart) {
        Fail(error, "the item at position " + std::to_string(start) + " has a ',' without a width");
        return std::nullopt;
      }
      int width = 0;
      const auto res = std::from_chars(format.data() + digitsStart, format.data() + j, width);
      // A width too long for int reports an error code and is refused like one above the limit.
      if (res.ec != std::errc() || width > kMaxAlignment) {
        Fail(error, "the width of the item at position " + std::to_string(start) + " is above " +
                        std::to_string(kMaxAlignment));
        return std::nullopt;
      }
      alignment = left ? -width : width;
      skipSpaces();
    }
    std::string_view itemFormat;
    if (j < n && format[j] == ':') {
      // The item format runs to the next brace of either kind, even inside quotes, so it cannot
      // contain one; a '{' ends in the "not closed" error below.
      const std::size_t itemFormatStart = ++j;
      while (j < n && format[j] != '}' && format[j] != '{') ++j;
      itemFormat = format.substr(itemFormatStart, j - itemFormatStart);
    }
    if (j >= n || format[j] != '}') {
      Fail(error, "the item at position " + std::to_string(start) + " is not closed by '}'");
      return std::nullopt;
    }
    // Leaves i on the closing brace; the loop steps past it.
    i = j;

    std::optional<std::string> text;
    // A string ignores the item format, though the alignment below still applies to it.
    if (const auto* s = std::get_if<std::string>(&value)) {
      text = *s;
    } else if (const auto* iv = std::get_if<std::int32_t>(&value)) {
      text = FormatNumber(*iv, itemFormat, error);
    } else {
      text = FormatNumber(std::get<float>(value), itemFormat, error);
    }
    if (!text) return std::nullopt;
    // The sign of the alignment picks the side: positive pads on the left, negative on the right.
    // Text longer than the width is kept whole.
    const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
    const std::size_t length = CodePoints(*text);
    if (length < width) {
      const std::string pad(width - length, ' ');
      *text = alignment > 0 ? pad + *text : *text + pad;
    }
    out += *text;
  }
  return out;
}

}  // namespace Vorning
