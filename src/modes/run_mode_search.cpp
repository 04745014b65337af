#include "modes/run_mode_search.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/mode_window.h"
#include "common/run_mode_record.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "modes/get_mode_windows.h"
#include "platform/moment.h"
#include "platform/named_error.h"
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
  std::string weekday;  // upper-cased full name ("" for a text that is no moment)
  std::optional<Moment> value;
  WrittenPoint point;  // `moment` as it compares
};

AskedMoment ReadAskedMoment(const std::string& now_time) {
  AskedMoment asked{FormatMoment(now_time, kMomentPattern), FormatMoment(now_time, kDatePattern),
                    FormatMoment(now_time, kTimePattern), std::string(), ParseMoment(now_time), WrittenPoint()};
  if (asked.value) asked.weekday = SlotWeekday(*asked.value);
  asked.point = asked.value ? WrittenPoint::Dashed(*asked.value) : WrittenPoint::Of(asked.moment);
  return asked;
}

// The day of the slot tries ("yyyy-mm-dd") and its upper-cased full weekday
// name.
struct SlotDay {
  std::string date;
  std::string weekday;
};

// The day a placed window begins on: its date and weekday, or, for a start
// that is no moment, its text as it stands and no weekday ("").
SlotDay SlotDayOf(const WrittenPoint& start) {
  if (const std::optional<Moment> moment = start.DashedMoment()) {
    return {FormatMoment(*moment, kDatePattern), SlotWeekday(*moment)};
  }
  const std::string text = start.Text();
  const std::optional<Moment> moment = ParseMoment(text);
  return {FormatMoment(text, kDatePattern), moment ? SlotWeekday(*moment) : std::string()};
}

// The candidate modes of the filters: CandidateModes, or, with a room
// filter, the modes the database finds mapped to that room (in table order;
// `own` then holds the rows).
std::vector<const ModeRow*> LoadCandidateModes(DatabaseGateway& gateway, const CallReads& reads,
                                               const RunModeFilters& filters, std::vector<ModeRow>& own) {
  if (filters.room_code.empty()) return CandidateModes(reads, filters);

  std::vector<const ModeRow*> candidates;
  Statement statement{
      "SELECT DISTINCT 模式说明表.* FROM 模式说明表 WHERE EXISTS (SELECT 1 FROM 模式对应表 "
      "WHERE 模式对应表.模式编号 = 模式说明表.模式编号 AND 模式对应表.房间编号 = ?)",
      {Value(filters.room_code)}};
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
  const CollectionRef rows = QueryRowList(gateway, statement);
  own.clear();
  own.reserve(static_cast<size_t>(rows->Count()));
  for (int i = 1; i <= rows->Count(); ++i) {
    ModeRow mode;
    mode.row = rows->Item(i).AsDataRow();
    mode.code = mode.row->Item("模式编号").ToText();
    mode.valid_start = mode.row->Item("有效开始时间").ToText();
    mode.valid_end = mode.row->Item("有效结束时间").ToText();
    mode.mapped = true;
    own.push_back(std::move(mode));
  }
  for (const ModeRow& mode : own) candidates.push_back(&mode);
  return candidates;
}

struct Candidate {
  const ModeRow* mode;
  std::string date_flag;  // "日期类型": "1" when the mode has slot rows dated the asked day
};

std::vector<Candidate> InCandidateOrder(const std::vector<const ModeRow*>& modes) {
  std::vector<Candidate> out;
  for (const ModeRow* mode : modes) out.push_back({mode, ""});
  return out;
}

// The modes with slot rows dated `date` first, then the others, each group in
// candidate order.
std::vector<Candidate> DatedModesFirst(const CallReads& reads, const std::vector<const ModeRow*>& modes,
                                       const std::string& date) {
  std::vector<Candidate> dated, undated;
  for (const ModeRow* mode : modes) {
    if (HasSlotRowsDated(reads, mode->code, date)) {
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
  std::vector<const SlotRow*> rows;
};

SlotRows ReadSlotRows(const CallReads& reads, const std::string& mode_code, const std::string& date,
                      const std::string& weekday, const std::string& time) {
  // Each try is asked only when the one before found nothing.
  std::vector<const SlotRow*> rows = SlotRowsOfDay(reads, mode_code, date);
  if (!rows.empty()) return {1, std::move(rows)};
  rows = SlotRowsHolding(reads, mode_code, weekday, time);
  if (!rows.empty()) return {2, std::move(rows)};
  rows = SlotRowsOfDay(reads, mode_code, weekday);
  if (!rows.empty()) return {3, std::move(rows)};
  return {};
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
  const SlotPriceRecord* row;
  TimeSpan occurrence;
};

// The host's choice: among the occurrences in force, the one that started
// last (fewest minutes before the moment); a tie keeps the earlier row.
std::optional<ChosenSlot> LatestStartedInForce(const std::vector<const SlotRow*>& rows, const AskedMoment& asked) {
  std::optional<ChosenSlot> best;
  int64_t best_minutes = 0;
  for (const SlotRow* slot : rows) {
    const SlotPriceRecord& row = slot->record;
    const std::optional<TimeSpan> occurrence = PlaceSlot(asked, row.start, row.end);
    if (!occurrence || !InForce(*occurrence, asked)) continue;
    const int64_t minutes = MinutesBetween(MomentText24(occurrence->start), asked.moment);
    if (!best || minutes < best_minutes) {
      best = ChosenSlot{&row, *occurrence};
      best_minutes = minutes;
    }
  }
  return best;
}

// The fee engines' choice, by the try that found the rows.
std::optional<ChosenSlot> FirstSlotForEngine(const SlotRows& slots, const AskedMoment& asked) {
  if (slots.found_by == 1) {
    // Dated rows: the first whose range holds the time within the day.
    for (const SlotRow* slot : slots.rows) {
      const SlotPriceRecord& row = slot->record;
      if (row.start <= asked.time && row.end > asked.time) {
        return ChosenSlot{&row, {SlotTimeOnDay(asked.date, row.start), SlotTimeOnDay(asked.date, row.end)}};
      }
    }
    return std::nullopt;
  }
  if (slots.found_by == 2) {
    const SlotPriceRecord& row = slots.rows.front()->record;
    return ChosenSlot{&row, {SlotTimeOnDay(asked.date, row.start), SlotTimeOnDay(asked.date, row.end)}};
  }
  for (const SlotRow* slot : slots.rows) {
    const SlotPriceRecord& row = slot->record;
    const std::optional<TimeSpan> occurrence = PlaceSlot(asked, row.start, row.end);
    if (occurrence && InForce(*occurrence, asked)) return ChosenSlot{&row, *occurrence};
  }
  return std::nullopt;
}

double NumberOf(const DataRow& row, const char* column) { return row.Item(column).LeadingNumber(); }

RunModeRecord BuildRecord(RunModeSearch search, const ModeInForce& found) {
  const bool host = search == RunModeSearch::kHost;
  const DataRow& mode = *found.mode->Row();
  const SlotPriceRecord& row = *found.slot;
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
  record.start = FormatMoment(found.occurrence.start, kMomentPattern);
  record.end = FormatMoment(found.occurrence.end, kMomentPattern);
  record.is_default = NumberOf(mode, "是否默认使用");
  record.fashion = NumberOf(mode, "计算方式");
  record.within_slot = NumberOf(mode, "是否段内");
  record.open_ignore_minutes = NumberOf(mode, "开房忽略时间");
  record.min_use_minutes = NumberOf(mode, "最低使用时间");
  record.conditional = NumberOf(mode, "是否条件");
  if (host) {
    record.host_fields = true;
    record.date_flag = found.date_flag;
    record.valid_start = found.validity.start.Text();
    record.valid_end = found.validity.end.Text();
    record.detail = mode.Item("详细描述").ToText();
    record.mode_type_code = mode.Item("模式类型编号").ToText();
  }
  return record;
}

}  // namespace

std::vector<const ModeRow*> CandidateModes(const CallReads& reads, const RunModeFilters& filters) {
  std::vector<const ModeRow*> candidates;
  for (const ModeRow& mode : reads.Modes()) {
    if (!mode.mapped) continue;
    if (!filters.mode_code.empty() && !mode.HasCode(filters.mode_code)) continue;
    if (!filters.room_type.empty() && !mode.HasRoomType(filters.room_type)) continue;
    if (!filters.account_fashion.empty() && !mode.HasFashion(filters.account_fashion)) continue;
    candidates.push_back(&mode);
  }
  // Without a filter the database walks the modes by their codes.
  if (filters.mode_code.empty() && filters.room_type.empty() && filters.account_fashion.empty()) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ModeRow* a, const ModeRow* b) { return a->code < b->code; });
  }
  return candidates;
}

int16_t FindModesInForce(RunModeSearch search, DatabaseGateway& gateway, const CallReads& reads,
                         const std::string& now_time, const RunModeFilters& filters,
                         const std::function<void(const ModeInForce&)>& take) {
  const bool host = search == RunModeSearch::kHost;
  const AskedMoment asked = ReadAskedMoment(now_time);
  std::vector<ModeRow> own;
  const std::vector<const ModeRow*> modes = LoadCandidateModes(gateway, reads, filters, own);
  const std::vector<Candidate> candidates =
      host ? DatedModesFirst(reads, modes, asked.date) : InCandidateOrder(modes);

  for (const Candidate& candidate : candidates) {
    const std::string& mode_code = candidate.mode->code;

    // The daily validity window placed around the moment, both ends inclusive.
    const std::string window_mode = host ? mode_code : std::string();
    const WrittenPeriod validity = asked.value ? PlaceModeWindow(*candidate.mode, *asked.value, window_mode)
                                               : PlaceModeWindow(*candidate.mode, asked.moment, window_mode);
    if (!(validity.start <= asked.point && asked.point <= validity.end)) continue;

    // The host looks for slots on the day its window began (the evening
    // before, for a window past midnight); the engines on the moment's day.
    const SlotDay day = host ? SlotDayOf(validity.start) : SlotDay{asked.date, asked.weekday};
    const SlotRows slots = ReadSlotRows(reads, mode_code, day.date, day.weekday, asked.time);
    if (slots.found_by == 0) {
      if (host) continue;
      return -1;
    }

    const std::optional<ChosenSlot> chosen =
        host ? LatestStartedInForce(slots.rows, asked) : FirstSlotForEngine(slots, asked);
    if (!chosen) continue;

    take(ModeInForce{candidate.mode, chosen->row, chosen->occurrence, validity, candidate.date_flag});
  }
  return 0;
}

int16_t SearchRunModes(RunModeSearch search, DatabaseGateway& gateway, const std::string& now_time,
                       const RunModeFilters& filters, const std::function<void(RunModeRecord&&)>& take) {
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(gateway);
  return FindModesInForce(search, gateway, *reads, now_time, filters,
                          [search, &take](const ModeInForce& found) { take(BuildRecord(search, found)); });
}

int16_t SearchRunModes(RunModeSearch search, DatabaseGateway& gateway, const std::string& now_time,
                       CollectionRef& run_mode_info, const RunModeFilters& filters) {
  return SearchRunModes(search, gateway, now_time, filters, [&run_mode_info](RunModeRecord&& record) {
    if (!run_mode_info) RaiseNamedError(kErrObjectNotSet, "GetRunModeOn needs the collection RunModeInfo");
    run_mode_info->Add(Value(WriteRunModeRecord(record)));
  });
}

}  // namespace rovenna
