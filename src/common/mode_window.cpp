#include "common/mode_window.h"

#include <memory>
#include <optional>
#include <string_view>

#include "common/call_reads.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "platform/named_error.h"

namespace rovenna {
namespace {

constexpr char kMidnightEnd[] = "24:00:00";
// How a failure names the moment the window is placed around: the host
// passes it as GetRunModeOn's NowTime.
constexpr char kNowName[] = "NowTime";

// One of the mode's window times as seconds after midnight.
int32_t ModeWindowTime(const ModeRow& mode, std::string_view column, const std::string& stored) {
  if (stored == kMidnightEnd) return static_cast<int32_t>(kDaySeconds);
  const std::optional<Moment> read = ParseMoment(stored);
  if (!read) {
    RaiseNamedDataFault(kErrTypeMismatch, NamedColumnIn(column, stored, "模式编号", mode.code) + " is no time of day");
  }
  return static_cast<int32_t>(SecondsOfDay(*read));
}

// A window time as ResolveTimeWindow places it around a moment: "24:00:00"
// is 00:00:00, a time of day alone lies on 1899-12-30.
Moment PlacedTime(int32_t second) { return Moment{second % kDaySeconds}; }

// A time of day (below kDaySeconds) written "hh:mm:ss".
std::string TimeText(int64_t second) {
  char clock[kTimeTextSize];
  WriteTimeOfDay(second, clock);
  return std::string(clock, sizeof clock);
}

// Whether a moment is written "yyyy-mm-dd hh:mm:ss" with a year the
// platform reads back (100 to 9999): only such a text reads as a moment.
bool InWrittenYears(const Moment& moment) {
  static const Moment kFirst = MakeMoment(100, 1, 1);
  static const Moment kAfterLast = AddDays(MakeMoment(9999, 12, 31), 1);
  return kFirst <= moment && moment < kAfterLast;
}

// The point of the text "yyyy-mm-dd hh:mm:ss" of `date` (a day's 00:00:00)
// at `second` of the day, kDaySeconds written "24:00:00", as MomentText
// writes that text (WrittenPoint::Of); written only where it is no moment.
WrittenPoint PointOn(const Moment& date, int64_t second) {
  if (second < kDaySeconds && InWrittenYears(date)) return WrittenPoint::Dashed(AddSeconds(date, second));
  return WrittenPoint::Of(FormatMoment(date, kDatePattern) + " " +
                         (second < kDaySeconds ? TimeText(second) : std::string(kMidnightEnd)));
}

// The end time "hh:mm:ss" of the last midnight-crossing slot of `mode_code`
// on the weekday before the date `day`, or "".
std::string PrevDayCrossEnd(const Moment& day, const std::string& mode_code) {
  // The weekday name as the platform writes it; "日期" compares without case.
  const std::string weekday = WeekdayName(AddDays(day, -1));

  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  std::string cross_end;
  for (const SlotRow* slot : SlotRowsOfDay(*reads, mode_code, weekday)) {
    const SlotPriceRecord& row = slot->record;
    const std::string start = MomentText(row.start);
    const std::string& end_text = row.end;
    const std::string end = MomentText(end_text);
    if (start > end) cross_end = FormatMoment(std::string_view(end_text), kTimePattern);
  }
  return cross_end;
}

// Where a window past midnight placed around `now` begins: on `now`'s day
// once its start time `start` (a time of day alone) has passed; else on the
// day before while the previous weekday's crossing slot of `mode_code` still
// runs; else on `now`'s day where that slot ends (`cross_end`, "" when none
// crosses).
enum class CrossingStart { kToday, kYesterday, kAtCrossEnd };
CrossingStart StartOfCrossing(const Moment& start, const Moment& now, const std::string& mode_code,
                              std::string& cross_end) {
  const int64_t time_of_day = SecondsOfDay(now);
  if (SecondsBetween(start, Moment{time_of_day}) > 0) return CrossingStart::kToday;
  cross_end = PrevDayCrossEnd(DateOf(now), mode_code);
  // Compared as texts: the crossing end is written as its slot stores it
  // where that is no time of day.
  if (cross_end > TimeText(time_of_day)) return CrossingStart::kYesterday;
  return CrossingStart::kAtCrossEnd;
}

}  // namespace

const ModeWindow& ReadModeWindow(const ModeRow& mode) {
  if (!mode.window) {
    mode.window = ModeWindow{ModeWindowTime(mode, "有效开始时间", mode.valid_start),
                             ModeWindowTime(mode, "有效结束时间", mode.valid_end)};
  }
  return *mode.window;
}

bool CrossesMidnight(const ModeWindow& window) {
  return MinutesBetween(PlacedTime(window.start), PlacedTime(window.end)) <= 0;
}

WrittenPeriod PlaceModeWindowOn(const ModeWindow& window, const Moment& date) {
  const Moment end_date = window.end > window.start ? date : AddDays(date, 1);
  return {PointOn(date, window.start), PointOn(end_date, window.end)};
}

WrittenPeriod PlaceModeWindow(const ModeRow& mode, const Moment& at, const std::string& mode_code) {
  const ModeWindow& window = ReadModeWindow(mode);
  // A moment whose text reads as no moment is placed around as that text.
  if (!InWrittenYears(at)) return PlaceModeWindow(mode, FormatMoment(at, kMomentPattern), mode_code);
  const Moment start = PlacedTime(window.start);
  const Moment end = PlacedTime(window.end);
  const Moment today = DateOf(at);
  if (!CrossesMidnight(window)) return {PointOn(today, start.seconds), PointOn(today, end.seconds)};

  std::string cross_end;
  switch (StartOfCrossing(start, at, mode_code, cross_end)) {
    case CrossingStart::kToday:
      return {PointOn(today, start.seconds), PointOn(AddDays(today, 1), end.seconds)};
    case CrossingStart::kYesterday:
      return {PointOn(AddDays(today, -1), start.seconds), PointOn(today, end.seconds)};
    case CrossingStart::kAtCrossEnd:
      break;
  }
  return {WrittenPoint::Of(FormatMoment(today, kDatePattern) + " " + cross_end),
          PointOn(AddDays(today, 1), end.seconds)};
}

WrittenPeriod PlaceModeWindow(const ModeRow& mode, std::string_view at, const std::string& mode_code) {
  const ModeWindow& window = ReadModeWindow(mode);
  if (const std::optional<Moment> moment = ParseMoment(at)) return PlaceModeWindow(mode, *moment, mode_code);
  // No window past midnight is placed around a text that is no moment.
  if (CrossesMidnight(window)) ToMoment(at, kNowName);
  const std::string day(at);
  return {WrittenPoint::Of(day + " " + TimeText(PlacedTime(window.start).seconds)),
          WrittenPoint::Of(day + " " + TimeText(PlacedTime(window.end).seconds))};
}

int16_t ResolveTimeWindow(const std::string& now_time, std::string& start_time, std::string& end_time,
                          std::string& mode_code) {
  if (start_time == kMidnightEnd) start_time = "00:00:00";
  if (end_time == kMidnightEnd) end_time = "00:00:00";

  if (MinutesBetween(ToMoment(start_time, "开始时间"), ToMoment(end_time, "结束时间")) > 0) {
    // A window within one day: always the day of `now_time`. A `now_time`
    // that is no moment is used as the date as it stands.
    const std::string day = FormatMoment(std::string_view(now_time), kDatePattern);
    start_time = day + " " + start_time;
    end_time = day + " " + end_time;
    return 0;
  }

  // The window runs past midnight.
  const Moment now = ToMoment(now_time, kNowName);
  const Moment today = DateOf(now);
  std::string cross_end;
  const CrossingStart from = StartOfCrossing(ToMoment(start_time, "开始时间"), now, mode_code, cross_end);
  const bool yesterday = from == CrossingStart::kYesterday;
  if (from == CrossingStart::kAtCrossEnd) start_time = cross_end;
  start_time = FormatMoment(AddDays(today, yesterday ? -1 : 0), kDatePattern) + " " + start_time;
  end_time = FormatMoment(AddDays(today, yesterday ? 0 : 1), kDatePattern) + " " + end_time;
  return 0;
}

std::string GetPrevDayCrossEnd(const std::string& now_time, const std::string& mode_code) {
  return PrevDayCrossEnd(DateOf(ToMoment(now_time, kNowName)), mode_code);
}

}  // namespace rovenna
