/*
 * Holds moments as a signed count of seconds from 1899-12-30 00:00:00, with civil dates converted
 * to and from day counts by era arithmetic. Texts are parsed as a date, a time, or both (hour 24
 * meaning the next day's midnight) and written back in the fixed patterns. Fast paths avoid a full
 * parse for texts already in "yyyy-mm-dd hh:mm:ss" form. Readers for host and stored values tell
 * an empty text, a time without a date and a bad text apart, raising named DataFaults.
 * WrittenPoint keeps either a moment with its separator or a raw text, and compares points by the
 * text they write.
 */
#include "platform/moment.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "rovenna/host.h"

namespace rovenna {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian), the year
// already counted from March, in the integer type `Int`.
template <typename Int>
constexpr int64_t DaysFromMarchYear(Int y, Int m, Int d) {
  Int era = y / 400;
  // Signed years must round down, not toward zero: y = -1 gives (-1 - 399) / 400 = -1, so the year
  // of the era stays 0..399.
  if constexpr (std::is_signed_v<Int>) era = (y >= 0 ? y : y - 399) / 400;
  const Int yoe = y - era * 400;
  // Months count from March, which puts the leap day last. March 1 gives day 0 of the year;
  // January 1 gives (153 × 10 + 2) / 5 = 306.
  const Int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const Int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Days from 1970-01-01 of a civil date. Years from 1 on take unsigned
// arithmetic, whose divisions by constants are cheap.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February belong to the previous March-based year: 2000-02-29 is counted in year
  // 1999.
  y -= m <= 2;
  // Only in-range fields take the unsigned path; anything else, negative years included, uses
  // signed arithmetic.
  if (y >= 0 && y <= 0xFFFF && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
    return DaysFromMarchYear<uint32_t>(static_cast<uint32_t>(y), static_cast<uint32_t>(m), static_cast<uint32_t>(d));
  }
  return DaysFromMarchYear<int64_t>(y, m, d);
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Floor division by the length of a 400-year era, so days before the shift's zero still give a
  // day of the era from 0 upward.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0 to 9 are March to December; 10 and 11 are January and February. Those two move back into
  // the next civil year on the following line.
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// Evaluated at compile time. Every Moment counts from this day, so Moment{0} is 1899-12-30
// 00:00:00.
constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Rounds toward minus infinity: FloorDiv(-1, 86400) is -1, not 0, so a second before midnight
  // lies on the previous day.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12; every caller checks the month before the day, so the table index stays in
  // range.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads 1 to `max_digits` digits at `pos`.
bool ReadNumber(std::string_view s, size_t& pos, size_t max_digits, int& out) {
  size_t start = pos;
  int value = 0;
  // Stops after `max_digits` digits and leaves any further digits for the caller to reject. `out`
  // is left untouched when no digit is read.
  while (pos < s.size() && pos - start < max_digits && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  out = value;
  return true;
}

// Parses "h:mm[:ss[.fff]]" occupying the whole of `s`.
bool ParseTime(std::string_view s, int& hour, int& minute, int& second) {
  // Seconds default to 0, and fraction digits are read and dropped: "9:05:07.25" gives 9, 5, 7.
  size_t pos = 0;
  second = 0;
  if (!ReadNumber(s, pos, 2, hour)) return false;
  if (pos >= s.size() || s[pos] != ':') return false;
  ++pos;
  if (!ReadNumber(s, pos, 2, minute)) return false;
  if (pos < s.size()) {
    if (s[pos] != ':') return false;
    ++pos;
    if (!ReadNumber(s, pos, 2, second)) return false;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      size_t start = pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
      // A dot must be followed by at least one digit: "9:05:07." fails.
      if (pos == start) return false;
    }
  }
  if (pos != s.size()) return false;
  return hour <= 23 && minute <= 59 && second <= 59;
}

// Parses "yyyy-m-d" or "yyyy/m/d" occupying the whole of `s`.
bool ParseDate(std::string_view s, int& year, int& month, int& day) {
  size_t pos = 0;
  // The year must be exactly four digits; "99-1-1" fails because reading stops at position 2.
  if (!ReadNumber(s, pos, 4, year) || pos != 4) return false;
  if (pos >= s.size() || (s[pos] != '-' && s[pos] != '/')) return false;
  char sep = s[pos++];
  if (!ReadNumber(s, pos, 2, month)) return false;
  // The second separator must match the first: "2024-1/5" fails.
  if (pos >= s.size() || s[pos] != sep) return false;
  ++pos;
  if (!ReadNumber(s, pos, 2, day)) return false;
  if (pos != s.size()) return false;
  // Years 0000 to 0099 are rejected. The day is checked against the month's length with leap years
  // counted, so "2023-2-29" fails.
  return year >= 100 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Appends `value` with at least `width` characters, zeros after the sign
// ("%0<width>d": 7 with width 2 is "07", -5 with width 4 is "-005").
void AppendPadded(std::string& out, int value, int width) {
  char digits[16];
  // For -5 with width 4, to_chars gives "-5": the sign goes out first, the width drops to 3, and
  // "005" follows.
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  std::string_view text(digits, static_cast<size_t>(end - digits));
  if (value < 0) {
    out += '-';
    text.remove_prefix(1);
    --width;
  }
  for (int i = static_cast<int>(text.size()); i < width; ++i) out += '0';
  out += text;
}

}  // namespace

Moment MakeMoment(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before DaysInMonth is called, and `||` stops early, so a bad month never
  // indexes the table. Any field out of range raises kErrInvalidCall.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    RaiseError(kErrInvalidCall);
  }
  int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  // For example 1900-01-01 00:00:00 lies 2 days after the epoch day, giving 2 × kDaySeconds.
  return Moment{days * kDaySeconds + hour * 3600 + minute * 60 + second};
}

std::optional<Moment> ParseMoment(std::string_view text) {
  std::string_view v = TrimmedView(text);
  if (v.empty()) return std::nullopt;
  // A time alone lies on 1899-12-30, and a date alone at midnight.
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  // Without a blank, a text holding ':' is read as a time and any other text as a date. With one,
  // the text is split at the first blank and spaces before the time are skipped.
  size_t blank = v.find(' ');
  if (blank == std::string_view::npos) {
    if (v.find(':') != std::string_view::npos) {
      if (!ParseTime(v, hour, minute, second)) return std::nullopt;
    } else if (!ParseDate(v, year, month, day)) {
      return std::nullopt;
    }
  } else {
    std::string_view date = v.substr(0, blank);
    std::string_view rest = v.substr(blank);
    size_t first = rest.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    rest = rest.substr(first);
    if (!ParseDate(date, year, month, day) || !ParseTime(rest, hour, minute, second)) return std::nullopt;
  }
  // The parsers already checked every range this call tests, so it does not raise here.
  return MakeMoment(year, month, day, hour, minute, second);
}

Moment ToMoment(std::string_view text) {
  auto m = ParseMoment(text);
  if (!m) RaiseError(kErrTypeMismatch);
  return *m;
}

Moment ToMoment(std::string_view text, std::string_view name) {
  auto m = ParseMoment(text);
  // Unlike the unnamed form, the message names the value and shows its text.
  if (!m) RaiseNamedError(kErrTypeMismatch, NamedValue(name, text) + " is not a moment");
  return *m;
}

bool IsMoment(std::string_view text) { return ParseMoment(text).has_value(); }

std::optional<Moment> ParseMoment24(std::string_view text) {
  const std::string_view v = TrimmedView(text);
  const size_t blank = v.find(' ');
  if (blank != std::string_view::npos) {
    const size_t time_at = v.find_first_not_of(' ', blank);
    // Only a time after a date may say hour 24; "24:00" alone goes to ParseMoment and fails there,
    // since hours stop at 23.
    if (time_at != std::string_view::npos && v.substr(time_at, 3) == "24:") {
      // The hour 24 of a day is the hour 00 of the next.
      int year, month, day, hour, minute, second;
      if (!ParseDate(v.substr(0, blank), year, month, day)) return std::nullopt;
      // "24" is replaced by "00" and the rest kept, so "2024-03-01 24:30" becomes 2024-03-01 00:30
      // plus one day, that is 2024-03-02 00:30.
      if (!ParseTime(std::string("00") + std::string(v.substr(time_at + 2)), hour, minute, second)) {
        return std::nullopt;
      }
      return AddDays(MakeMoment(year, month, day, hour, minute, second), 1);
    }
  }
  return ParseMoment(v);
}

namespace {

// How a text reads as the moment of a stay or a range.
enum class DatedReading { kEmpty, kMoment, kTimeOfDay, kNoMoment };

DatedReading ReadDated(std::string_view text, Moment& moment) {
  // Only a text with no characters is empty. "   " trims to nothing, fails ParseMoment24 and reads
  // as kNoMoment.
  if (text.empty()) return DatedReading::kEmpty;
  const std::string_view v = TrimmedView(text);
  // A time without a date is tried on a placeholder date only to tell "9:30" (kTimeOfDay) from
  // "9:75" (kNoMoment); `moment` is left unset either way.
  if (!v.empty() && v.find(' ') == std::string_view::npos && v.find(':') != std::string_view::npos) {
    // A time of day alone would lie on 1899-12-30.
    return ParseMoment24(std::string("2000-01-01 ") + std::string(v)) ? DatedReading::kTimeOfDay
                                                                       : DatedReading::kNoMoment;
  }
  const std::optional<Moment> read = ParseMoment24(v);
  if (!read) return DatedReading::kNoMoment;
  moment = *read;
  return DatedReading::kMoment;
}

// What is wrong with a text that gives no moment of a stay.
std::string_view DatedFault(DatedReading reading) {
  return reading == DatedReading::kTimeOfDay ? " is a time of day without a date" : " is not a moment";
}

}  // namespace

std::optional<Moment> ReadHostMoment(std::string_view name, std::string_view text) {
  Moment moment;
  const DatedReading reading = ReadDated(text, moment);
  if (reading == DatedReading::kEmpty) return std::nullopt;
  // A time of day and a bad text both raise a data fault; only the wording differs, as DatedFault
  // gives it.
  if (reading != DatedReading::kMoment) {
    RaiseNamedDataFault(kErrTypeMismatch, NamedValue(name, text) + std::string(DatedFault(reading)));
  }
  return moment;
}

Moment RequireHostMoment(std::string_view name, std::string_view text) {
  const std::optional<Moment> moment = ReadHostMoment(name, text);
  // An empty text is acceptable to ReadHostMoment but not here; it raises "is not a moment".
  if (!moment) RaiseNamedDataFault(kErrTypeMismatch, NamedValue(name, text) + " is not a moment");
  return *moment;
}

std::string HostMomentText(std::string_view name, std::string_view text, std::string_view pattern) {
  const std::optional<Moment> moment = ReadHostMoment(name, text);
  return moment ? FormatMoment(*moment, pattern) : std::string();
}

namespace {

[[noreturn]] void RaiseStoredMomentError(std::string_view column, std::string_view text, std::string_view batch_code,
                                         DatedReading reading) {
  // The stored value is named as its column inside the row picked by the batch code.
  RaiseNamedDataFault(kErrTypeMismatch, NamedColumnIn(column, text, "批次号", batch_code) +
                                        std::string(DatedFault(reading)));
}

}  // namespace

std::optional<Moment> ReadStoredMoment(std::string_view column, std::string_view text, std::string_view batch_code) {
  Moment moment;
  const DatedReading reading = ReadDated(text, moment);
  if (reading == DatedReading::kEmpty) return std::nullopt;
  if (reading != DatedReading::kMoment) RaiseStoredMomentError(column, text, batch_code, reading);
  return moment;
}

Moment RequireStoredMoment(std::string_view column, std::string_view text, std::string_view batch_code) {
  const std::optional<Moment> moment = ReadStoredMoment(column, text, batch_code);
  if (!moment) RaiseStoredMomentError(column, text, batch_code, DatedReading::kNoMoment);
  return *moment;
}

// Never raises: an empty text, a time alone and a bad text all give nullopt.
std::optional<Moment> StoredMomentOf(std::string_view text) {
  Moment moment;
  if (ReadDated(text, moment) != DatedReading::kMoment) return std::nullopt;
  return moment;
}

std::string StoredMomentText(std::string_view column, std::string_view text, std::string_view batch_code,
                             std::string_view pattern) {
  const std::optional<Moment> moment = ReadStoredMoment(column, text, batch_code);
  return moment ? FormatMoment(*moment, pattern) : std::string();
}

std::string FormatMoment(const Moment& moment, std::string_view pattern) {
  // Flooring keeps `secs` within one day: Moment{-1} gives day -1 with kDaySeconds - 1 seconds,
  // written 1899-12-29 23:59:59.
  int64_t days = FloorDiv(moment.seconds, kDaySeconds);
  int64_t secs = moment.seconds - days * kDaySeconds;
  int year, month, day;
  CivilFromDays(days + kEpochDays, year, month, day);
  const bool date = pattern == kMomentPattern || pattern == kSlashMomentPattern || pattern == kDatePattern;
  const bool time = pattern == kMomentPattern || pattern == kSlashMomentPattern || pattern == kTimePattern;
  // Only the three date-and-time patterns and kTimePattern are known; any other pattern raises
  // kErrInvalidCall.
  if (!date && !time) RaiseError(kErrInvalidCall);
  const char separator = pattern == kSlashMomentPattern ? '/' : '-';
  // Every field but the year has two digits; a year of four digits (all but
  // moments far out of any venue's range) is written alike.
  auto digit = [](int value) { return static_cast<char>('0' + value); };
  std::string out;
  out.reserve(pattern.size() + 4);
  if (date) {
    if (year >= 0 && year <= 9999) {
      const char digits[4] = {digit(year / 1000), digit(year / 100 % 10), digit(year / 10 % 10), digit(year % 10)};
      out.append(digits, 4);
    } else {
      // A year outside 0 to 9999 is written by AppendPadded: -5 becomes "-005" and 12345 stays
      // "12345".
      AppendPadded(out, year, 4);
    }
    const char rest[6] = {separator, digit(month / 10), digit(month % 10), separator, digit(day / 10), digit(day % 10)};
    out.append(rest, 6);
  }
  if (date && time) out += ' ';
  if (time) {
    char clock[kTimeTextSize];
    WriteTimeOfDay(secs, clock);
    // WriteTimeOfDay writes no terminator, so exactly sizeof clock characters are appended.
    out.append(clock, sizeof clock);
  }
  return out;
}

// `second` must lie in [0, one day), as FormatMoment's flooring gives; then each field has two
// digits, and 3723 writes "01:02:03".
void WriteTimeOfDay(int64_t second, char (&out)[kTimeTextSize]) {
  auto digit = [](int64_t value) { return static_cast<char>('0' + value); };
  const int64_t hour = second / 3600;
  const int64_t minute = second / 60 % 60;
  const int64_t rest = second % 60;
  const char clock[kTimeTextSize] = {digit(hour / 10),   digit(hour % 10), ':', digit(minute / 10),
                                     digit(minute % 10), ':',              digit(rest / 10), digit(rest % 10)};
  std::copy(std::begin(clock), std::end(clock), out);
}

namespace {

// The two digits at `at` as a number; a place that holds no digit sets `bad`.
unsigned TwoDigitsAt(std::string_view text, size_t at, unsigned& bad) {
  // In unsigned arithmetic a character below '0' wraps to a large number, so the single test `> 9`
  // catches both sides. The caller must have checked the length so that `at + 1` is in range.
  const unsigned tens = static_cast<unsigned char>(text[at]) - unsigned{'0'};
  const unsigned ones = static_cast<unsigned char>(text[at + 1]) - unsigned{'0'};
  bad |= static_cast<unsigned>(tens > 9) | static_cast<unsigned>(ones > 9);
  return tens * 10 + ones;
}

}  // namespace

std::optional<Moment> ReadWrittenMoment(std::string_view text) {
  // The separator and digit positions below assume the length of "yyyy-mm-dd hh:mm:ss".
  if (text.size() != kMomentPattern.size()) return std::nullopt;
  const char separator = text[4];
  if ((separator != '-' && separator != '/') || text[7] != separator || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  // Every other place holds a digit: one that does not sets `bad`.
  unsigned bad = 0;
  // Each pair ORs into `bad`, so one test after all six fields rejects any non-digit.
  auto pair_at = [text, &bad](size_t at) { return TwoDigitsAt(text, at, bad); };
  // The rules of ParseDate and ParseTime for these digits.
  const unsigned year = pair_at(0) * 100 + pair_at(2);
  const unsigned month = pair_at(5);
  const unsigned day = pair_at(8);
  const unsigned hour = pair_at(11);
  const unsigned minute = pair_at(14);
  const unsigned second = pair_at(17);
  if (bad != 0 || year < 100 || month < 1 || month > 12 || day < 1 ||
      day > static_cast<unsigned>(DaysInMonth(static_cast<int>(year), static_cast<int>(month))) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  // The same arithmetic as MakeMoment, but a bad field gives nullopt instead of raising.
  return Moment{(DaysFromCivil(year, month, day) - kEpochDays) * kDaySeconds + hour * 3600 + minute * 60 + second};
}

namespace {

// Whether `text` is written exactly "yyyy-mm-dd hh:mm:ss", digits where the
// form has letters.
bool HasCanonicalShape(std::string_view text) {
  // Only dashes and a blank match, so a slashed moment takes the parsing path.
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

// Whether a text of the canonical shape names a moment, by the rules of
// ParseDate and ParseTime.
bool IsCanonicalMoment(std::string_view text) { return ReadWrittenMoment(text).has_value(); }

// Whether `text` is a time of day written "hh:mm:ss" (hours 00 to 23): what
// FormatMoment writes for it with kTimePattern.
bool IsWrittenTime(std::string_view text) {
  if (text.size() != kTimeTextSize || text[2] != ':' || text[5] != ':') return false;
  unsigned bad = 0;
  const unsigned hour = TwoDigitsAt(text, 0, bad);
  const unsigned minute = TwoDigitsAt(text, 3, bad);
  const unsigned second = TwoDigitsAt(text, 6, bad);
  return bad == 0 && hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

std::string FormatMoment(std::string_view text, std::string_view pattern) {
  // A moment already written "yyyy-mm-dd hh:mm:ss" is its own moment text,
  // and its date and its time are the two parts of it: no need to work the
  // moment out. A text of that shape that is no moment stays itself.
  if (HasCanonicalShape(text) && (pattern == kMomentPattern || pattern == kDatePattern || pattern == kTimePattern)) {
    // Under kMomentPattern such a text is returned unchecked, even "2023-02-30 00:00:00". For the
    // date or time pattern a valid one is cut: "2024-03-01 08:00:00" gives "2024-03-01" or
    // "08:00:00", and an invalid one stays whole.
    if (pattern == kMomentPattern || !IsCanonicalMoment(text)) return std::string(text);
    return std::string(pattern == kDatePattern ? text.substr(0, 10) : text.substr(11));
  }
  if (pattern == kTimePattern && IsWrittenTime(text)) return std::string(text);
  auto m = ParseMoment(text);
  // A text that does not parse is returned as it is, not raised on. kSlashMomentPattern always
  // takes this parse.
  if (!m) return std::string(text);
  return FormatMoment(*m, pattern);
}

std::string MomentText(std::string_view text) { return FormatMoment(text, kMomentPattern); }

WrittenPoint WrittenPoint::AsWritten(std::string_view text) {
  WrittenPoint point;
  // The reading is strict, so only full "yyyy-mm-dd hh:mm:ss" texts with dashes or slashes become
  // moments and keep their separator. Any other non-empty text is kept as a shared string; an
  // empty text keeps nothing, and Text() gives "".
  point.moment_ = ReadWrittenMoment(text);
  if (point.moment_) {
    point.slashes_ = text[4] == '/';
  } else if (!text.empty()) {
    point.text_ = std::make_shared<const std::string>(text);
  }
  return point;
}

WrittenPoint WrittenPoint::Of(std::string_view text) {
  // A moment written with dashes is its own MomentText, one written with
  // slashes reads as that moment and is written with dashes.
  if (const std::optional<Moment> moment = ReadWrittenMoment(text)) return Dashed(*moment);
  // "2024-3-1" is rewritten by MomentText to "2024-03-01 00:00:00" and then read as a moment. A
  // text that is no moment comes back unchanged and is kept as text.
  return AsWritten(MomentText(text));
}

WrittenPoint WrittenPoint::Slashed(const Moment& moment) {
  WrittenPoint point;
  point.moment_ = moment;
  point.slashes_ = true;
  return point;
}

WrittenPoint WrittenPoint::Dashed(const Moment& moment) {
  WrittenPoint point;
  point.moment_ = moment;
  return point;
}

std::string WrittenPoint::Text() const {
  if (!moment_) return text_ ? *text_ : std::string();
  return FormatMoment(*moment_, slashes_ ? kSlashMomentPattern : kMomentPattern);
}

std::strong_ordering WrittenPoint::CompareTexts(const WrittenPoint& a, const WrittenPoint& b) {
  // A slashed and a dashed point of the same moment differ here, since '/' sorts after '-'.
  return a.Text() <=> b.Text();  // byte order, as the texts compare
}

std::string DefaultMomentText(const Moment& moment) {
  // Midnight is written as the date alone, and any other second as date and time.
  return FormatMoment(moment, SecondsOfDay(moment) == 0 ? kDatePattern : kMomentPattern);
}

int64_t MinutesBetween(const Moment& from, const Moment& to) {
  // Each end is floored to its minute before subtracting, so 08:00:59 to 08:01:00 counts 1 minute,
  // although only a second apart.
  return FloorDiv(to.seconds, 60) - FloorDiv(from.seconds, 60);
}

int64_t MinutesBetween(std::string_view from, std::string_view to) {
  // Either text failing to parse raises kErrTypeMismatch.
  return MinutesBetween(ToMoment(from), ToMoment(to));
}

int64_t SecondsBetween(const Moment& from, const Moment& to) { return to.seconds - from.seconds; }

Moment AddSeconds(const Moment& moment, int64_t seconds) { return Moment{moment.seconds + seconds}; }
Moment AddMinutes(const Moment& moment, int64_t minutes) { return Moment{moment.seconds + minutes * 60}; }
Moment AddDays(const Moment& moment, int64_t days) { return Moment{moment.seconds + days * kDaySeconds}; }

Moment AddFractionalMinutes(const Moment& moment, double minutes) {
  // Rounded to whole seconds: 1.5 minutes is 90 s and 0.01 minutes (0.6 s) is 1 s. A non-finite
  // result or one beyond 1e11 s raises kErrOverflow before the integer cast.
  const double seconds = std::round(minutes * 60);
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) RaiseError(kErrOverflow);
  return AddSeconds(moment, static_cast<int64_t>(seconds));
}

Moment DateOf(const Moment& moment) {
  // Flooring takes a moment before the epoch to the start of its own earlier day, not forward to
  // the epoch.
  return Moment{FloorDiv(moment.seconds, kDaySeconds) * kDaySeconds};
}

int64_t SecondsOfDay(const Moment& moment) { return moment.seconds - DateOf(moment).seconds; }

int WeekdayNumber(const Moment& moment) {
  // 1899-12-30 was a Saturday (7).
  int64_t days = FloorDiv(moment.seconds, kDaySeconds);
  // C++ `%` keeps the sign, hence the +7. Day -1 gives -1 % 7 = -1, then 6, Friday; day 0 gives 7,
  // Saturday; day 1 gives 1, Sunday.
  int64_t w = ((days % 7) + 7) % 7;  // 0 = Saturday
  return static_cast<int>(w == 0 ? 7 : w);
}

std::string WeekdayName(const Moment& moment) {
  static const char* const kEnglish[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
  static const char* const kChinese[] = {"星期日", "星期一", "星期二", "星期三",
                                         "星期四", "星期五", "星期六"};
  // Index 0 to 6 runs Sunday to Saturday in both tables.
  int w = WeekdayNumber(moment) - 1;
  return Language() == "zh" ? kChinese[w] : kEnglish[w];
}

// The host's clock text goes through RequireHostMoment, so an empty or bad clock raises a data
// fault named kClockName.
Moment Now() { return RequireHostMoment(kClockName, ClockNow()); }

}  // namespace rovenna
