// The stay window of a visit: the period its charge segments are billed for,
// with running segments closed and a short stay lengthened to one basic time
// unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/moment.h"

namespace rovenna {

// Sets `win_start` and `win_end` ("yyyy/mm/dd hh:mm:ss") to the stay window of
// visit `batch_code` over its rows of "消费计费明细表": rows whose end lies
// before their start take no part; a running row (start equal to end) ends at
// `preset_time` when `reckoning_type` is 1, else at `now_time`, or earlier
// where the next row of its room begins or its party left the room
// (RunningPeriods). The window runs
// from the earliest start of the rows to their latest end (`reckoning_type`
// 0) or to `preset_time` (any other type), whatever rooms the visit moved
// through. With no usable row both keep what the caller passed. Unless the
// stay's movement in `room_code` of bill `buy_code` is a "续单", a window
// shorter than the parameter "基本时间单位" (minutes; a fraction counts to the
// second) is lengthened at its end to one unit. A stored end "24:00:00"
// counts as 00:00:00 of the next day. Always 0. Uses the thread's gateway; a
// `now_time` or `preset_time` that is used and is neither empty nor a moment
// with a date (ReadHostMoment), or a stored moment of the visit that does not
// read (ReadStoredMoment), fails the call.
int16_t GetStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                      const std::string& now_time, const std::string& preset_time, std::string& win_start,
                      std::string& win_end, int16_t reckoning_type);

// A moment text written "yyyy/mm/dd hh:mm:ss", the form in which the stay
// window and the charge segments are compared as texts: an hour 24 becomes
// 00 of the next day; "" stays "" (it sorts before every moment); a text that
// is no moment stays as it is.
std::string StayMoment(const std::string& text);

// The moment that StayMoment(MomentText(text)) reads as (ParseMoment), the
// form in which a piece of a stay is priced; none when that text is no
// moment. A text that reads as a moment itself is that moment, and neither
// text is written for it.
std::optional<Moment> PieceMoment(const std::string& text);

}  // namespace rovenna
