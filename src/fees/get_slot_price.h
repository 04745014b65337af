// The time-slot row of "时段价格表" that prices a billing mode at a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/call_reads.h"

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

// The slot GetSlotPrice finds: its row (one of `reads`) and its moments.
struct SlotAt {
  const SlotRow* row;
  std::string start;
  std::string end;
};
// The slot of `mode_code` that prices `at_time` by the rule of GetSlotPrice;
// none when the mode has no row for the day.
std::optional<SlotAt> FindSlotAt(const CallReads& reads, const std::string& mode_code, const std::string& at_time);

}  // namespace rovenna
