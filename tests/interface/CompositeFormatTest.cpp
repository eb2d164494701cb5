/*
 * Checks number and text formatting in the style of .NET composite format strings such as
 * "{0,8:F1}". Two tables feed parameterised tests: one lists templates with the exact text they
 * must give, the other lists malformed templates with a fragment of the error they must report.
 * Both go through FormatTemplate, which returns an optional text and fills an error string. A last
 * test calls FormatNumber directly with the limits of 32-bit integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "interface/CompositeFormat.h"

using namespace Vorning;

namespace {

struct FormatCase {
  const char* tmpl;
  // The type of the literal matters as much as its value: 3 is formatted as a whole number, 3.0f
  // as a float, and a string ignores the number format.
  TemplateValue value;
  const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << "'" << c.tmpl << "' -> '" << c.expected << "'"; }

// Defined above the table because its entries copy these values when it is initialised.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Rounding works on the shortest decimal form, not the binary value: 0.45f is stored slightly
// below 0.45, yet F1 gives 0.5. Percent formats multiply by 100 first, so 45 with P0 becomes 4,500
// %. X shows negative numbers in 32-bit two's complement, so -1 is FFFFFFFF. The currency strings
// are split after \xA4 because a hex escape takes in all hex digits that follow, and the 1 or 5
// would become part of it.
const FormatCase kFormatCases[] = {
    // Plain templates: the value's own text, with text around it.
    {"{0}", 1250, "1250"},
    {"{0}", -7, "-7"},
    {"Level {0}", 3, "Level 3"},
    {"{0}", 0.45f, "0.45"},
    {"{0}", 0.1f, "0.1"},
    {"{0}", 1e20f, "1E+20"},
    {"{0}", std::string("YOU"), "YOU"},
    {"{0}{0}", 4, "44"},
    {"no placeholder", 4, "no placeholder"},
    {"{{{0}}}", 5, "{5}"},  // escaped braces around the value
    {"{ 0 }", 5, "5"},      // blanks inside the item
    // Alignment: right with a positive width, left with a negative one; never cuts.
    {"[{0,6}]", 1250, "[  1250]"},
    {"[{0,-6}]", 1250, "[1250  ]"},
    {"[{0,2}]", 1250, "[1250]"},
    {"[{0,5}]", std::string("YOU"), "[  YOU]"},
    {"[{0,4}]", std::string("\xC3\xA9t\xC3\xA9"), "[ \xC3\xA9t\xC3\xA9]"},  // counts characters, not bytes
    {"[{0,8:F1}]", 2.5f, "[     2.5]"},
    // Standard formats on whole numbers.
    {"{0:N0}", 1250, "1,250"},
    {"{0:N}", -1250, "-1,250.00"},
    {"{0:D3}", 7, "007"},
    {"{0:D3}", -7, "-007"},
    {"{0:X}", 255, "FF"},
    {"{0:x4}", 255, "00ff"},
    {"{0:X}", -1, "FFFFFFFF"},
    {"{0:F1}", 3, "3.0"},
    {"{0:E2}", 1250, "1.25E+003"},
    {"{0:e}", 0, "0.000000e+000"},
    {"{0:G2}", 1250, "1.3E+03"},
    {"{0:G}", 1250, "1250"},
    {"{0:C}", 1234,
     "\xC2\xA4"
     "1,234.00"},
    {"{0:C0}", -5,
     "(\xC2\xA4"
     "5)"},
    {"{0:P0}", 45, "4,500 %"},
    {"{0:R}", 12, "12"},
    // Standard formats on floats: rounding half away from zero on the shortest decimal form.
    {"{0:F2}", 0.125f, "0.13"},
    {"{0:F1}", 0.45f, "0.5"},
    {"{0:F1}", 9.99f, "10.0"},
    {"{0:F2}", -0.001f, "0.00"},  // rounds to zero: no minus sign
    {"{0:F0}", 2.5f, "3"},
    {"{0:F0}", -2.5f, "-3"},
    {"{0:N1}", 1234.5f, "1,234.5"},
    {"{0:P0}", 0.45f, "45 %"},
    {"{0:P1}", 0.125f, "12.5 %"},
    {"{0:G3}", 0.000123f, "0.000123"},
    {"{0:G3}", 0.0000123f, "1.23E-05"},
    {"{0:g2}", 123456.0f, "1.2e+05"},
    {"{0:G}", 0.1f, "0.1"},
    {"{0:R}", 1250.5f, "1250.5"},
    {"{0:E1}", -0.000456f, "-4.6E-004"},
    {"{0:F2}", kNaN, "NaN"},
    {"{0:N0}", kInf, "Infinity"},
    {"{0}", -kInf, "-Infinity"},
    // Custom formats.
    {"{0:00}", 5, "05"},
    {"{0:#}", 0, ""},
    {"{0:0}", 0, "0"},
    {"{0:#,##0}", 1234567, "1,234,567"},
    {"{0:#,##0}", 12, "12"},
    {"{0:#,#}", 1234567, "1,234,567"},
    {"{0:#,##0.00}", 1234.5f, "1,234.50"},
    {"{0:0.00%}", 0.1234f, "12.34%"},
    {"{0:0,.0}", 1234, "1.2"},  // a comma right before the point divides by 1000
    {"{0:0%}", 12, "1200%"},
    {"{0:###-####}", 5551234, "555-1234"},
    {"{0:(###) ###-####}", 1234567, "() 123-4567"},  // places without digits show nothing
    {"{0:0.00}", 2.675f, "2.68"},
    {"{0:0.#}", 12.5f, "12.5"},
    {"{0:0.#}", 12.0f, "12"},
    {"{0:0.0#}", 12.0f, "12.0"},
    {"{0:.00}", 0.5f, ".50"},
    {"{0:#.##}", 0.0f, ""},
    {"{0:0.0}", -0.04f, "0.0"},
    {"{0:0.0E+00}", 1234.5f, "1.2E+03"},
    {"{0:0.0e0}", 0.00012f, "1.2e-4"},
    {"{0:00.0E+0}", 1234.5f, "12.3E+2"},
    {"{0:0.0E+0}", 9.96f, "1.0E+1"},  // the mantissa carried into a new digit
    {"{0:0'x'}", 3, "3x"},
    {"{0:0\"#\"}", 3, "3#"},
    {"{0:\\#0}", 3, "#3"},
    {"{0:0 pts}", 3, "3 pts"},
    {"{0:0;(0)}", -5, "(5)"},
    {"{0:0;(0)}", 5, "5"},
    {"{0:+0;-0;zero}", 0, "zero"},
    {"{0:+0;-0;zero}", 7, "+7"},
    {"{0:0.0;-0.0;zero}", 0.01f, "zero"},  // rounds to zero by its own section
    {"{0:0;;zero}", -3, "-3"},             // an empty negative section uses the first one
    // A text value ignores the format.
    {"{0:N2}", std::string("YOU"), "YOU"},
    {"{0:0.00}", std::string("1st"), "1st"},
};

class FormatTemplateCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTemplateCases, PutsTheValueIn) {
  const FormatCase& c = GetParam();
  std::string error;
  const auto text = FormatTemplate(c.tmpl, c.value, &error);
  // Stops the case here when there is no text, since the next line dereferences the optional; the
  // error then explains the failure.
  ASSERT_TRUE(text.has_value()) << error;
  EXPECT_EQ(*text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, FormatTemplateCases, ::testing::ValuesIn(kFormatCases));

struct BadCase {
  const char* tmpl;
  TemplateValue value;
  // A fragment that the message must contain, so the wording around it can change without breaking
  // the case.
  const char* errorMentions;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << "'" << c.tmpl << "'"; }

// One bad item rejects the whole template: "{0} and {2}" gives no text although its first item is
// valid, because 0 is the only index accepted. D and X are refused for 2.5f as they need a whole
// number. The limits are 1000 for a width and 99 for a precision, and a custom format may have up
// to three sections, so the four in "0;1;2;3" fail.
const BadCase kBadCases[] = {
    {"{1}", 1, "{1}"},
    {"{0} and {2}", 1, "{2}"},
    {"{0", 1, "not closed"},
    {"{0:N2", 1, "not closed"},
    {"total}", 1, "closes nothing"},
    {"{}", 1, "no index"},
    {"{x}", 1, "no index"},
    {"{0,}", 1, "without a width"},
    {"{0,5000}", 1, "above 1000"},
    {"{0:D}", 2.5f, "whole number"},
    {"{0:X2}", 2.5f, "whole number"},
    {"{0:Q}", 2, "not a number format"},
    {"{0:F100}", 2, "above 99"},
    {"{0:0'abc}", 2, "unterminated single quote"},
    {"{0:0\\}", 2, "nothing to escape"},
    {"{0:0;1;2;3}", 2, "three sections"},
};

class FormatTemplateErrors : public ::testing::TestWithParam<BadCase> {};

// Needs both an empty result and a message naming the cause, so a template refused for the wrong
// reason fails too.
TEST_P(FormatTemplateErrors, SayWhatIsWrong) {
  const BadCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(FormatTemplate(c.tmpl, c.value, &error).has_value());
  EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Templates, FormatTemplateErrors, ::testing::ValuesIn(kBadCases));

TEST(FormatNumber, ExtremesOfWholeNumbers) {
  // The magnitude 2147483648 does not fit in a signed 32-bit integer, so simply negating the value
  // before grouping its digits would overflow.
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::min(), "N0"), "-2,147,483,648");
  // D12 pads the ten digits with two zeros on the left.
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::max(), "D12"), "002147483647");
  // The lowest value has only its top bit set, hence an 8 followed by seven zeros.
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::min(), "X"), "80000000");
  // An empty format gives the plain digits, without grouping or padding.
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::max(), ""), "2147483647");
}

}  // namespace
