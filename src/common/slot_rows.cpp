#include "common/slot_rows.h"

#include <vector>

#include "common/resolve_time_window.h"
#include "common/slot_price_record.h"
#include "common/thread_state.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// "基价" of any row of the mode, into `price` (left as it is without a row).
void AnyRowPrice(DatabaseGateway& gateway, const std::string& mode_code, std::string& price) {
  QueryValueOnce(gateway, Statement{"SELECT 基价 FROM 时段价格表 WHERE 模式编号 = ?", {Value(mode_code)}}, price);
}

// A stored time of day written "hh:mm:ss" ("24:00:00" stays as stored).
std::string StoredTime(const std::string& stored) { return FormatMoment(std::string_view(stored), kTimePattern); }

// The texts of a moment that the small bill's slot passes compare with.
struct SlotMoment {
  std::string moment;   // "yyyy-mm-dd hh:mm:ss"
  std::string day;      // "yyyy-mm-dd"
  std::string time;     // "hh:mm:ss"
  std::string weekday;  // SlotWeekday
  Moment value;
};

SlotMoment SlotMomentOf(const std::string& at_time) {
  const Moment at = ToMoment(at_time);
  return {FormatMoment(at, kMomentPattern), FormatMoment(at, kDatePattern), FormatMoment(at, kTimePattern),
          SlotWeekday(at), at};
}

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

// Whether the row is of the mode and the day, both compared exactly as text
// (the database compares "日期" without case).
bool IsExactlyOfDay(const SlotPriceRecord& slot, const std::string& mode_code, const std::string& day) {
  return slot.mode_code == mode_code && slot.day == day;
}

}  // namespace

std::string SlotWeekday(const Moment& day) { return UpperCase(WeekdayName(day)); }

std::string SlotWeekday(std::string_view at_time) {
  const std::optional<Moment> moment = ParseMoment(at_time);
  return moment ? SlotWeekday(*moment) : UpperCase(std::string(at_time));
}

std::string SlotTimeOnDay(const std::string& date, const std::string& stored_time) {
  return date + " " + StoredTime(stored_time);
}

CollectionRef SlotRowsOfMode(DatabaseGateway& gateway, const std::string& mode_code) {
  return QueryRowList(gateway, Statement{"SELECT * FROM 时段价格表 WHERE 模式编号 = ?", {Value(mode_code)}});
}

CollectionRef SlotRowsOfDay(DatabaseGateway& gateway, const std::string& mode_code, const std::string& day) {
  return QueryRowList(gateway,
                      Statement{"SELECT * FROM 时段价格表 WHERE 模式编号 = ? AND 日期 = ?", {Value(mode_code), Value(day)}});
}

CollectionRef SlotRowsHolding(DatabaseGateway& gateway, const std::string& mode_code, const std::string& day,
                              const std::string& time_of_day) {
  return QueryRowList(gateway, Statement{"SELECT * FROM 时段价格表 "
                                         "WHERE 模式编号 = ? AND 日期 = ? AND 开始时间 <= ? AND 结束时间 > ?",
                                         {Value(mode_code), Value(day), Value(time_of_day), Value(time_of_day)}});
}

bool HasSlotRowsDated(DatabaseGateway& gateway, const std::string& mode_code, const std::string& date) {
  std::string count;
  QueryValueOnce(
      gateway,
      Statement{"SELECT COUNT(*) FROM 时段价格表 WHERE 模式编号 = ? AND 日期 = ?", {Value(mode_code), Value(date)}},
      count);
  return LeadingNumber(count) != 0;
}

DataRowRef FirstSlotRow(DatabaseGateway& gateway, const std::string& mode_code) {
  return QueryFirstRow(
      gateway, Statement{gateway.Dialect().SelectFirstRow("* FROM 时段价格表 WHERE 模式编号 = ?"), {Value(mode_code)}});
}

DataRowRef DaySlotRow(DatabaseGateway& gateway, const std::string& columns, const std::string& mode_code,
                      const Moment& day, bool any_row) {
  const std::string select = columns + " FROM 时段价格表 WHERE 模式编号 = ?";
  const std::string dated = gateway.Dialect().SelectFirstRow(select + " AND 日期 = ?");
  DataRowRef row = QueryFirstRow(gateway, Statement{dated, {Value(mode_code), Value(FormatMoment(day, kDatePattern))}});
  if (!row) row = QueryFirstRow(gateway, Statement{dated, {Value(mode_code), Value(SlotWeekday(day))}});
  if (!row && any_row) {
    row = QueryFirstRow(gateway, Statement{gateway.Dialect().SelectFirstRow(select), {Value(mode_code)}});
  }
  return row;
}

std::optional<double> FlatSlotPrice(DatabaseGateway& gateway, const std::string& mode_code, const std::string& start) {
  const Moment day = ToMoment(start);
  std::string price;
  for (const std::string& date : {FormatMoment(day, kDatePattern), SlotWeekday(day)}) {
    QueryValueOnce(
        gateway,
        Statement{"SELECT 基价 FROM 时段价格表 WHERE 模式编号 = ? AND 日期 = ?", {Value(mode_code), Value(date)}},
        price);
    if (!price.empty()) return LeadingNumber(price);
  }
  AnyRowPrice(gateway, mode_code, price);
  if (price.empty()) return std::nullopt;
  return LeadingNumber(price);
}

std::string SlotValueAt(DatabaseGateway& gateway, const std::string& column, const std::string& mode_code,
                        const std::string& at) {
  const std::string time_of_day = FormatMoment(std::string_view(at), kTimePattern);
  for (const std::string& day : {FormatMoment(std::string_view(at), kDatePattern), SlotWeekday(at)}) {
    const CollectionRef rows = SlotRowsHolding(gateway, mode_code, day, time_of_day);
    const std::string value = rows->Count() > 0 ? rows->Item(1).Item(column).ToText() : std::string();
    if (!value.empty()) return value;
  }
  return std::string();
}

std::string FlatPriceAt(DatabaseGateway& gateway, const std::string& mode_code, const std::string& at) {
  std::string price = SlotValueAt(gateway, "基价", mode_code, at);
  if (price.empty()) AnyRowPrice(gateway, mode_code, price);
  return price;
}

std::string TimedModePriceType(DatabaseGateway& gateway, const std::string& mode_code) {
  std::string price_type;
  QueryValueOnce(gateway,
                 Statement{"SELECT 时段价格表.基价类型 FROM 时段价格表 "
                           "JOIN 模式说明表 ON 模式说明表.模式编号 = 时段价格表.模式编号 "
                           "WHERE 时段价格表.模式编号 = ? AND 模式说明表.计算方式 = ?",
                           {Value(mode_code), Value("0")}},
                 price_type);
  return price_type;
}

int16_t GetSlotRowsAt(const std::string& mode_code, const std::string& at_time, CollectionRef& out_rows) {
  const SlotMoment at = SlotMomentOf(at_time);
  const CollectionRef rows = SlotRowsOfMode(*ThreadGateway(), mode_code);
  ToInt16(static_cast<double>(rows->Count()));

  CollectionRef result = Collection::New();
  auto pass = [&](const std::string& day, bool test_end) {
    for (int i = 1; i <= rows->Count(); ++i) {
      const SlotPriceRecord slot = ReadSlotPriceRecord(rows->Item(i));
      if (!IsExactlyOfDay(slot, mode_code, day)) continue;
      // The row's slot placed around the moment by the daily-window rule.
      std::string start = StoredTime(slot.start);
      std::string end = StoredTime(slot.end);
      std::string no_mode;
      ResolveTimeWindow(at.moment, start, end, no_mode);
      if (MomentText(start) <= at.moment && (!test_end || MomentText(end) > at.moment)) {
        result->Add(Value(CopySlotPriceRecord(rows->Item(i))));
      }
    }
  };
  pass(at.day, true);
  if (result->Count() == 0) pass(at.weekday, true);
  if (result->Count() == 0) pass(at.weekday, false);
  out_rows = result;
  return 0;
}

int16_t GetSlotPriceOn(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                       std::string& slot_start, std::string& slot_end) {
  if (at_time.empty()) return 0;
  const SlotMoment at = SlotMomentOf(at_time);
  const GatewayRef held = ThreadGateway();
  std::vector<SlotPriceRecord> dated;
  std::vector<SlotPriceRecord> weekday;
  for (auto [day, into] : {std::pair{&at.day, &dated}, std::pair{&at.weekday, &weekday}}) {
    const CollectionRef rows = SlotRowsOfDay(*held, mode_code, *day);
    for (int i = 1; i <= rows->Count(); ++i) {
      SlotPriceRecord slot = ReadSlotPriceRecord(rows->Item(i));
      if (IsExactlyOfDay(slot, mode_code, *day)) into->push_back(std::move(slot));
    }
  }

  const SlotPriceRecord* chosen = nullptr;
  std::string start;
  std::string end;
  // A chosen row's slot on the moment's day; an end at or past midnight on
  // the next day.
  auto on_day = [&at, &start, &end](const SlotPriceRecord& slot) {
    start = SlotTimeOnDay(at.day, slot.start);
    if (slot.end.starts_with("00:") || slot.end.starts_with("24:")) {
      end = DayShifted(at.value, 1) + " 00" + slot.end.substr(2);
    } else {
      end = SlotTimeOnDay(at.day, slot.end);
    }
  };

  for (size_t i = 0; i < dated.size() && chosen == nullptr; ++i) {
    std::string row_end = dated[i].end;
    if (row_end.starts_with("00:")) row_end.replace(0, 2, "24");
    if (dated[i].start <= at.time && row_end > at.time) chosen = &dated[i];
  }
  for (size_t i = 0; i < weekday.size() && chosen == nullptr; ++i) {
    if (weekday[i].start <= at.time && weekday[i].end > at.time) chosen = &weekday[i];
  }
  if (chosen != nullptr) {
    on_day(*chosen);
  } else {
    if (weekday.empty()) return 0;
    // Each weekday slot placed as moments around the moment.
    for (const SlotPriceRecord& slot : weekday) {
      const std::string s = StoredTime(slot.start);
      const std::string e = StoredTime(slot.end);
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
        chosen = &slot;
        start = placed_start;
        end = placed_end;
        break;
      }
    }
    // No placed slot holds the moment: the first weekday row still answers.
    if (chosen == nullptr) {
      chosen = &weekday.front();
      on_day(*chosen);
    }
  }

  const double flag = MemberPricingFlag();
  if (flag == 0 || flag == 1) {
    const bool member = flag == 1;
    const double new_price = StrictNumber(member ? chosen->member_price : chosen->discounted_price);
    const double new_min = LeadingNumber(member ? chosen->member_minimum : chosen->min_amount);
    price = new_price;
    min_amount = new_min;
  }
  slot_start = start;
  slot_end = end;
  return 0;
}

}  // namespace rovenna
