#include "platform/text_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/named_error.h"

namespace rovenna {
namespace {

bool IsSkippedBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `text` without the blanks around it that a number's rules set aside: the
// ones the leading number skips, before the number and after it alike.
std::string_view WithoutBlanksAround(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && IsSkippedBlank(text[b])) ++b;
  while (e > b && IsSkippedBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double ParseDouble(const std::string& number) {
  double value = 0;
  const char* first = number.data();
  const char* last = first + number.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Tiny magnitudes underflow to zero; large ones overflow.
    double approx = std::strtod(number.c_str(), nullptr);
    if (std::isinf(approx)) RaiseError(kErrOverflow);
    return approx;
  }
  if (ec != std::errc() || ptr != last) return 0;
  if (std::isinf(value)) RaiseError(kErrOverflow);
  return value;
}

// Reads [sign] digits [. digits] [E|D [sign] digits] from `text` starting at
// `pos`, skipping blanks when `skip_blanks`; returns the normalised number
// text (empty when no digit was read) and leaves `pos` after it.
std::string ScanNumber(std::string_view text, size_t& pos, bool skip_blanks) {
  auto skip = [&] {
    while (skip_blanks && pos < text.size() && IsSkippedBlank(text[pos])) ++pos;
  };
  std::string out;
  skip();
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') out += '-';
    ++pos;
    skip();
  }
  bool digits = false;
  while (pos < text.size()) {
    if (IsDigit(text[pos])) {
      out += text[pos++];
      digits = true;
    } else if (skip_blanks && IsSkippedBlank(text[pos])) {
      ++pos;
    } else {
      break;
    }
  }
  if (pos < text.size() && text[pos] == '.') {
    size_t save = pos;
    std::string frac = ".";
    ++pos;
    bool frac_digits = false;
    while (pos < text.size()) {
      if (IsDigit(text[pos])) {
        frac += text[pos++];
        frac_digits = true;
      } else if (skip_blanks && IsSkippedBlank(text[pos])) {
        ++pos;
      } else {
        break;
      }
    }
    if (frac_digits) {
      out += frac;
      digits = true;
    } else if (!digits) {
      pos = save;
    }
  }
  if (!digits) return {};
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    size_t save = pos;
    std::string exp = "e";
    ++pos;
    skip();
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      exp += text[pos++];
      skip();
    }
    bool exp_digits = false;
    while (pos < text.size()) {
      if (IsDigit(text[pos])) {
        exp += text[pos++];
        exp_digits = true;
      } else if (skip_blanks && IsSkippedBlank(text[pos])) {
        ++pos;
      } else {
        break;
      }
    }
    if (exp_digits) {
      out += exp;
    } else {
      pos = save;
    }
  }
  return out;
}

// The 15 significant digits of |value| and its decimal exponent:
// |value| = d.dddddddddddddd × 10^exponent.
void SignificantDigits(double value, std::string& digits, int& exponent) {
  // The shortest text that reads back as the value, when it has at most 15
  // digits, is the value rounded to 15 digits (a normal double's spacing is
  // finer than 15 digits can tell apart): no printf needed.
  const double magnitude = std::fabs(value);
  if (magnitude >= std::numeric_limits<double>::min() && std::isfinite(magnitude)) {
    char shortest[40];
    const auto [end, error] =
        std::to_chars(shortest, shortest + sizeof shortest, magnitude, std::chars_format::scientific);
    const std::string_view text(shortest, static_cast<size_t>(end - shortest));
    const size_t e = error == std::errc() ? text.find('e') : std::string_view::npos;
    if (e != std::string_view::npos && (e == 1 ? 1 : e - 1) <= 15) {
      std::string_view power = text.substr(e + 1);
      if (!power.empty() && power.front() == '+') power.remove_prefix(1);
      int power_value = 0;
      if (std::from_chars(power.data(), power.data() + power.size(), power_value).ec == std::errc()) {
        digits.assign(1, text[0]);
        if (e > 2) digits.append(text.substr(2, e - 2));
        digits.resize(15, '0');
        exponent = power_value;
        return;
      }
    }
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string s(buf);
  size_t e = s.find('e');
  digits = s.substr(0, 1) + s.substr(2, e - 2);
  exponent = std::atoi(s.c_str() + e + 1);
}

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t pos = 0;
  std::string number = ScanNumber(text, pos, true);
  if (number.empty() || number == "-") return 0;
  double value = ParseDouble(number);
  return value == 0 ? 0.0 : value;
}

double StrictNumber(std::string_view text, std::string_view kind, std::string_view name) {
  try {
    return StrictNumber(text);
  } catch (const CallError& error) {
    RaiseNamedError(error.number(), NamedValue(kind, name, text));
  }
}

bool IsNumericText(std::string_view text) {
  const std::string_view trimmed = WithoutBlanksAround(text);
  if (trimmed.empty()) return false;
  size_t pos = 0;
  std::string number = ScanNumber(trimmed, pos, false);
  return !number.empty() && pos == trimmed.size();
}

double StrictNumber(std::string_view text) {
  const std::string_view trimmed = WithoutBlanksAround(text);
  size_t pos = 0;
  std::string number = ScanNumber(trimmed, pos, false);
  if (number.empty() || pos != trimmed.size()) RaiseError(kErrTypeMismatch);
  double value = ParseDouble(number);
  return value == 0 ? 0.0 : value;
}

std::string NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  // A whole number of at most 15 digits is written as that integer, as the
  // rule below writes it.
  if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
    char whole[24];
    const auto [end, error] = std::to_chars(whole, whole + sizeof whole, static_cast<int64_t>(value));
    return std::string(whole, end);
  }
  std::string digits;
  int exponent = 0;
  SignificantDigits(value, digits, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  if (exponent >= 15 || exponent < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
    return out;
  }
  if (exponent >= 0) {
    size_t int_len = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      out += digits + std::string(int_len - digits.size(), '0');
    } else {
      out += digits.substr(0, int_len) + "." + digits.substr(int_len);
    }
  } else {
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

double Round15(double value) {
  if (!std::isfinite(value) || value == 0) return value;
  std::string digits;
  int exponent = 0;
  SignificantDigits(value, digits, exponent);
  // Read back with from_chars (ParseDouble): unlike strtod it ignores the C
  // locale, so a host that sets a comma as the decimal point cannot change a
  // figure.
  const std::string text = std::string(value < 0 ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) +
                           "e" + std::to_string(exponent);
  return ParseDouble(text);
}

std::string FormatNumber(double value, std::string_view pattern) {
  bool leading_zero;
  if (pattern == kAmountPattern) {
    leading_zero = true;
  } else if (pattern == kShortAmountPattern) {
    leading_zero = false;
  } else {
    RaiseError(kErrInvalidCall);
  }
  CheckFinite(value);
  // Work on the 15-digit decimal form, so that 2.675 rounds like the text it
  // prints as, then round half away from zero at the second decimal.
  std::string integer_part = "0";
  std::string cents = "00";
  bool negative = value < 0;
  if (value != 0) {
    std::string digits;
    int exponent = 0;
    SignificantDigits(value, digits, exponent);
    // Scaled integer of hundredths, as a decimal string, plus the next digit.
    // value = 0.digits × 10^(exponent+1); hundredths = digits shifted by exponent+3.
    int shift = exponent + 3;  // number of digits that form the hundredths integer
    std::string hundredths;
    int next_digit = 0;
    if (shift <= 0) {
      hundredths = "0";
      next_digit = (shift == 0) ? digits[0] - '0' : 0;
    } else if (static_cast<size_t>(shift) >= digits.size()) {
      hundredths = digits + std::string(static_cast<size_t>(shift) - digits.size(), '0');
    } else {
      hundredths = digits.substr(0, static_cast<size_t>(shift));
      next_digit = digits[static_cast<size_t>(shift)] - '0';
    }
    if (next_digit >= 5) {
      // Add one to the decimal string.
      int i = static_cast<int>(hundredths.size()) - 1;
      while (i >= 0) {
        auto idx = static_cast<size_t>(i);
        if (hundredths[idx] == '9') {
          hundredths[idx] = '0';
          --i;
        } else {
          ++hundredths[idx];
          break;
        }
      }
      if (i < 0) hundredths.insert(hundredths.begin(), '1');
    }
    while (hundredths.size() < 3) hundredths.insert(hundredths.begin(), '0');
    integer_part = hundredths.substr(0, hundredths.size() - 2);
    cents = hundredths.substr(hundredths.size() - 2);
    size_t nz = integer_part.find_first_not_of('0');
    integer_part = nz == std::string::npos ? "0" : integer_part.substr(nz);
  }
  bool is_zero = integer_part == "0" && cents == "00";
  std::string out = (negative && !is_zero) ? "-" : "";
  if (integer_part != "0" || leading_zero) out += integer_part;
  out += "." + cents;
  return out;
}

double RoundHalfEven(double value, int decimals) {
  if (decimals < 0 || decimals > 15) RaiseError(kErrInvalidCall);
  CheckFinite(value);
  const double scale = std::pow(10.0, decimals);
  const double scaled = Round15(CheckFinite(Round15(value) * scale));
  // From 2^52 on a double holds no fraction: nothing is left to round.
  if (std::fabs(scaled) >= 4503599627370496.0) return value;
  // The default mode rounds halves to even; adding 0 turns -0 into 0.
  return std::nearbyint(scaled) / scale + 0.0;
}

int16_t ToInt16(double value, std::string_view what) {
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (std::isnan(value) || rounded < kMinInt16 || rounded > kMaxInt16) {
    if (what.empty()) RaiseError(kErrOverflow);
    RaiseNamedError(kErrOverflow, what);
  }
  return static_cast<int16_t>(rounded);
}

int16_t ToInt16(double value, std::string_view kind, std::string_view name, std::string_view text) {
  return ToInt16(value, NamedValue(kind, name, text));
}

int16_t FigureInt16(double value, std::string_view figure) {
  try {
    return ToInt16(value);
  } catch (const CallError& error) {
    RaiseNamedError(error.number(), std::string(figure) + " = " + NumberText(value) + " (a 16-bit integer holds " +
                                        std::to_string(kMinInt16) + " to " + std::to_string(kMaxInt16) + ")");
  }
}

namespace {

// The count as a 16-bit integer. The counter reaches `count` + `past`; when
// ToInt16 refuses that, a DataFault names the count and the highest `count`
// the counter can take.
int16_t CountedInInt16(size_t count, size_t past, std::string_view counted, std::string_view limit) {
  try {
    ToInt16(static_cast<double>(count) + static_cast<double>(past));
  } catch (const CallError& error) {
    RaiseNamedDataFault(error.number(), std::to_string(count) + " " + std::string(counted) + " (" +
                                            std::string(limit) + std::to_string(static_cast<size_t>(kMaxInt16) - past) + ")");
  }
  return static_cast<int16_t>(count);
}

}  // namespace

int16_t CountInt16(size_t count, std::string_view counted) {
  return CountedInInt16(count, 0, counted, "a 16-bit count holds at most ");
}

int16_t WalkInt16(size_t count, std::string_view counted) {
  return CountedInInt16(count, 1, counted, "a 16-bit position walks at most ");
}

double CheckFinite(double value) {
  if (!std::isfinite(value)) RaiseError(kErrOverflow);
  return value;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

std::string_view TrimmedView(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

}  // namespace rovenna
