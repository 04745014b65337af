// Placing a daily window (times of day) around a moment.
#pragma once

#include <cstdint>
#include <string>

#include "common/call_reads.h"

namespace rovenna {

// A mode's daily window as every method reads it: "有效开始时间" and
// "有效结束时间" of its row of "模式说明表", each a text the platform reads as
// a moment written "hh:mm:ss" ("18:00" is "18:00:00"), or exactly
// "24:00:00", kept as that text. Any other text (the empty text of a null
// included) fails the call with 13 naming the column, the text and the mode,
// a DataFault (platform/named_error.h) that no guard answers around: no
// window is placed, and no figure worked out, around a time it cannot read.
struct ModeWindow {
  std::string start;
  std::string end;
};
ModeWindow ReadModeWindow(const ModeRow& mode);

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

// The mode's daily window (ReadModeWindow) placed around `now_time` by
// ResolveTimeWindow, the previous weekday's crossing slot of `mode_code`
// deciding where a window past midnight begins ("": none decides).
ModeWindow PlaceModeWindow(const ModeRow& mode, const std::string& now_time, std::string mode_code = {});

}  // namespace rovenna
