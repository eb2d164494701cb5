#pragma once
// The few Unicode facts the game's text helpers need, on UTF-8 text, from tables of our own (the
// browser build has no ICU; on the desktop the tests check them against ICU, code point by code
// point).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::unicode {

// The code point starting at text[i], and i moved past it; for bytes that are not valid UTF-8,
// -1 and i moved past the longest start of a valid sequence (at least one byte), as ICU's U8_NEXT.
int NextCodePoint(std::string_view text, std::size_t& i);

// Appends `c` in UTF-8; nothing for a surrogate or a value past U+10FFFF.
void AppendUtf8(std::string& out, char32_t c);

// The simple lower-case mapping of one code point (U+00C9 -> U+00E9, U+03A3 -> U+03C3); other
// code points as they are.
char32_t ToLower(char32_t c);

// Whether `c` has the White_Space property (no-break space included).
bool IsWhiteSpace(char32_t c);

}  // namespace engine::unicode
