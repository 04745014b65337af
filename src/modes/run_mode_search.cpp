#include "modes/run_mode_search.h"

#include <optional>
#include <utility>
#include <vector>

#include "common/resolve_time_window.h"
#include "common/run_mode_record.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "modes/get_mode_windows.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// The moment asked about, N, with its date D, time of day T and weekday.
struct AskedMoment {
  std::string moment;  // "yyyy-mm-dd hh:mm:ss", or the text itself when it is no moment
  std::string date;    // "yyyy-mm-dd"
  std::string time;    // "hh:mm:ss"
  std::optional<Moment> value;
};

AskedMoment ReadAskedMoment(const std::string& now_time) {
  return {FormatMoment(now_time, kMomentPattern), FormatMoment(now_time, kDatePattern),
          FormatMoment(now_time, kTimePattern), ParseMoment(now_time)};
}

// The upper-cased full weekday name of a moment text's date ("" for a text
// that is no moment).
std::string UpperWeekdayOf(const std::string& moment_text) {
  const std::optional<Moment> moment = ParseMoment(moment_text);
  return moment ? SlotWeekday(*moment) : std::string();
}

// The modes that "模式对应表" maps to a room, narrowed by the filters, in the
// order the database returns them.
CollectionRef LoadCandidateModes(DatabaseGateway& gateway, const RunModeFilters& filters) {
  Statement statement{
      "SELECT DISTINCT 模式说明表.* FROM 模式说明表 WHERE EXISTS (SELECT 1 FROM 模式对应表 "
      "WHERE 模式对应表.模式编号 = 模式说明表.模式编号",
      {}};
  if (!filters.room_code.empty()) {
    statement.sql += " AND 模式对应表.房间编号 = ?";
    statement.params.emplace_back(filters.room_code);
  }
  statement.sql += ")";
  if (!filters.mode_code.empty()) {
    statement.sql += " AND 模式说明表.模式编号 = ?";
    statement.params.emplace_back(filters.mode_code);
  }
  if (!filters.room_type.empty()) {
    statement.sql += " AND 模式说明表.房间类型编号 = ?";
    statement.params.emplace_back(filters.room_type);
  }
  if (!filters.account_fashion.empty()) {
    statement.sql += " AND 模式说明表.计算方式 = ?";
    statement.params.emplace_back(filters.account_fashion);
  }
  return QueryRowList(gateway, statement);
}

struct Candidate {
  Value mode;
  std::string date_flag;  // "日期类型": "1" when the mode has slot rows dated the asked day
};

std::vector<Candidate> InCandidateOrder(const CollectionRef& modes) {
  std::vector<Candidate> out;
  for (int i = 1; i <= modes->Count(); ++i) out.push_back({modes->Item(i), ""});
  return out;
}

// The modes with slot rows dated `date` first, then the others, each group in
// candidate order.
std::vector<Candidate> DatedModesFirst(DatabaseGateway& gateway, const CollectionRef& modes, const std::string& date) {
  std::vector<Candidate> dated, undated;
  for (int i = 1; i <= modes->Count(); ++i) {
    const Value& mode = modes->Item(i);
    if (HasSlotRowsDated(gateway, mode.Item("模式编号").ToText(), date)) {
      dated.push_back({mode, "1"});
    } else {
      undated.push_back({mode, "0"});
    }
  }
  dated.insert(dated.end(), undated.begin(), undated.end());
  return dated;
}

// The slot rows of a mode for a day, by the first of three tries that finds
// any: rows dated `date`; rows of `weekday` whose time range holds `time`;
// all rows of `weekday`. `found_by` is 0 when no try found a row.
struct SlotRows {
  int found_by = 0;
  CollectionRef rows;
};

SlotRows ReadSlotRows(DatabaseGateway& gateway, const std::string& mode_code, const std::string& date,
                      const std::string& weekday, const std::string& time) {
  // Each try is asked only when the one before found nothing.
  CollectionRef rows = SlotRowsOfDay(gateway, mode_code, date);
  if (rows->Count() > 0) return {1, rows};
  rows = SlotRowsHolding(gateway, mode_code, weekday, time);
  if (rows->Count() > 0) return {2, rows};
  rows = SlotRowsOfDay(gateway, mode_code, weekday);
  if (rows->Count() > 0) return {3, rows};
  return {0, nullptr};
}

// One occurrence of a slot placed around the asked moment. A slot whose start
// is not before its end runs past midnight.
std::optional<TimeSpan> PlaceSlot(const AskedMoment& asked, const std::string& start, const std::string& end) {
  if (!asked.value) return std::nullopt;
  const Moment today = DateOf(*asked.value);
  const std::string d = FormatMoment(today, kDatePattern);
  const std::string before = FormatMoment(AddDays(today, -1), kDatePattern);
  const std::string after = FormatMoment(AddDays(today, 1), kDatePattern);
  if (start < end) {
    const std::string& day = asked.time >= start ? d : before;
    return TimeSpan{SlotTimeOnDay(day, start), SlotTimeOnDay(day, end)};
  }
  if (asked.time >= start) return TimeSpan{SlotTimeOnDay(d, start), SlotTimeOnDay(after, end)};
  return TimeSpan{SlotTimeOnDay(before, start), SlotTimeOnDay(d, end)};
}

bool InForce(const TimeSpan& occurrence, const AskedMoment& asked) {
  return occurrence.start <= asked.moment && asked.moment < occurrence.end;
}

struct ChosenSlot {
  SlotPriceRecord row;
  TimeSpan occurrence;
};

// The host's choice: among the occurrences in force, the one that started
// last (fewest minutes before the moment); a tie keeps the earlier row.
std::optional<ChosenSlot> LatestStartedInForce(const CollectionRef& rows, const AskedMoment& asked) {
  std::optional<ChosenSlot> best;
  int64_t best_minutes = 0;
  for (int i = 1; i <= rows->Count(); ++i) {
    const SlotPriceRecord row = ReadSlotPriceRecord(rows->Item(i));
    const std::optional<TimeSpan> occurrence = PlaceSlot(asked, row.start, row.end);
    if (!occurrence || !InForce(*occurrence, asked)) continue;
    const int64_t minutes = MinutesBetween(FormatTime24(occurrence->start), asked.moment);
    if (!best || minutes < best_minutes) {
      best = ChosenSlot{row, *occurrence};
      best_minutes = minutes;
    }
  }
  return best;
}

// The fee engines' choice, by the try that found the rows.
std::optional<ChosenSlot> FirstSlotForEngine(const SlotRows& slots, const AskedMoment& asked) {
  const CollectionRef& rows = slots.rows;
  if (slots.found_by == 1) {
    // Dated rows: the first whose range holds the time within the day.
    for (int i = 1; i <= rows->Count(); ++i) {
      const SlotPriceRecord row = ReadSlotPriceRecord(rows->Item(i));
      if (row.start <= asked.time && row.end > asked.time) {
        return ChosenSlot{row, {SlotTimeOnDay(asked.date, row.start), SlotTimeOnDay(asked.date, row.end)}};
      }
    }
    return std::nullopt;
  }
  if (slots.found_by == 2) {
    const SlotPriceRecord row = ReadSlotPriceRecord(rows->Item(1));
    return ChosenSlot{row, {SlotTimeOnDay(asked.date, row.start), SlotTimeOnDay(asked.date, row.end)}};
  }
  for (int i = 1; i <= rows->Count(); ++i) {
    const SlotPriceRecord row = ReadSlotPriceRecord(rows->Item(i));
    const std::optional<TimeSpan> occurrence = PlaceSlot(asked, row.start, row.end);
    if (occurrence && InForce(*occurrence, asked)) return ChosenSlot{row, *occurrence};
  }
  return std::nullopt;
}

double NumberOf(const Value& row, const char* column) { return row.Item(column).LeadingNumber(); }

CollectionRef BuildRecord(RunModeSearch search, const Candidate& candidate, const ChosenSlot& slot,
                          const TimeSpan& validity) {
  const bool host = search == RunModeSearch::kHost;
  const Value& mode = candidate.mode;
  const SlotPriceRecord& row = slot.row;
  RunModeRecord record;
  TakeSlotFields(row, record);
  // The engines multiply the stored texts strictly: a price that is no number
  // fails the call rather than pricing at 0.
  record.slot_price = host ? Round15(record.base_price * record.discount)
                           : StrictSlotPrice(row);
  if (host && record.discounted_price == 0) record.discounted_price = record.base_price * record.discount;
  if (host && record.member_price == 0) record.member_price = record.base_price * record.member_discount;

  record.mode_code = mode.Item("模式编号").ToText();
  record.mode_name = mode.Item("模式描述").ToText();
  record.start = FormatMoment(slot.occurrence.start, kMomentPattern);
  record.end = FormatMoment(slot.occurrence.end, kMomentPattern);
  record.is_default = NumberOf(mode, "是否默认使用");
  record.fashion = NumberOf(mode, "计算方式");
  record.within_slot = NumberOf(mode, "是否段内");
  record.open_ignore_minutes = NumberOf(mode, "开房忽略时间");
  record.min_use_minutes = NumberOf(mode, "最低使用时间");
  record.conditional = NumberOf(mode, "是否条件");
  if (host) {
    record.host_fields = true;
    record.date_flag = candidate.date_flag;
    record.valid_start = validity.start;
    record.valid_end = validity.end;
    record.detail = mode.Item("详细描述").ToText();
    record.mode_type_code = mode.Item("模式类型编号").ToText();
  }
  return WriteRunModeRecord(record);
}

}  // namespace

int16_t SearchRunModes(RunModeSearch search, DatabaseGateway& gateway, const std::string& now_time,
                       CollectionRef& run_mode_info, const RunModeFilters& filters) {
  const bool host = search == RunModeSearch::kHost;
  const AskedMoment asked = ReadAskedMoment(now_time);
  const CollectionRef modes = LoadCandidateModes(gateway, filters);
  const std::vector<Candidate> candidates =
      host ? DatedModesFirst(gateway, modes, asked.date) : InCandidateOrder(modes);

  for (const Candidate& candidate : candidates) {
    const std::string mode_code = candidate.mode.Item("模式编号").ToText();

    // The daily validity window placed around the moment, both ends inclusive.
    std::string window_start = FormatMoment(candidate.mode.Item("有效开始时间").ToText(), kTimePattern);
    std::string window_end = FormatMoment(candidate.mode.Item("有效结束时间").ToText(), kTimePattern);
    std::string window_mode = host ? mode_code : std::string();
    ResolveTimeWindow(asked.moment, window_start, window_end, window_mode);
    const TimeSpan validity{FormatMoment(window_start, kMomentPattern), FormatMoment(window_end, kMomentPattern)};
    if (!(validity.start <= asked.moment && asked.moment <= validity.end)) continue;

    // The host looks for slots on the day its window began (the evening
    // before, for a window past midnight); the engines on the moment's day.
    const std::string slot_day = host ? FormatMoment(validity.start, kDatePattern) : asked.date;
    const std::string weekday = UpperWeekdayOf(host ? validity.start : asked.moment);
    const SlotRows slots = ReadSlotRows(gateway, mode_code, slot_day, weekday, asked.time);
    if (slots.found_by == 0) {
      if (host) continue;
      return -1;
    }

    const std::optional<ChosenSlot> chosen =
        host ? LatestStartedInForce(slots.rows, asked) : FirstSlotForEngine(slots, asked);
    if (!chosen) continue;

    CollectionRef record = BuildRecord(search, candidate, *chosen, validity);
    if (!run_mode_info) RaiseError(kErrObjectNotSet);
    run_mode_info->Add(Value(record));
  }
  return 0;
}

}  // namespace rovenna
