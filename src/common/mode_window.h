// A mode's daily window: "有效开始时间" and "有效结束时间" of its row of
// "模式说明表", read once per call as two times of day, and placed around a
// moment or on a date as a period of two points. With it the rule that
// places any daily window (times of day as texts) around a moment,
// ResolveTimeWindow, which the slot rows use too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/moment.h"

namespace rovenna {

struct ModeRow;  // common/call_reads.h

// A mode's daily window as every method reads it: each time as the seconds
// after midnight of the time of day the platform reads in the stored text
// ("18:00" is 18:00:00, "2026-01-01 18:00" too), or kDaySeconds for a text
// stored exactly "24:00:00".
struct ModeWindow {
  int32_t start = 0;
  int32_t end = 0;
};

// The mode's window, read at the first question of the call and kept with
// its row. Any text that is no time of day (the empty text of a null
// included) fails the call with 13 naming the column, the text and the mode,
// a DataFault (platform/named_error.h) that no guard answers around, at
// every question: no window is placed, and no figure worked out, around a
// time it cannot read.
const ModeWindow& ReadModeWindow(const ModeRow& mode);

// Whether ResolveTimeWindow places the window as one past midnight: with
// "24:00:00" read as 00:00:00, the minute of its end is not after the
// minute of its start.
bool CrossesMidnight(const ModeWindow& window);

// Two points of a window placed as moment texts "yyyy-mm-dd hh:mm:ss",
// held as they compare when written so (WrittenPoint): as moments, but for
// a time "24:00:00", a year of other than four digits or a text that is no
// moment, which are held as their texts.
struct WrittenPeriod {
  WrittenPoint start;
  WrittenPoint end;
};

// The window placed on `date` (a day's 00:00:00): from its start on that
// date to its end on the same date when the end is later in the day, else
// on the next date (a window past midnight; equal times last a day). A
// "24:00:00" stays so on its date: it orders after every time of that date
// and before the next date.
WrittenPeriod PlaceModeWindowOn(const ModeWindow& window, const Moment& date);

// The mode's window placed around the moment `at` by ResolveTimeWindow,
// the previous weekday's crossing slot of `mode_code` deciding where a
// window past midnight begins ("": no mode's slots but those without a
// mode). The points are those of the texts ResolveTimeWindow writes.
WrittenPeriod PlaceModeWindow(const ModeRow& mode, const Moment& at, const std::string& mode_code = {});
// The same around the text `at`: a text that is no moment places a window
// within one day on the text as it stands ("abc 18:00:00", which orders
// after "abc"), and fails the call for a window past midnight, naming
// NowTime.
WrittenPeriod PlaceModeWindow(const ModeRow& mode, std::string_view at, const std::string& mode_code = {});

// Turns the times of day `start_time` and `end_time` into moments
// "yyyy-mm-dd hh:mm:ss" placed around `now_time`. A window whose end is not
// after its start runs past midnight; before its start time on `now_time`'s
// day, the previous weekday's crossing slot of `mode_code` decides where it
// begins. Always 0.
int16_t ResolveTimeWindow(const std::string& now_time, std::string& start_time, std::string& end_time,
                          std::string& mode_code);

// The end time "hh:mm:ss" of the last midnight-crossing slot of "时段价格表"
// for `mode_code` on the weekday before `now_time`'s day, or "".
std::string GetPrevDayCrossEnd(const std::string& now_time, const std::string& mode_code);

}  // namespace rovenna
