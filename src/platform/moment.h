// Moments (date and time of day) as the platform reads, writes and counts
// them. Moments travel as texts; these are the only rules for them.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rovenna {

// A moment, as whole seconds from 1899-12-30 00:00:00 (the date a time-only
// value lies on).
struct Moment {
  int64_t seconds = 0;
  friend bool operator==(const Moment&, const Moment&) = default;
  friend auto operator<=>(const Moment&, const Moment&) = default;
};

// The fixed patterns that moments are written with.
inline constexpr std::string_view kMomentPattern = "yyyy-mm-dd hh:mm:ss";
inline constexpr std::string_view kSlashMomentPattern = "yyyy/mm/dd hh:mm:ss";
inline constexpr std::string_view kDatePattern = "yyyy-mm-dd";
inline constexpr std::string_view kTimePattern = "hh:mm:ss";

// Reads a moment leniently: "yyyy-mm-dd" or "yyyy/mm/dd" with or without a
// time "hh:mm" or "hh:mm:ss" (one- or two-digit parts, optional fraction of a
// second), or a time alone (on 1899-12-30). "24:00:00" is not a time of day.
std::optional<Moment> ParseMoment(std::string_view text);
// As ParseMoment, but text that is no moment fails the call (type mismatch).
Moment ToMoment(std::string_view text);
// As ToMoment, for a text given under `name`: text that is no moment (the
// empty text too) fails the call naming both.
Moment ToMoment(std::string_view text, std::string_view name);
bool IsMoment(std::string_view text);

// The moment of a text written exactly "yyyy-mm-dd hh:mm:ss" or
// "yyyy/mm/dd hh:mm:ss" (one separator throughout), as ParseMoment reads it,
// without its lenient rules; none for any other text (one ParseMoment may
// still read). The text is that moment written with its pattern.
std::optional<Moment> ReadWrittenMoment(std::string_view text);

// Reads a moment as ParseMoment does, and also one whose time of day has the
// hour 24: "2026-12-14 24:00:00" is 00:00:00 of 2026-12-15 (the end of a day
// as slots and pieces write it), "2026-12-14 24:30:00" 00:30:00 of that day.
std::optional<Moment> ParseMoment24(std::string_view text);

// The one reading of a moment the host gives for a stay or a range
// (现在时间, 预置时间, 关房时间, 开始时间, 结束时间, NowTime) under `name`: a
// date, with or without a time of day, read by ParseMoment24. The empty text
// gives no moment: what it means is the caller's. Any other text fails the
// call with a type mismatch naming `name` and the text: a time of day
// without a date (which would lie on 1899-12-30) as much as a text that is no
// moment. The failure is a DataFault (platform/named_error.h), so that no
// guard answers around a moment it could not read.
std::optional<Moment> ReadHostMoment(std::string_view name, std::string_view text);
// As ReadHostMoment, but the empty text fails the call too, named alike.
Moment RequireHostMoment(std::string_view name, std::string_view text);
// ReadHostMoment written with `pattern`; the empty text stays empty.
std::string HostMomentText(std::string_view name, std::string_view text,
                           std::string_view pattern = kMomentPattern);

// The one reading of a moment stored in `column` of a row of visit
// `batch_code` (批次号): the same forms as ReadHostMoment. The empty text
// gives no moment (what it means is the caller's); any other text that does
// not read fails the call with a type mismatch naming the column, the text
// and the batch, so that no figure is worked out around it.
std::optional<Moment> ReadStoredMoment(std::string_view column, std::string_view text, std::string_view batch_code);
// As ReadStoredMoment, but the empty text fails the call too, named alike.
Moment RequireStoredMoment(std::string_view column, std::string_view text, std::string_view batch_code);
// The moment ReadStoredMoment reads in `text`, for a reader that cannot fail
// the call (an SQL function of the embedded backend): none for the empty
// text and for every text ReadStoredMoment refuses. "2026-12-14 24:00:00" is
// 00:00:00 of 2026-12-15 here as there.
std::optional<Moment> StoredMomentOf(std::string_view text);
// ReadStoredMoment written with `pattern`; the empty text stays empty.
std::string StoredMomentText(std::string_view column, std::string_view text, std::string_view batch_code,
                             std::string_view pattern = kMomentPattern);

// The length of a time of day written "hh:mm:ss".
inline constexpr size_t kTimeTextSize = 8;
// The time of day `second` (0 to 86399 seconds after midnight) written
// "hh:mm:ss", as FormatMoment writes it with kTimePattern.
void WriteTimeOfDay(int64_t second, char (&out)[kTimeTextSize]);

// Writes a moment with one of the four patterns above (another pattern fails
// the call).
std::string FormatMoment(const Moment& moment, std::string_view pattern);
// Writes a moment text with a pattern; a text that cannot be read as a moment
// is returned as it is (so "2024-05-01 24:00:00" stays that text).
std::string FormatMoment(std::string_view text, std::string_view pattern);
// A moment text written "yyyy-mm-dd hh:mm:ss" (FormatMoment with
// kMomentPattern); a text that is no moment stays itself.
std::string MomentText(std::string_view text);
// The regional default text of a moment: "yyyy-mm-dd hh:mm:ss", with the
// time left out when it is 00:00:00 ("yyyy-mm-dd"). It reads back as the
// same moment.
std::string DefaultMomentText(const Moment& moment);

// A moment text held for comparison as texts compare (byte order): as its
// moment when the text is that moment written "yyyy-mm-dd hh:mm:ss" or
// "yyyy/mm/dd hh:mm:ss" (texts of one of these forms order as their moments
// do), else as the text itself. Two points compare as their texts do; a
// moment is written only when it meets a text of another form.
class WrittenPoint {
 public:
  WrittenPoint() = default;
  // The text as it is.
  static WrittenPoint AsWritten(std::string_view text);
  // The text MomentText(text) writes; written only when it is no moment in
  // one of the two forms.
  static WrittenPoint Of(std::string_view text);
  // `moment` (of a year of four digits) written "yyyy/mm/dd hh:mm:ss".
  static WrittenPoint Slashed(const Moment& moment);
  // `moment` (of a year of four digits) written "yyyy-mm-dd hh:mm:ss": what
  // Of gives for a text that ReadWrittenMoment reads as `moment`.
  static WrittenPoint Dashed(const Moment& moment);

  // The moment of a point written "yyyy-mm-dd hh:mm:ss" (none for any other):
  // such points compare as these moments do.
  std::optional<Moment> DashedMoment() const { return slashes_ ? std::nullopt : moment_; }

  std::string Text() const;

  friend std::strong_ordering operator<=>(const WrittenPoint& a, const WrittenPoint& b) {
    if (a.moment_ && b.moment_ && a.slashes_ == b.slashes_) return a.moment_->seconds <=> b.moment_->seconds;
    return CompareTexts(a, b);
  }
  friend bool operator==(const WrittenPoint& a, const WrittenPoint& b) { return (a <=> b) == 0; }

 private:
  static std::strong_ordering CompareTexts(const WrittenPoint& a, const WrittenPoint& b);

  std::optional<Moment> moment_;
  bool slashes_ = false;  // the moment is written with slashes
  // The text when there is no moment (none for ""), shared by the copies.
  std::shared_ptr<const std::string> text_;
};

// Minutes of a day.
inline constexpr int64_t kDayMinutes = 1440;
// Seconds of a day.
inline constexpr int64_t kDaySeconds = kDayMinutes * 60;

// The longest period a walk minute by minute or block by block takes on: 31
// days. A longer one fails the call rather than being walked.
inline constexpr int64_t kMaxPeriodMinutes = 31 * kDayMinutes;

// Whole minutes from `from` to `to`, counted as minute boundaries crossed
// (10:00:59 to 10:01:00 is 1).
int64_t MinutesBetween(const Moment& from, const Moment& to);
// The same for texts; a text that is no moment fails the call.
int64_t MinutesBetween(std::string_view from, std::string_view to);
int64_t SecondsBetween(const Moment& from, const Moment& to);

Moment AddSeconds(const Moment& moment, int64_t seconds);
Moment AddMinutes(const Moment& moment, int64_t minutes);
Moment AddDays(const Moment& moment, int64_t days);
// `moment` moved by `minutes` that may hold a fraction (kept to the nearest
// second); a shift that is no number or of more than some three thousand
// years fails with an overflow.
Moment AddFractionalMinutes(const Moment& moment, double minutes);

// The date alone (00:00:00 of that day) and the time of day alone.
Moment DateOf(const Moment& moment);
int64_t SecondsOfDay(const Moment& moment);

// A moment made from its parts; invalid parts fail the call.
Moment MakeMoment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// 1 = Sunday … 7 = Saturday.
int WeekdayNumber(const Moment& moment);
// The full weekday name in the system's language ("Monday" or "星期一").
std::string WeekdayName(const Moment& moment);

// The machine clock's current moment (the host's clock when one is set),
// read as a moment the host gives under the name kClockName: a clock text
// without a date, or no moment, fails the call naming it.
inline constexpr std::string_view kClockName = "clock";
Moment Now();

}  // namespace rovenna
