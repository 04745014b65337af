/*
 * Places the stored day windows on dates and rewrites moment texts whose hour is 24 as the next
 * day's hour 00. GetModeWindows builds every window through PlaceDayWindow, while FormatTime24 and
 * MomentText24 both use Hour24At to detect the hour 24.
 */
#include "modes/get_mode_windows.h"

namespace rovenna {

TimeSpan PlaceDayWindow(const Moment& base_date, int day_offset, const std::string& start_time,
                        const std::string& end_time) {
  const Moment day = AddDays(base_date, day_offset);
  // The times are compared as text, so an equal or earlier end moves to the next day: 22:00 to
  // 02:00 placed on day D ends on D+1.
  const Moment end_day = end_time > start_time ? day : AddDays(day, 1);
  return {FormatMoment(day, kDatePattern) + " " + start_time, FormatMoment(end_day, kDatePattern) + " " + end_time};
}

int16_t GetModeWindows(const std::string& base_time, const CollectionRef& rows, CollectionRef& windows) {
  const Moment base_date = DateOf(ToMoment(base_time));
  windows = Collection::New();
  // A null row list gives an empty collection rather than failing.
  const int count = rows ? rows->Count() : 0;
  for (int offset = kFirstWindowDay; offset <= kLastWindowDay; ++offset) {
    for (int i = 1; i <= count; ++i) {
      const Value& row = rows->Item(i);
      const TimeSpan span =
          PlaceDayWindow(base_date, offset, row.Item("开始时间").ToText(), row.Item("结束时间").ToText());
      windows->Add(Value(MakeRecord({{"开始时间", Value(span.start)}, {"结束时间", Value(span.end)}})));
    }
  }
  return 0;
}

namespace {

// Where the time of day of a moment text begins when its hour is 24: after
// the first blank and any blanks after it; npos when it has no such hour.
size_t Hour24At(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::string::npos;
  const size_t time_at = text.find_first_not_of(' ', blank);
  return time_at != std::string::npos && text.compare(time_at, 3, "24:") == 0 ? time_at : std::string::npos;
}

}  // namespace

std::string FormatTime24(const std::string& text) {
  const size_t time_at = Hour24At(text);
  if (time_at != std::string::npos) {
    const std::optional<Moment> date = ParseMoment(std::string_view(text).substr(0, text.find(' ')));
    // Only a date part that parses to a bare date is moved on; anything else falls through to
    // ordinary formatting.
    if (date && *date == DateOf(*date)) {
      // The offset time_at + 2 skips the digits 24 and keeps the colon and everything after it as
      // written.
      return FormatMoment(AddDays(*date, 1), kDatePattern) + " 00" + text.substr(time_at + 2);
    }
  }
  return FormatMoment(text, kMomentPattern);
}

std::string MomentText24(const std::string& text) {
  if (Hour24At(text) != std::string::npos) {
    // A text that does not parse with the hour 24 is returned unchanged.
    const std::optional<Moment> moment = ParseMoment24(text);
    return moment ? FormatMoment(*moment, kMomentPattern) : text;
  }
  return FormatMoment(text, kMomentPattern);
}

}  // namespace rovenna
