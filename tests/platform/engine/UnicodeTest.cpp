// Our Unicode tables and UTF-8 reading against ICU's: every code point, and byte strings valid
// and not.
#include "engine/Unicode.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine::unicode;

// The loop also takes in the surrogates 0xD800 to 0xDFFF, so both functions need an answer there
// that agrees with ICU. ASSERT ends the test at the first mismatch instead of printing one failure
// per code point.
TEST(Unicode, EveryCodePointLowersAndIsWhiteSpaceAsInIcu) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(static_cast<UChar32>(ToLower(static_cast<char32_t>(c))), u_tolower(c)) << std::hex << c;
    ASSERT_EQ(IsWhiteSpace(static_cast<char32_t>(c)), static_cast<bool>(u_isUWhiteSpace(c))) << std::hex << c;
  }
}

// (code point or -1, bytes taken) for each step through the text, by ICU and by us.
std::vector<std::pair<int, std::size_t>> IcuSteps(const std::string& text) {
  std::vector<std::pair<int, std::size_t>> steps;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    // U8_NEXT is a macro that moves i past the bytes it took and leaves c negative on ill-formed
    // input. It must not be called at the end of the text, which the loop condition ensures.
    U8_NEXT(s, i, length, c);
    // Negative results are folded to -1 so that the pairs compare directly with ours. For the
    // bytes C3 28 the steps are (-1, 1) and then (0x28, 1).
    steps.emplace_back(c < 0 ? -1 : c, static_cast<std::size_t>(i - start));
  }
  return steps;
}

std::vector<std::pair<int, std::size_t>> OurSteps(const std::string& text) {
  std::vector<std::pair<int, std::size_t>> steps;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    // NextCodePoint moves i itself, and the loop ends only if it goes forward on bad bytes too.
    const int c = NextCodePoint(text, i);
    steps.emplace_back(c, i - start);
  }
  return steps;
}

TEST(Unicode, ReadsUtf8AsIcu) {
  std::vector<std::string> texts = {
      "plain", "\xC3\x89" "CLAIR", "\xCE\xA3\xCE\x91", "\xF0\x9F\x8F\x81 flag", "\xE2\x80\xAF" "nbsp",
      "\xC3", "\xC3(", "\xE2\x82", "\xE2\x82(", "\xF0\x9F\x8F", "\xF0\x9F", "\x80", "\xBF\xBF",
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\x9F\xBF",
      "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF5\x80\x80\x80", "\xFE\xFF", ""};
  // The fixed seed gives the same strings in each run, so a failure can be repeated.
  std::mt19937 rng(28);
  for (int n = 0; n < 20000; ++n) {
    std::string t;
    const int len = static_cast<int>(rng() % 8);
    for (int k = 0; k < len; ++k) {
      // Bytes mostly from the interesting ranges: leads, trails, ASCII.
      const unsigned pick = rng() % 4;
      // One pick in four gives ASCII, one a trail byte 0x80 to 0xBF, and the other two a byte from
      // 0xC0 to 0xFF, which includes leads that are never valid.
      const unsigned b = pick == 0 ? rng() % 0x80 : pick == 1 ? 0x80 + rng() % 0x40 : 0xC0 + rng() % 0x40;
      t.push_back(static_cast<char>(b));
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    // Comparing the steps, not just the code points, also pins how many bytes an ill-formed
    // sequence uses up.
    ASSERT_EQ(OurSteps(t), IcuSteps(t)) << "bytes of length " << t.size();
  }
}

TEST(Unicode, WritesUtf8AsIcu) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    std::string ours;
    AppendUtf8(ours, static_cast<char32_t>(c));
    char buf[U8_MAX_LENGTH];
    int32_t len = 0;
    UBool error = false;
    // U8_APPEND sets error for a surrogate such as 0xD800. The expected string is then empty, so
    // AppendUtf8 must add nothing for it.
    U8_APPEND(buf, len, U8_MAX_LENGTH, c, error);
    const std::string icu = error ? std::string() : std::string(buf, static_cast<std::size_t>(len));
    ASSERT_EQ(ours, icu) << std::hex << c;
  }
}

}  // namespace
