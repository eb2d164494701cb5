#pragma once
// Floating-point number <-> text with the answers of std::to_chars / std::from_chars, for C++
// libraries that lack their floating-point overloads (the browser build's). The desktop build uses
// the standard ones; its tests compare these with them.
//
// ToChars without a format writes the shortest text that reads back as the same value, fixed or
// scientific notation, whichever is shorter (fixed on a tie): 0.1f -> "0.1", 1e20 -> "1e+20",
// 100000.0 -> "1e+05". With a format, the shortest digits in that notation. FromChars reads what
// strtod reads, less leading white space, a leading '+' and hexadecimal (the from_chars rules).

#include <charconv>
#include <system_error>

namespace engine::floatchars {

struct ToResult {
  char* ptr;
  std::errc ec;
};
struct FromResult {
  const char* ptr;
  std::errc ec;
};

ToResult ToChars(char* first, char* last, double value);
ToResult ToChars(char* first, char* last, float value);
ToResult ToChars(char* first, char* last, double value, std::chars_format format);
ToResult ToChars(char* first, char* last, float value, std::chars_format format);

FromResult FromChars(const char* first, const char* last, double& value,
                     std::chars_format format = std::chars_format::general);
FromResult FromChars(const char* first, const char* last, float& value,
                     std::chars_format format = std::chars_format::general);

}  // namespace engine::floatchars
