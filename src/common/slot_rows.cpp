#include "common/slot_rows.h"

#include "platform/text_rules.h"

namespace rovenna {
namespace {

// "基价" of any row of the mode, into `price` (left as it is without a row).
void AnyRowPrice(DatabaseGateway& gateway, const std::string& mode_code, std::string& price) {
  gateway.QueryValue(Statement{"SELECT 基价 FROM 时段价格表 WHERE 模式编号 = ?", {Value(mode_code)}}, price);
}

}  // namespace

std::string SlotWeekday(const Moment& day) { return UpperCase(WeekdayName(day)); }

std::string SlotWeekday(std::string_view at_time) {
  const std::optional<Moment> moment = ParseMoment(at_time);
  return moment ? SlotWeekday(*moment) : UpperCase(std::string(at_time));
}

std::string SlotTimeOnDay(const std::string& date, const std::string& stored_time) {
  return date + " " + FormatMoment(std::string_view(stored_time), kTimePattern);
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
  gateway.QueryValue(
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
    gateway.QueryValue(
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
  gateway.QueryValue(Statement{"SELECT 时段价格表.基价类型 FROM 时段价格表 "
                               "JOIN 模式说明表 ON 模式说明表.模式编号 = 时段价格表.模式编号 "
                               "WHERE 时段价格表.模式编号 = ? AND 模式说明表.计算方式 = ?",
                               {Value(mode_code), Value("0")}},
                     price_type);
  return price_type;
}

}  // namespace rovenna
