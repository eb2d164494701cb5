#include "core/TextCase.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace Vorning {
namespace {

void AppendUtf8(std::string& out, UChar32 c) {
  char buf[U8_MAX_LENGTH];
  int32_t len = 0;
  UBool error = false;
  U8_APPEND(buf, len, U8_MAX_LENGTH, c, error);
  if (!error) out.append(buf, static_cast<std::size_t>(len));
}

// Calls visit(code point or negative for an invalid byte, start, end) for every code point.
template <class F>
void ForEachCodePoint(std::string_view text, F&& visit) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    visit(c, static_cast<std::size_t>(start), static_cast<std::size_t>(i));
  }
}

}  // namespace

std::string ToLowerForCulture(std::string_view text, std::string_view language) {
  const bool turkic = language == "tr" || language == "az";
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](UChar32 c, std::size_t start, std::size_t end) {
    if (c < 0) {
      out.append(text.substr(start, end - start));
      return;
    }
    if (turkic && c == 0x0049) {
      AppendUtf8(out, 0x0131);
    } else if (turkic && c == 0x0130) {
      AppendUtf8(out, 0x0069);
    } else {
      AppendUtf8(out, u_tolower(c));
    }
  });
  return out;
}

std::string TrimWhiteSpace(std::string_view text) {
  std::size_t first = text.size();
  std::size_t last = 0;
  ForEachCodePoint(text, [&](UChar32 c, std::size_t start, std::size_t end) {
    if (c >= 0 && u_isUWhiteSpace(c)) return;
    if (first == text.size()) first = start;
    last = end;
  });
  if (first == text.size()) return {};
  return std::string(text.substr(first, last - first));
}

std::string CurrentCultureLanguage() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string lang;
    for (const char* p = value; *p && *p != '_' && *p != '.' && *p != '@' && *p != '-'; ++p) {
      lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    }
    if (lang == "c" || lang == "posix") return {};
    return lang;
  }
  return {};
}

}  // namespace Vorning
