// The fee of a time range of one billing mode, priced by the minute at the
// hourly time-slot price.
#pragma once

#include <cstdint>
#include <string>

#include "platform/moment.h"

namespace rovenna {

// Longest range priced by the minute: 31 days. A longer range fails the call
// (error 5) before any price is looked up.
inline constexpr double kMaxMinuteFeeMinutes = static_cast<double>(kMaxPeriodMinutes);

// Sets `fee` to the sum, over the minutes from `start_time` to `end_time`
// (minute boundaries crossed; none when the end is not later), of the hourly
// price in force at the start of each minute divided by 60, formatted with
// "#########0.00" and read back. The price comes from `GetSlotPrice`, looked up
// again only when the minute reaches the end of the slot found last; when the
// mode is in force (`FindRunModes` with `fashion` as its calculation filter),
// the thread's member pricing flag (0 ordinary, 1 member, other: no change)
// replaces it by the record's discounted price. The mode setting
// "首段价格持续" freezes the first minute's price for the whole range.
// `fee` is written once, at the end; `fashion` is only read. Returns 0.
// When a look-up finds no row, the price and slot end found last go on (0 and
// none before the first), and the minutes after it look up again until a slot
// is found: each minute where the answer may change (SlotChangeSeconds, and
// midnight) is asked, the minutes between take the answer before them.
// Fails the call on a time text that is not a moment, a "首段价格持续" that is
// not a number, or a range longer than kMaxMinuteFeeMinutes. Uses the
// thread's gateway without binding.
int16_t ReckonMinuteFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                        double& fee, std::string& fashion);

}  // namespace rovenna
