#include "fees/get_slot_price.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/value.h"

namespace rovenna {
namespace {

constexpr char kSlotColumns[] =
    "SELECT 基价类型, 基价, 折扣, 最低消费金额, 最低消费时间, 开始时间, 结束时间 FROM 时段价格表 ";

// The slot columns of the rows of "时段价格表" that `where` selects.
CollectionRef QuerySlotRows(DatabaseGateway& gateway, const std::string& where, std::vector<Value> params) {
  return QueryRowList(gateway, Statement{kSlotColumns + where, std::move(params)});
}

// "D with t": a date and a stored time of day written "hh:mm:ss"; a stored
// value that is no time of day (such as "24:00:00") stays as stored.
std::string OnDay(const std::string& date, const std::string& stored_time) {
  return date + " " + FormatMoment(std::string_view(stored_time), kTimePattern);
}

std::string ShiftDate(const std::string& date, int64_t days) {
  return FormatMoment(AddDays(ToMoment(date), days), kDatePattern);
}

struct Found {
  const Value* row = nullptr;
  std::string start;
  std::string end;
};

}  // namespace

std::string SlotWeekday(const Moment& day) { return UpperCase(WeekdayName(day)); }

std::string SlotWeekday(std::string_view at_time) {
  const std::optional<Moment> moment = ParseMoment(at_time);
  return moment ? SlotWeekday(*moment) : UpperCase(std::string(at_time));
}

CollectionRef SlotRowsHolding(DatabaseGateway& gateway, const std::string& mode_code, const std::string& day,
                              const std::string& time_of_day) {
  return QuerySlotRows(gateway, "WHERE 模式编号 = ? AND 日期 = ? AND 开始时间 <= ? AND 结束时间 > ?",
                       {Value(mode_code), Value(day), Value(time_of_day), Value(time_of_day)});
}

DataRowRef FirstSlotRow(DatabaseGateway& gateway, const std::string& mode_code) {
  return QueryFirstRow(
      gateway, Statement{gateway.Dialect().SelectFirstRow("* FROM 时段价格表 WHERE 模式编号 = ?"), {Value(mode_code)}});
}

std::optional<double> FlatSlotPrice(DatabaseGateway& gateway, const std::string& mode_code, const std::string& start) {
  const Moment day = ToMoment(start);
  std::string price;
  gateway.QueryValue(Statement{"SELECT 基价 FROM 时段价格表 WHERE 模式编号 = ? AND 日期 = ?",
                               {Value(mode_code), Value(FormatMoment(day, kDatePattern))}},
                     price);
  if (price.empty()) {
    gateway.QueryValue(Statement{"SELECT 基价 FROM 时段价格表 WHERE 模式编号 = ? AND 日期 = ?",
                                 {Value(mode_code), Value(SlotWeekday(day))}},
                       price);
  }
  if (price.empty()) {
    gateway.QueryValue(Statement{"SELECT 基价 FROM 时段价格表 WHERE 模式编号 = ?", {Value(mode_code)}}, price);
  }
  if (price.empty()) return std::nullopt;
  return LeadingNumber(price);
}

int16_t GetSlotPrice(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                     std::string& slot_start, std::string& slot_end) {
  const std::string moment = MomentText(at_time);
  const std::string date = FormatMoment(std::string_view(at_time), kDatePattern);
  const std::string time = FormatMoment(std::string_view(at_time), kTimePattern);
  const std::string weekday = SlotWeekday(at_time);

  DatabaseGateway& gateway = ThreadGateway();
  CollectionRef rows = SlotRowsHolding(gateway, mode_code, date, time);
  if (rows->Count() == 0) rows = SlotRowsHolding(gateway, mode_code, weekday, time);

  Found found;
  if (rows->Count() > 0) {
    const Value& row = rows->Item(1);
    found = {&row, OnDay(date, row.Item("开始时间").ToText()), OnDay(date, row.Item("结束时间").ToText())};
  } else {
    rows = QuerySlotRows(gateway, "WHERE 模式编号 = ? AND 日期 = ?", {Value(mode_code), Value(weekday)});
    if (rows->Count() == 0) return 0;

    // Each weekday row placed around the moment: a slot whose start does not
    // order before its end runs past midnight into the next day.
    for (int i = 1; i <= rows->Count() && found.row == nullptr; ++i) {
      const Value& row = rows->Item(i);
      const std::string s = row.Item("开始时间").ToText();
      const std::string e = row.Item("结束时间").ToText();
      std::string start_day = date;
      std::string end_day = date;
      if (s < e) {
        if (time <= s) start_day = end_day = ShiftDate(date, -1);
      } else if (time >= s) {
        end_day = ShiftDate(date, 1);
      } else {
        start_day = ShiftDate(date, -1);
      }
      const std::string start = OnDay(start_day, s);
      const std::string end = OnDay(end_day, e);
      if (start <= moment && end > moment) {
        found = {&row, MomentText(start), MomentText(end)};
      }
    }
    // No placed slot holds the moment: the first weekday row still prices it,
    // its slot placed on the moment's own day.
    if (found.row == nullptr) {
      const Value& row = rows->Item(1);
      found = {&row, OnDay(date, row.Item("开始时间").ToText()), OnDay(date, row.Item("结束时间").ToText())};
    }
  }

  // The price is read first: a price that is no number fails the call before
  // any output is written.
  const Value& row = *found.row;
  const double slot_price = Round15(row.Item("基价").ToDouble() * row.Item("折扣").ToDouble());
  price = slot_price;
  min_amount = row.Item("最低消费金额").LeadingNumber();
  slot_start = found.start;
  slot_end = found.end;
  return 0;
}

}  // namespace rovenna
