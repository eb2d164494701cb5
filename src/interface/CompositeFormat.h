#pragma once
// The text templates of the text binders: composite formatting with one value. "{0}" stands for
// the value; "{0,6}" pads it with spaces to 6 characters on the left (right-aligned; "{0,-6}" pads
// on the right); "{0:F1}" formats a number; "{{" and "}}" are literal braces; everything else is
// copied as it stands ("Cash: {0:N0}" shows "Cash: 1,250").
//
// Number formats, in the invariant culture ('.' decimal point, ',' group separator, "¤" currency):
//   standard  C, D, E, F, G, N, P, R and X (either case), each with an optional precision of up to
//             two digits: "N0", "D5", "F2", "X8", "E3", "G4", "P1";
//   custom    '0' (a digit, always shown) and '#' (a digit, shown when significant) places, '.'
//             the decimal point, ',' between digit places (groups of three) or right before the
//             point (divides by 1000), '%' (times 100) and "‰" (times 1000), exponents "E0", "E+0",
//             "e-00", literals in single or double quotes or after '\', any other character as
//             itself, and up to three ';'-separated sections (positive; negative; zero).
// A float without a format, and with "G" or "R", shows its shortest text that reads back as the
// same float ("0.1", "1250.5", "1E+20"). Numbers are rounded half away from zero on that shortest
// decimal form (0.125 with "F2" gives "0.13"); a value that rounds to zero shows no minus sign.
// NaN and infinities show as "NaN", "Infinity" and "-Infinity" whatever the format. A text value
// ignores the format and takes only the alignment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vorning {

using TemplateValue = std::variant<std::int32_t, float, std::string>;

// The template with the value put in. A template that is not well formed (an unpaired brace, an
// index other than 0, a bad alignment) or a format the value does not take (D or X for a float,
// an unknown standard letter) gives nullopt, and `error` (when given) says what is wrong.
std::optional<std::string> FormatTemplate(std::string_view format, const TemplateValue& value,
                                          std::string* error = nullptr);

// One number by a format alone ("N0", "0.00"); an empty format is the plain form.
std::optional<std::string> FormatNumber(std::int32_t value, std::string_view format,
                                        std::string* error = nullptr);
std::optional<std::string> FormatNumber(float value, std::string_view format, std::string* error = nullptr);

}  // namespace Vorning
