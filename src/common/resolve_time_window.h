// Placing a daily window (times of day) around a moment.
#pragma once

#include <cstdint>
#include <string>

namespace rovenna {

// Turns the times of day `start_time` and `end_time` into moments
// "yyyy-mm-dd hh:mm:ss" placed around `now_time`. A window whose end is not
// after its start runs past midnight; before its start time on `now_time`'s
// day, the previous weekday's crossing slot of `mode_code` decides where it
// begins. Always 0.
int16_t ResolveTimeWindow(const std::string& now_time, std::string& start_time, std::string& end_time,
                          std::string& mode_code);

// The end time "hh:mm:ss" of the last midnight-crossing slot of "时段价格表"
// for `mode_code` on the weekday before `now_time`'s day, or "".
std::string GetPrevDayCrossEnd(const std::string& now_time, const std::string& mode_code);

}  // namespace rovenna
