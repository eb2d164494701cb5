/*
 * Decodes and encodes UTF-8 one code point at a time, and answers lower-case and white-space
 * questions by binary search in sorted tables. The functions share no changing state: a caller
 * walks a string by passing the same index back to the decoder, checks for -1, and can then map
 * the code point and append it to an output string.
 */
#include "engine/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace engine::unicode {
namespace {

struct LowerRange {
  char32_t first;
  // `last` is inclusive; only first, first + stride, first + 2 * stride and so on are mapped, each
  // by adding `delta`.
  char32_t last;
  int stride;
  int delta;
};

#include "engine/UnicodeTables.inl"

bool IsTrail(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

}  // namespace

int NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // Read without a bounds check, so i must be below text.size() on entry.
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int trails = 0;
  char32_t c = 0;
  // The range the first trail byte may take after this lead (overlong forms and surrogates out).
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trails = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trails = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trails = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int t = 0; t < trails; ++t) {
    if (i >= text.size()) return -1;
    const unsigned char b = byte(i);
    // The offending byte is not consumed: after E2 82 41 the result is -1 with i at 41, which the
    // next call decodes as 'A'.
    if (t == 0 ? (b < low || b > high) : !IsTrail(b)) return -1;
    // Each trail adds six bits: C3 89 gives (0x03 << 6) | 0x09 = 0xC9.
    c = (c << 6) | (b & 0x3F);
    ++i;
  }
  return static_cast<int>(c);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) return;
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char32_t ToLower(char32_t c) {
  // The last range whose first code point is at or before c.
  const auto* it = std::upper_bound(std::begin(kLowerRanges), std::end(kLowerRanges), c,
                                    [](char32_t v, const LowerRange& r) { return v < r.first; });
  if (it == std::begin(kLowerRanges)) return c;
  const LowerRange& r = *std::prev(it);
  // With stride 2, code points at an odd distance from `first` stay unchanged.
  if (c > r.last || (c - r.first) % static_cast<char32_t>(r.stride) != 0) return c;
  // Widened to signed 64 bits so that a negative delta subtracts properly.
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + r.delta);
}

bool IsWhiteSpace(char32_t c) {
  return std::binary_search(std::begin(kWhiteSpace), std::end(kWhiteSpace), c);
}

}  // namespace engine::unicode
