// Daily windows placed on dates: the day windows of "模式时段表", written as
// a date, a blank and the time of day as stored (a mode's validity window is
// placed by common/mode_window.h), the rule by which a window meets a range,
// and the rule that reads an hour 24 as the next day.
#pragma once

#include <cstdint>
#include <string>

#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// The day offsets, around a base date, on which daily windows are placed.
inline constexpr int kFirstWindowDay = -2;
inline constexpr int kLastWindowDay = 2;

// A start and an end moment text: a day window, a slot's occurrence.
struct TimeSpan {
  std::string start;
  std::string end;
};

// One daily window placed on `base_date` moved by `day_offset` days: the
// start is that date, a blank and `start_time` exactly as given; the end is
// the same date with `end_time` when `end_time` orders after `start_time` as
// text, otherwise the next date with `end_time` (a window past midnight; equal
// times last 24 hours). A stored "24:00:00" is kept as written.
TimeSpan PlaceDayWindow(const Moment& base_date, int day_offset, const std::string& start_time,
                        const std::string& end_time);

// Whether a window [window_start, window_end] meets the range
// [range_start, range_end]: it covers the range, lies inside it, or overlaps
// its start or its end, every comparison inclusive. All four are moment
// texts "yyyy-mm-dd hh:mm:ss" compared as texts (MeetsRange: or points that
// compare as those texts do).
template <typename Point>
bool MeetsRange(const Point& window_start, const Point& window_end, const Point& range_start,
                const Point& range_end) {
  const bool covers = window_start <= range_start && window_end >= range_end;
  const bool inside = window_start >= range_start && window_end <= range_end;
  const bool overlaps_start = window_start <= range_start && window_end <= range_end && window_end >= range_start;
  const bool overlaps_end = window_start >= range_start && window_end >= range_end && window_start <= range_end;
  return covers || inside || overlaps_start || overlaps_end;
}
inline bool WindowMeetsRange(const std::string& window_start, const std::string& window_end,
                             const std::string& range_start, const std::string& range_end) {
  return MeetsRange(window_start, window_end, range_start, range_end);
}

// Turns the day window rows `rows` ("开始时间", "结束时间") into dated
// TimeWindows around `base_time`: day by day from two days before its date to
// two days after, and within a day in row order. `windows` is replaced by a
// new collection. Always 0. A `base_time` that is no moment fails the call.
int16_t GetModeWindows(const std::string& base_time, const CollectionRef& rows, CollectionRef& windows);

// A moment text whose time of day has the hour 24 becomes the next day's
// date, a blank, the hour 00 and the same minutes and seconds as written
// ("2024-05-06 24:00" gives "2024-05-07 00:00", "2024-05-06 24:61:00"
// "2024-05-07 00:61:00"), whether they make a time or not; any other text is
// written "yyyy-mm-dd hh:mm:ss" (a text that is no moment stays as it is).
// The times of GetAllMode's records.
std::string FormatTime24(const std::string& text);

// The moment a text reads as with the hour 24 as the next day's hour 00
// (ParseMoment24), written "yyyy-mm-dd hh:mm:ss": "2024-05-06 24:00" gives
// "2024-05-07 00:00:00"; a text that does not read so stays as it is. For
// the moments worked out from slot and window times.
std::string MomentText24(const std::string& text);

}  // namespace rovenna
