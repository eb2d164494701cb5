// The browser build's floating-point to_chars / from_chars against the standard library's.
#include "engine/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::floatchars::FromChars;
using engine::floatchars::ToChars;

template <class F>
std::string Ours(F v, int format) {
  // 512 characters leave room for the longest texts: 5e-324 in fixed notation alone takes 326.
  char buf[512];
  auto r = format == 0 ? ToChars(buf, buf + sizeof buf, v) : ToChars(buf, buf + sizeof buf, v, std::chars_format(format));
  EXPECT_EQ(r.ec, std::errc());
  // No terminator is written, so the text ends at the returned pointer.
  return std::string(buf, r.ptr);
}

// Has to mirror Ours in everything but the functions called, or a difference in text would not
// point to the conversion.
template <class F>
std::string Std(F v, int format) {
  char buf[512];
  auto r = format == 0 ? std::to_chars(buf, buf + sizeof buf, v)
                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format(format));
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// Zero stands for calling the overload without a format. That one picks the shorter of fixed and
// scientific, which is not the rule of `general`, so it is tested separately.
constexpr int kPlain = 0;
const int kFormats[] = {kPlain, static_cast<int>(std::chars_format::scientific),
                        static_cast<int>(std::chars_format::fixed), static_cast<int>(std::chars_format::general)};

template <class F>
std::vector<F> Samples() {
  // The float literals widen when F is double: 0.1f becomes 0.10000000149011612, which makes the
  // shortest text long.
  std::vector<F> v = {0,    -0.0f, 1,      -1,    0.1f,    0.5f, 100,    1e5f, 123456, 1e-4f, 1e-5f, 3.14159f,
                      1e20f, 1e-20f, 2.5e-7f, 65536, 1.0f / 3, 9.999999f, 0.3f, 17.25f, 1e7f, 1e8f};
  v.push_back(std::numeric_limits<F>::max());
  v.push_back(std::numeric_limits<F>::min());
  v.push_back(std::numeric_limits<F>::denorm_min());
  v.push_back(std::numeric_limits<F>::lowest());
  v.push_back(std::numeric_limits<F>::infinity());
  v.push_back(-std::numeric_limits<F>::infinity());
  v.push_back(std::numeric_limits<F>::quiet_NaN());
  // Random bit patterns across the whole range, and values of the sizes a game has.
  std::mt19937_64 rng(28);
  // The fixed seed repeats the same values on every run, so a mismatch can be reproduced.
  for (int i = 0; i < 20000; ++i) {
    if constexpr (sizeof(F) == 4) {
      // The cast keeps the low 32 bits. Arbitrary patterns also include subnormals, infinities and
      // NaNs.
      v.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    } else {
      v.push_back(std::bit_cast<double>(rng()));
    }
    v.push_back(static_cast<F>(std::uniform_real_distribution<double>(-1000, 1000)(rng)));
  }
  return v;
}

template <class F>
void CompareAll(const char* type) {
  for (F v : Samples<F>()) {
    for (int format : kFormats) {
      // Comparing text lets NaN and negative zero be checked like other values. The message prints
      // the raw bits, which identify the value exactly, and the assertion stops at the first
      // mismatch.
      ASSERT_EQ(Ours(v, format), Std(v, format)) << type << " " << std::bit_cast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(v)
                                                 << " format " << format;
    }
  }
}

TEST(FloatChars, WritesWhatTheStandardLibraryWrites) {
  CompareAll<float>("float");
  CompareAll<double>("double");
}

TEST(FloatChars, TooSmallABufferIsRefused) {
  char buf[4];
  auto r = ToChars(buf, buf + sizeof buf, 123456.0);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  // When the text does not fit, the returned pointer is the end of the buffer.
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(FloatChars, ReadsWhatTheStandardLibraryReads) {
  // Many of these test where parsing stops: "1e+" reads as 1 and leaves the unfinished exponent,
  // "0x10" reads as 0 up to the x, and a leading plus or space is refused.
  const char* texts[] = {"0",      "-0",     "1.5",    "0.1",   "1e5",      "1e",      "1e+",     "1.e3",
                         ".5",     "-.5",    "5.",     ".",     "-",        "",        "+1",      " 1",
                         "1 ",     "0x10",   "inf",    "-Infinity", "INF", "infin",   "nan",     "nan(123)",
                         "nan(",   "1e400",  "-1e400", "1e-400", "4.9e-324", "2e-310", "3.4e38",  "3.5e38",
                         "1e-45",  "1e-50",  "12abc",  "1.2.3",  "007",      "1E-2",    "e5",      "0.30000000000000004",
                         "123456789012345678901234567890", "1e-5x"};
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                       std::chars_format::scientific};
  for (const char* text : texts) {
    const std::string s(text);
    for (std::chars_format format : formats) {
      // A failed parse leaves the output alone, so starting both at -7 shows whether one side
      // wrote a value that the other did not.
      double ours = -7, theirs = -7;
      auto a = FromChars(s.data(), s.data() + s.size(), ours, format);
      auto b = std::from_chars(s.data(), s.data() + s.size(), theirs, format);
      EXPECT_EQ(a.ec, b.ec) << "'" << s << "' double, format " << static_cast<int>(format);
      EXPECT_EQ(a.ptr - s.data(), b.ptr - s.data()) << "'" << s << "' double";
      // NaN is unequal even to itself, so there only the error code and the end position are
      // compared.
      if (!std::isnan(theirs)) {
        EXPECT_EQ(ours, theirs) << "'" << s << "' double";
      }
      // Floats need their own pass because the range is narrower: "3.5e38" and "1e-50" fit a
      // double but not a float.
      float oursF = -7, theirsF = -7;
      auto c = FromChars(s.data(), s.data() + s.size(), oursF, format);
      auto d = std::from_chars(s.data(), s.data() + s.size(), theirsF, format);
      EXPECT_EQ(c.ec, d.ec) << "'" << s << "' float, format " << static_cast<int>(format);
      EXPECT_EQ(c.ptr - s.data(), d.ptr - s.data()) << "'" << s << "' float";
      if (!std::isnan(theirsF)) {
        EXPECT_EQ(oursF, theirsF) << "'" << s << "' float";
      }
    }
  }
}

TEST(FloatChars, EveryShortestTextReadsBackTheSameValue) {
  for (double v : Samples<double>()) {
    // NaN would fail the comparison below even when read back correctly; infinities are left out
    // along with it.
    if (!std::isfinite(v)) continue;
    const std::string text = Ours(v, kPlain);
    double back = 0;
    FromChars(text.data(), text.data() + text.size(), back);
    // Numeric equality does not tell -0 from 0, so a lost sign on zero would pass here.
    ASSERT_EQ(back, v) << text;
  }
}

}  // namespace
