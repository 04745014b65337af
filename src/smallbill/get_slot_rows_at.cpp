#include "smallbill/get_slot_rows_at.h"

#include <string_view>
#include <vector>

#include "common/resolve_time_window.h"
#include "common/thread_state.h"
#include "common/slot_rows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The columns of a SlotPriceRecord, in record order.
constexpr const char* kSlotRecordColumns[] = {
    "基价类型",   "基价",     "折扣",     "最低消费金额", "最低消费时间", "最低消费类型",
    "开始时间",   "结束时间", "折后基价", "会员折后基价", "会员折扣",     "会员最低消费",
    "人数类型",   "标准人数", "模式编号", "时间类型",     "标准消费时间", "最低人数"};

// The texts of a moment that the slot passes compare with.
struct MomentParts {
  std::string moment;   // "yyyy-mm-dd hh:mm:ss"
  std::string day;      // "yyyy-mm-dd"
  std::string time;     // "hh:mm:ss"
  std::string weekday;  // upper-cased full weekday name
  Moment value;
};

MomentParts PartsOf(const std::string& at_time) {
  const Moment at = ToMoment(at_time);
  return {FormatMoment(at, kMomentPattern), FormatMoment(at, kDatePattern), FormatMoment(at, kTimePattern),
          SlotWeekday(at), at};
}

// A stored time of day written "hh:mm:ss" ("24:00:00" stays as stored).
std::string TimeText(const Value& stored) { return FormatMoment(std::string_view(stored.ToText()), kTimePattern); }

std::string DayShifted(const Moment& at, int64_t days) { return FormatMoment(AddDays(DateOf(at), days), kDatePattern); }

// A placed moment whose time reads "24:00:00" written as the next day's
// 00:00:00; any other moment text written "yyyy-mm-dd hh:mm:ss".
std::string PlacedEnd(const std::string& day_and_time) {
  constexpr std::string_view kMidnight = " 24:00:00";
  if (day_and_time.size() > kMidnight.size() &&
      std::string_view(day_and_time).substr(day_and_time.size() - kMidnight.size()) == kMidnight) {
    const Moment day = ToMoment(day_and_time.substr(0, day_and_time.size() - kMidnight.size()));
    return FormatMoment(AddDays(day, 1), kMomentPattern);
  }
  return MomentText(day_and_time);
}

bool IsDayRow(const Value& row, const std::string& mode_code, const std::string& day) {
  return row.Item("模式编号").ToText() == mode_code && row.Item("日期").ToText() == day;
}

CollectionRef MakeSlotPriceRecord(const Value& row) {
  CollectionRef record = Collection::New();
  for (const char* column : kSlotRecordColumns) record->Add(row.Item(column), column);
  return record;
}

}  // namespace

// Differs from the fee engine's GetSlotPrice: it returns every row in force
// (as SlotPriceRecords, not a price) and places each row with the daily-window
// rule of ResolveTimeWindow, because the small bill reads the row's price,
// time and person types rather than a price.
int16_t GetSlotRowsAt(const std::string& mode_code, const std::string& at_time, CollectionRef& out_rows) {
  const MomentParts at = PartsOf(at_time);
  const CollectionRef rows =
      QueryRowList(*ThreadGateway(), Statement{"SELECT * FROM 时段价格表 WHERE 模式编号 = ?", {Value(mode_code)}});
  ToInt16(static_cast<double>(rows->Count()));

  // The row's slot placed around the moment: {start, end}.
  auto placed = [&at](const Value& row) {
    std::string start = TimeText(row.Item("开始时间"));
    std::string end = TimeText(row.Item("结束时间"));
    std::string no_mode;
    ResolveTimeWindow(at.moment, start, end, no_mode);
    return std::pair<std::string, std::string>{MomentText(start), MomentText(end)};
  };

  CollectionRef result = Collection::New();
  auto pass = [&](const std::string& day, bool test_end) {
    for (int i = 1; i <= rows->Count(); ++i) {
      const Value& row = rows->Item(i);
      if (!IsDayRow(row, mode_code, day)) continue;
      const auto [start, end] = placed(row);
      if (start <= at.moment && (!test_end || end > at.moment)) result->Add(Value(MakeSlotPriceRecord(row)));
    }
  };
  pass(at.day, true);
  if (result->Count() == 0) pass(at.weekday, true);
  if (result->Count() == 0) pass(at.weekday, false);
  out_rows = result;
  return 0;
}

// Differs from the fee engine's GetSlotPrice: the price is the stored
// discounted price chosen by the member flag (not 基价 × 折扣), a dated end
// "00:mm:ss" counts past midnight, and placed weekday slots before the moment
// lie on the day before, because the small bill prices its pieces at the
// prices the front desk sees on its printed bill.
int16_t GetSlotPriceOn(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                       std::string& slot_start, std::string& slot_end) {
  if (at_time.empty()) return 0;
  const MomentParts at = PartsOf(at_time);
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  const char* const kDayRows = "SELECT * FROM 时段价格表 WHERE 模式编号 = ? AND 日期 = ?";
  const CollectionRef dated = QueryRowList(gateway, Statement{kDayRows, {Value(mode_code), Value(at.day)}});
  const CollectionRef weekday = QueryRowList(gateway, Statement{kDayRows, {Value(mode_code), Value(at.weekday)}});

  const Value* chosen = nullptr;
  std::string start;
  std::string end;
  // A chosen row's slot on the moment's day; an end at or past midnight on
  // the next day.
  auto on_day = [&at, &start, &end](const Value& row) {
    const std::string stored_end = row.Item("结束时间").ToText();
    start = at.day + " " + TimeText(row.Item("开始时间"));
    if (stored_end.starts_with("00:") || stored_end.starts_with("24:")) {
      end = DayShifted(at.value, 1) + " 00" + stored_end.substr(2);
    } else {
      end = at.day + " " + TimeText(row.Item("结束时间"));
    }
  };

  for (int i = 1; i <= dated->Count() && chosen == nullptr; ++i) {
    const Value& row = dated->Item(i);
    if (!IsDayRow(row, mode_code, at.day)) continue;
    std::string row_end = row.Item("结束时间").ToText();
    if (row_end.starts_with("00:")) row_end.replace(0, 2, "24");
    if (row.Item("开始时间").ToText() <= at.time && row_end > at.time) chosen = &row;
  }
  std::vector<const Value*> weekday_rows;
  for (int i = 1; i <= weekday->Count(); ++i) {
    if (IsDayRow(weekday->Item(i), mode_code, at.weekday)) weekday_rows.push_back(&weekday->Item(i));
  }
  for (size_t i = 0; i < weekday_rows.size() && chosen == nullptr; ++i) {
    const Value& row = *weekday_rows[i];
    if (row.Item("开始时间").ToText() <= at.time && row.Item("结束时间").ToText() > at.time) chosen = &row;
  }
  if (chosen != nullptr) {
    on_day(*chosen);
  } else {
    if (weekday_rows.empty()) return 0;
    // Each weekday slot placed as moments around the moment.
    for (const Value* row : weekday_rows) {
      const std::string s = TimeText(row->Item("开始时间"));
      const std::string e = TimeText(row->Item("结束时间"));
      std::string start_day = at.day;
      std::string end_day = at.day;
      if (s < e) {
        if (at.time <= s) start_day = end_day = DayShifted(at.value, -1);
      } else if (at.time >= s) {
        end_day = DayShifted(at.value, 1);
      } else {
        start_day = DayShifted(at.value, -1);
      }
      const std::string placed_start = MomentText(start_day + " " + s);
      const std::string placed_end = PlacedEnd(end_day + " " + e);
      if (placed_start <= at.moment && placed_end > at.moment) {
        chosen = row;
        start = placed_start;
        end = placed_end;
        break;
      }
    }
    // No placed slot holds the moment: the first weekday row still answers.
    if (chosen == nullptr) {
      chosen = weekday_rows.front();
      on_day(*chosen);
    }
  }

  const double flag = MemberPricingFlag();
  if (flag == 0 || flag == 1) {
    const bool member = flag == 1;
    const double new_price = StrictNumber(chosen->Item(member ? "会员折后基价" : "折后基价").ToText());
    const double new_min = chosen->Item(member ? "会员最低消费" : "最低消费金额").LeadingNumber();
    price = new_price;
    min_amount = new_min;
  }
  slot_start = start;
  slot_end = end;
  return 0;
}

}  // namespace rovenna
