/*
 * Lowers and trims UTF-8 text by walking its code points, and derives a language code from the
 * environment. Both text functions share one walker, which reports byte ranges so that invalid
 * bytes can be kept unchanged.
 */
#include "core/TextCase.h"

#include <cctype>
#include <cstdlib>

#include "engine/Unicode.h"

namespace Vorning {
namespace {

using engine::unicode::AppendUtf8;

// Calls visit(code point or negative for an invalid byte, start, end) for every code point.
template <class F>
void ForEachCodePoint(std::string_view text, F&& visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    // Advances i past the code point, so start and i bound its bytes.
    const int c = engine::unicode::NextCodePoint(text, i);
    visit(c, start, i);
  }
}

}  // namespace

std::string ToLowerForCulture(std::string_view text, std::string_view language) {
  const bool turkic = language == "tr" || language == "az";
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](int c, std::size_t start, std::size_t end) {
    if (c < 0) {
      out.append(text.substr(start, end - start));
      return;
    }
    // I (U+0049) becomes dotless U+0131, and U+0130 becomes plain i; other letters take the
    // general mapping.
    if (turkic && c == 0x0049) {
      AppendUtf8(out, 0x0131);
    } else if (turkic && c == 0x0130) {
      AppendUtf8(out, 0x0069);
    } else {
      AppendUtf8(out, engine::unicode::ToLower(static_cast<char32_t>(c)));
    }
  });
  return out;
}

std::string TrimWhiteSpace(std::string_view text) {
  // The text's size means "nothing found yet", as no code point starts there.
  std::size_t first = text.size();
  std::size_t last = 0;
  ForEachCodePoint(text, [&](int c, std::size_t start, std::size_t end) {
    if (c >= 0 && engine::unicode::IsWhiteSpace(static_cast<char32_t>(c))) return;
    if (first == text.size()) first = start;
    // Ends up after the last non-white code point: for "  a b " first is 2 and last is 5, giving
    // "a b".
    last = end;
  });
  if (first == text.size()) return {};
  return std::string(text.substr(first, last - first));
}

std::string CurrentCultureLanguage() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    // An empty variable counts as unset, so the next one is tried.
    if (!value || !*value) continue;
    std::string lang;
    for (const char* p = value; *p && *p != '_' && *p != '.' && *p != '@' && *p != '-'; ++p) {
      lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    }
    // Ends the search: LC_ALL set to "C.UTF-8" gives "" even if LANG names a language.
    if (lang == "c" || lang == "posix") return {};
    return lang;
  }
  return {};
}

}  // namespace Vorning
