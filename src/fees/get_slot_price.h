// The time-slot row of "时段价格表" that prices a billing mode at a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gateway.h"
#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// Finds the slot of `mode_code` that prices `at_time`: first a row dated the
// moment's day whose times hold its time of day, then such a row of its
// weekday (upper-cased full weekday name), then the weekday rows placed as
// moments around it (a slot whose start is not before its end runs past
// midnight), start included and end excluded; failing all, the first weekday
// row with its slot placed on the moment's day. Sets `price` to "基价" ×
// "折扣", `min_amount` to the leading number of "最低消费金额", and
// `slot_start`/`slot_end` to the slot's moments "yyyy-mm-dd hh:mm:ss" (an end
// "24:00:00" gives the day followed by 24:00:00). With no row at all the four
// outputs keep what the caller passed. Returns 0. A "基价" or "折扣" that is not
// a number fails the call with nothing written. Uses the thread's gateway
// without binding.
int16_t GetSlotPrice(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                     std::string& slot_start, std::string& slot_end);

// ---- The slot look-ups of the fee engines.

// The name under which "时段价格表" holds the weekday rows of a day: the
// upper-cased full weekday name in the system's language.
std::string SlotWeekday(const Moment& day);
// The same for a moment text's day. A text that is no moment is taken
// upper-cased as it is (and so matches no row).
std::string SlotWeekday(std::string_view at_time);

// The rows of `mode_code` in "时段价格表" for `day` (a date "yyyy-mm-dd" or a
// weekday name) whose times hold `time_of_day`, start included and end
// excluded, in the order the database returns them: "基价类型", "基价", "折扣",
// "最低消费金额", "最低消费时间", "开始时间", "结束时间". A query that only reports
// failure finds no row.
CollectionRef SlotRowsHolding(DatabaseGateway& gateway, const std::string& mode_code, const std::string& day,
                              const std::string& time_of_day);

// The mode's first row of "时段价格表", as the database returns the rows of
// the mode (no order), or null when the mode has none.
DataRowRef FirstSlotRow(DatabaseGateway& gateway, const std::string& mode_code);

// 基价 of the mode for the day of the moment `start`: the row dated that day,
// else the row of its weekday, else any row of the mode; none when all three
// are empty.
std::optional<double> FlatSlotPrice(DatabaseGateway& gateway, const std::string& mode_code, const std::string& start);

}  // namespace rovenna
