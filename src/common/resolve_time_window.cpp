#include "common/resolve_time_window.h"

#include <memory>
#include <optional>
#include <string_view>

#include "common/call_reads.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/named_error.h"

namespace rovenna {
namespace {

constexpr char kMidnightEnd[] = "24:00:00";
// How a failure names the moment the window is placed around: the host
// passes it as GetRunModeOn's NowTime.
constexpr char kNowName[] = "NowTime";

// One of the mode's window times, written "hh:mm:ss".
std::string ModeWindowTime(const ModeRow& mode, std::string_view column, const std::string& stored) {
  if (stored == kMidnightEnd) return stored;
  const std::optional<Moment> read = ParseMoment(stored);
  if (!read) {
    RaiseNamedDataFault(kErrTypeMismatch, NamedColumnIn(column, stored, "模式编号", mode.code) + " is no time of day");
  }
  return FormatMoment(*read, kTimePattern);
}

}  // namespace

ModeWindow ReadModeWindow(const ModeRow& mode) {
  return {ModeWindowTime(mode, "有效开始时间", mode.valid_start), ModeWindowTime(mode, "有效结束时间", mode.valid_end)};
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
  const std::string day = FormatMoment(today, kDatePattern);
  const std::string next_day = FormatMoment(AddDays(today, 1), kDatePattern);
  const std::string time_of_day = FormatMoment(now, kTimePattern);

  if (SecondsBetween(ToMoment(start_time, "开始时间"), ToMoment(time_of_day)) > 0) {
    start_time = day + " " + start_time;
    end_time = next_day + " " + end_time;
    return 0;
  }

  const std::string cross_end = GetPrevDayCrossEnd(now_time, mode_code);
  if (cross_end > time_of_day) {
    // Yesterday's crossing slot still runs: the window opened yesterday.
    start_time = FormatMoment(AddDays(today, -1), kDatePattern) + " " + start_time;
    end_time = day + " " + end_time;
    return 0;
  }
  start_time = day + " " + cross_end;
  end_time = next_day + " " + end_time;
  return 0;
}

ModeWindow PlaceModeWindow(const ModeRow& mode, const std::string& now_time, std::string mode_code) {
  ModeWindow window = ReadModeWindow(mode);
  ResolveTimeWindow(now_time, window.start, window.end, mode_code);
  return window;
}

std::string GetPrevDayCrossEnd(const std::string& now_time, const std::string& mode_code) {
  const Moment yesterday = AddDays(DateOf(ToMoment(now_time, kNowName)), -1);
  // The weekday name as the platform writes it; "日期" compares without case.
  const std::string weekday = WeekdayName(yesterday);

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

}  // namespace rovenna
