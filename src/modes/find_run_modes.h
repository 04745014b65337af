// The billing modes in force at a moment, for the fee engines and the charge
// previews: the 26-field RunModeRecords, on the thread's current gateway.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Appends to `run_mode_info`, without keys, one RunModeRecord (the 26 fields
// from "模式编号" to "是否条件") for every mode mapped to a room that passes
// the filters (an empty text sets none), whose daily validity window holds
// `now_time` (both ends inclusive) and that has a slot in force: the first
// slot row dated the moment's day whose range holds its time of day (the
// weekday rows are then not read), else the first row of its weekday whose
// range holds the time, else the first weekday row that, placed around the
// moment, holds it. "折后基价" and "会员折后基价" are the stored values, 0
// included.
//
// Returns 0, or -1 as soon as a mode in force has no slot row for the day at
// all (neither dated nor for the weekday): later modes are not examined and
// the records already appended stay. Uses the thread's gateway without
// binding. An unset `run_mode_info` fails when a record is appended.
int16_t FindRunModes(const std::string& now_time, CollectionRef& run_mode_info, const std::string& room_code,
                     const std::string& mode_code, const std::string& account_fashion, const std::string& room_type);

}  // namespace rovenna
