/*
 * Pins down the number rules of the text layer: reading a number from the start of a text or from
 * a whole text, writing a double at 15 significant digits or to a two-decimal amount pattern, and
 * rounding half to even into 16 bits or to a count of decimals. Failures are checked as CallError
 * with the expected error number.
 */
#include "platform/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rovenna/error.h"

namespace rovenna {
namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfATextAndIgnoresTheRest) {
  struct Case {
    const char* text;
    double expected;
  };
  // Blanks between digits are skipped, so "1 2 3" gives 123 and "- 7" gives -7. An exponent
  // without digits is dropped, so "1e" gives 1. D works as an exponent marker like E, so "1D2"
  // gives 100. Text with no number gives 0.
  const Case cases[] = {
      {"300¥", 300},   {"2号", 2},     {".50", 0.5},   {"1E+15", 1e15},   {"  12.5 元", 12.5},
      {"-3", -3},      {"+4", 4},      {"", 0},        {"abc", 0},        {"1 2 3", 123},
      {"1.2.3", 1.2},  {"1e", 1},      {"2.5E-3x", 0.0025}, {"-", 0},     {".", 0},
      {"- 7", -7},     {"0012", 12},   {"1D2", 100},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
}

TEST(StrictNumber, AcceptsOnlyWholeNumbersAndFailsWithATypeMismatch) {
  EXPECT_DOUBLE_EQ(StrictNumber(" 12.5 "), 12.5);
  EXPECT_DOUBLE_EQ(StrictNumber("-1E-05"), -1e-5);
  EXPECT_DOUBLE_EQ(StrictNumber(".5"), 0.5);
  // The blanks around a number are those the leading number skips, set
  // aside before the number and after it alike.
  for (const char* blanks : {"\t5", "5\t", "\n5", "5\n", "\r\n5\r\n", " \t5 \n"}) {
    EXPECT_DOUBLE_EQ(StrictNumber(blanks), 5) << blanks;
    EXPECT_DOUBLE_EQ(LeadingNumber(blanks), 5) << blanks;
    EXPECT_TRUE(IsNumericText(blanks)) << blanks;
  }
  // Any character left over fails. That includes a vertical tab, which is not among the skipped
  // blanks. Empty or blank-only text fails instead of giving 0.
  for (const char* bad : {"", " ", "\n", "12a", "300¥", "1 2", "1\n2", "abc", "1e", "5\v"}) {
    try {
      StrictNumber(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrTypeMismatch) << bad;
    }
  }
}

TEST(NumberText, WritesTheShortestFormWithFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  // Plain form reaches down to 0.0001 and up to 15 integer digits. 1e15 and 0.00001 switch to
  // exponent form with a signed two-digit exponent, and 2^53 rounds to 9.00719925474099E+15.
  const Case cases[] = {
      {0, "0"},
      {30, "30"},
      {12.5, "12.5"},
      {-0.5, "-0.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {1e15, "1E+15"},
      {123456789012345, "123456789012345"},
      {-123456789012345, "-123456789012345"},
      {999999999999999, "999999999999999"},
      {-42, "-42"},
      {9007199254740992, "9.00719925474099E+15"},
      {1234567890123456, "1.23456789012346E+15"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-2.5e-7, "-2.5E-07"},
      {1.5e300, "1.5E+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

TEST(NumberText, RoundTripsThroughTheLeadingNumberAtFifteenDigits) {
  // A third kept to 15 digits, times 3, is no longer 1.
  EXPECT_EQ(NumberText(Round15(1.0 / 3) * 3), "0.999999999999999");
  // Writing a third as text and reading it back loses the same digits as Round15 does.
  EXPECT_EQ(NumberText(LeadingNumber(NumberText(1.0 / 3)) * 3), "0.999999999999999");
  EXPECT_DOUBLE_EQ(Round15(0.1 + 0.2), 0.3);
}

TEST(FormatNumber, WritesTwoDecimalsWithAndWithoutALeadingZero) {
  struct Case {
    double value;
    std::string_view pattern;
    const char* expected;
  };
  // Halves are judged on the decimal form and round up: 2.675, held just under that in binary,
  // still gives 2.68. The short pattern drops the zero before the point.
  const Case cases[] = {
      {0.5, kShortAmountPattern, ".50"},  {0.5, kAmountPattern, "0.50"},
      {0, kShortAmountPattern, ".00"},    {0, kAmountPattern, "0.00"},
      {12.345, kAmountPattern, "12.35"},  {2.675, kAmountPattern, "2.68"},
      {90, kAmountPattern, "90.00"},      {50.0 / 60, kAmountPattern, "0.83"},
      {-0.5, kShortAmountPattern, "-.50"}, {-12.344, kAmountPattern, "-12.34"},
      {0.004, kAmountPattern, "0.00"},    {0.005, kAmountPattern, "0.01"},
      {999.995, kAmountPattern, "1000.00"}, {1234567.891, kShortAmountPattern, "1234567.89"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value;
  EXPECT_THROW(FormatNumber(1, "0.000"), CallError);
}

TEST(ToInt16, RoundsHalvesToEvenAndOverflowsPastTheRange) {
  EXPECT_EQ(ToInt16(2.5), 2);
  EXPECT_EQ(ToInt16(3.5), 4);
  EXPECT_EQ(ToInt16(-2.5), -2);
  EXPECT_EQ(ToInt16(32767), 32767);
  EXPECT_EQ(ToInt16(-32768), -32768);
  // The range is checked after rounding: 32767.5 rounds to the even 32768 and so overflows.
  for (double bad : {32767.5, 32768.0, -32769.0, static_cast<double>(NAN)}) {
    try {
      ToInt16(bad);
      ADD_FAILURE() << bad;
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrOverflow);
    }
  }
}

TEST(RoundHalfEven, RoundsTheDecimalFormHalvesToEven) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  // 0.00125 at four decimals goes down to the even 0.0012, while 0.00135 goes up to 0.0014.
  // Sixteen decimals throws.
  const Case cases[] = {
      {0.00125, 4, 0.0012}, {0.00135, 4, 0.0014}, {0.00145, 4, 0.0014}, {2.5, 0, 2},
      {3.5, 0, 4},          {-2.5, 0, -2},        {0.5, 4, 0.5},        {1.23456, 4, 1.2346},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value;
  EXPECT_THROW(RoundHalfEven(1, 16), CallError);
}

}  // namespace
}  // namespace rovenna
