// How the platform reads numbers out of texts and writes numbers as texts.
// Every such rule of the component lives here, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rovenna {

// The leading number of a text: blanks, tabs and line feeds are skipped, then
// an optional sign, digits with an optional "." and an optional exponent are
// read up to the first character that cannot continue the number. Empty or
// non-numeric text gives 0 ("300¥" is 300, "2号" is 2, ".50" is 0.5).
double LeadingNumber(std::string_view text);

// The strict conversion of a text to a number: the whole text (blanks around
// it aside: the spaces, tabs, line feeds and carriage returns that the leading
// number skips, before the number and after it alike) must be a number. Empty
// or non-numeric text fails the call with a type mismatch.
double StrictNumber(std::string_view text);

// StrictNumber of a text held under `name` (a "parameter", "column" or
// "figure" by `kind`, a key when `kind` is empty): a failure keeps its number
// and says what held which text: `Type mismatch: parameter "运算顺序" = "x"`,
// `Overflow: column "基价" = "1e999"`.
double StrictNumber(std::string_view text, std::string_view kind, std::string_view name);

// Whether StrictNumber would accept the text.
bool IsNumericText(std::string_view text);

// The shortest decimal text of a number with at most 15 significant digits,
// "." as the point, exponent form for large and small magnitudes (1E+15,
// 1E-05).
std::string NumberText(double value);

// A number rounded to the 15 significant digits its text keeps.
double Round15(double value);

// The two fixed patterns of amounts.
inline constexpr std::string_view kAmountPattern = "#########0.00";      // "0.50"
inline constexpr std::string_view kShortAmountPattern = "######.00";     // ".50"

// Formats a number with one of the fixed patterns above: two decimals, halves
// away from zero, no thousands separators. Another pattern fails the call.
std::string FormatNumber(double value, std::string_view pattern);

// A number rounded to `decimals` decimal places (0 to 15), a half going to
// the even digit; the number is taken in its 15-digit decimal form, so
// 0.00015 rounds like the text it prints as (to 0.0002 at 4 places).
double RoundHalfEven(double value, int decimals);

// The range of a 16-bit integer: the platform's 16-bit conversions, and the
// counters held in 16 bits, fail with an overflow past it. Every such check
// goes through ToInt16 below.
inline constexpr int kMinInt16 = -32768;
inline constexpr int kMaxInt16 = 32767;

// Conversion to a 16-bit integer, halves to even; beyond kMinInt16..kMaxInt16
// (or not a number) the call fails with an overflow. `what`, when given, says
// what overflowed: "Overflow: " followed by it.
int16_t ToInt16(double value, std::string_view what = {});

// ToInt16 of a number read from `text` held under `name` (as for
// StrictNumber above): an overflow names it, `Overflow: "计费类型" = "40000"`.
int16_t ToInt16(double value, std::string_view kind, std::string_view name, std::string_view text);

// ToInt16 of a figure the component works out: an overflow names it, its
// value and the range, `Overflow: break-even minutes = 40000 (a 16-bit
// integer holds -32768 to 32767)`.
int16_t FigureInt16(double value, std::string_view figure);

// A count held in a 16-bit integer (rows read, pieces, windows, tags): past
// kMaxInt16 the call fails with an overflow that names the count, what was
// counted and the limit, `Overflow: 33000 charge segments of 买单号 "M1"
// (a 16-bit count holds at most 32767)`. The failure is a DataFault: the data
// holds more than the component can count, which no guard takes for
// "nothing found".
int16_t CountInt16(size_t count, std::string_view counted);

// The same for `count` items walked with a 16-bit position, which steps one
// past the last: 32767 items or more overflow it, `Overflow: 32767 rows of
// "消费计费明细表" (a 16-bit position walks at most 32766)`.
int16_t WalkInt16(size_t count, std::string_view counted);

// Checks that an arithmetic result is a finite double; overflow otherwise.
double CheckFinite(double value);

// Whether two names are the same when ASCII letters are compared without
// case (other bytes exactly): how member names and ProgIDs are matched.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// ASCII upper case (other characters unchanged).
std::string UpperCase(std::string_view text);

// Removes leading and trailing blanks.
std::string Trim(std::string_view text);
// The same part of `text`, without a copy.
std::string_view TrimmedView(std::string_view text);

}  // namespace rovenna
