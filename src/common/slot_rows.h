// Slot rows: every look-up of rows of "时段价格表" (the time-slot prices of the
// billing modes). A mode's rows hold in "日期" either a calendar date
// "yyyy-mm-dd" or a weekday name (upper-cased full name in the system's
// language, compared without case); a dated row takes precedence over the
// weekday's. The look-ups differ in which fall-backs they take and in what
// they give back, each as its caller's rule says; a new caller picks the one
// it needs here rather than querying "时段价格表" itself. Rows are read with
// slot_price_record.h. None binds: each reads through the gateway given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gateway.h"
#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// The name under which "时段价格表" holds the weekday rows of a day: the
// upper-cased full weekday name in the system's language.
std::string SlotWeekday(const Moment& day);
// The same for a moment text's day. A text that is no moment is taken
// upper-cased as it is (and so matches no row).
std::string SlotWeekday(std::string_view at_time);

// A slot's stored time of day placed on `date`: the date, a blank and the
// time written "hh:mm:ss" (a stored text that is no time of day, such as
// "24:00:00", stays as stored).
std::string SlotTimeOnDay(const std::string& date, const std::string& stored_time);

// All rows of the mode for `day` (a date or a weekday name), in the order the
// database returns them: the plain per-day set that the other look-ups narrow.
CollectionRef SlotRowsOfDay(DatabaseGateway& gateway, const std::string& mode_code, const std::string& day);

// The rows of the mode for `day` whose range holds `time_of_day` ("hh:mm:ss"),
// start included and end excluded, compared as stored texts: for callers that
// want the slot of a time within one day, without placing slots past midnight.
CollectionRef SlotRowsHolding(DatabaseGateway& gateway, const std::string& mode_code, const std::string& day,
                              const std::string& time_of_day);

// Whether the mode has any row dated `date`: the host's mode search orders
// such modes first.
bool HasSlotRowsDated(DatabaseGateway& gateway, const std::string& mode_code, const std::string& date);

// The mode's first row, whatever its day (no order: as the database returns
// the rows), or null: for the rules that read the mode's price type and
// amounts from "its" row without regard to the day.
DataRowRef FirstSlotRow(DatabaseGateway& gateway, const std::string& mode_code);

// The `columns` of the mode's first row for the day of `day`: a row dated
// that day, else a row of its weekday, else, with `any_row`, any row of the
// mode; null when none is found. Unlike SlotRowsHolding it ignores the time.
DataRowRef DaySlotRow(DatabaseGateway& gateway, const std::string& columns, const std::string& mode_code,
                      const Moment& day, bool any_row);

// "基价" of the mode for the day of the moment `start`, read by its leading
// number: the row dated that day, else the row of its weekday, else any row;
// none when all three give an empty text (a stored null included, where
// DaySlotRow would find the row).
std::optional<double> FlatSlotPrice(DatabaseGateway& gateway, const std::string& mode_code, const std::string& start);

// One column of the slot holding the moment text `at`, as stored: of the
// first row dated its day holding its time, else, when that gives "", of the
// first such row of its weekday; "" when neither has one. Unlike DaySlotRow it
// honours the time and falls back also on an empty value.
std::string SlotValueAt(DatabaseGateway& gateway, const std::string& column, const std::string& mode_code,
                        const std::string& at);

// The flat price text of a piece starting at `at`: SlotValueAt of "基价", or,
// when that is "", "基价" of any row of the mode ("" when none has one).
std::string FlatPriceAt(DatabaseGateway& gateway, const std::string& mode_code, const std::string& at);

// "基价类型" of the mode's rows when the mode is timed ("计算方式" '0') as
// stored, "" when it has no row or another calculation: how the segment fee
// engine tells a block-priced mode before cutting the segment.
std::string TimedModePriceType(DatabaseGateway& gateway, const std::string& mode_code);

}  // namespace rovenna
