// GetRunModeOn: the billing modes in force for a room or a room type at a
// moment, with their slot prices (the 31-field RunModeRecords).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// On the thread's gateway (the object's method binds it first) appends to
// `run_mode_info`, without keys, one RunModeRecord for every mode mapped to a
// room that passes the filters (an empty text sets none), whose daily
// validity window holds `now_time` and that has a slot in force: the modes
// with slot rows dated the moment's day first. Slots are looked for on the day
// the window began; of the occurrences in force, the one that started last
// wins. Returns 0. A `now_time` that is not empty is read by ReadHostMoment
// (named "NowTime": a time of day without a date, or a text that is no
// moment, fails the call); the empty text is searched as it is: no window
// holds it, and one past midnight cannot be placed at it (a failed call).
int16_t GetRunModeOn(const std::string& now_time, CollectionRef& run_mode_info,
                     const std::string& room_code, const std::string& mode_code, const std::string& account_fashion,
                     const std::string& room_type);

// GetRunModeOn as the object's own interface offers it: each call binds the
// thread's gateway again from the object's LocalConnect. GetAllMode and
// GetAllModeByTime call it so.
using RunModeLookup =
    std::function<int16_t(const std::string& now_time, CollectionRef& run_mode_info, const std::string& room_code,
                          const std::string& mode_code, const std::string& account_fashion,
                          const std::string& room_type)>;

}  // namespace rovenna
