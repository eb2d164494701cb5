#pragma once
// Text helpers that follow Unicode rather than ASCII, on UTF-8 text.

#include <string>
#include <string_view>

namespace Vorning {

// Every letter to lower case, one code point at a time (the simple Unicode mapping: "ÉCLAIR" ->
// "éclair", "ΣΑΣ" -> "σασ"), with the rules of the given language: Turkish and Azerbaijani ("tr",
// "az") lower I to dotless ı and İ to i. Bytes that are not valid UTF-8 are kept as they are.
std::string ToLowerForCulture(std::string_view text, std::string_view language);

// Strips white space (every Unicode White_Space character, no-break space included) at both ends.
std::string TrimWhiteSpace(std::string_view text);

// The language of the user's current culture, from LC_ALL, LC_CTYPE or LANG ("tr_TR.UTF-8" ->
// "tr"); "" when none is set or it is the C/POSIX locale.
std::string CurrentCultureLanguage();

}  // namespace Vorning
