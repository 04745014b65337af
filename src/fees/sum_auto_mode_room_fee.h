// The room fee of a bill whose packages run on in the room type's default
// mode (房费算法 103).
#pragma once

#include <cstdint>
#include <string>

namespace rovenna {

// Adds to `room_fee` (not reset) the fee of the bill's charge segments, read
// in 开始时间 order. A running segment ends where it stops when the stay is
// priced up to `now_time` (`reckoning_type` 0) or `preset_time`
// (RunningPeriods: the next segment of its room or its party's leaving of the
// room may stop it first). The slot type of a segment's mode is that of its first
// slot row for the day of `now_time` (dated rows first, else the weekday's):
//   "1" a package: its flat 基价 for 最低消费时间 minutes from the segment's
//       start; when the segment runs longer (to `preset_time` for a
//       `reckoning_type` other than 0), the rest, up to the segment's end (for
//       `reckoning_type` 1 the later of it and `preset_time`), is priced in
//       the room type's default mode in force at the block's end;
//   "0" by the minute (ReckonMinuteFee); the last segment (StayLastSegment)
//       runs to the bill's end (`preset_time` for a `reckoning_type` other
//       than 0, else its own end, a running one's stop) and, unless
//       the bill's latest movement (by "发生时间" read as a moment, the last
//       recorded of equal moments) is "续单", is lengthened so that the stay
//       lasts at least parameter "基本时间单位" minutes;
//   "2" and "9", or no slot row for the day, add nothing; a mode any of
//   whose rows holds no price type fails the call (SlotPriceType).
// The fee is a plain sum of the minute fees and flat prices.
//
// Always 0. A minute-priced piece without a start or end stops the
// computation: the pieces priced before it stay in `room_fee`. A
// minute-priced piece of a day (1440 minutes) or longer fails the call, as it
// cannot be priced and is no free stay. A package whose end has no default mode in force fails
// the call, as does a 最低消费时间 that is not a number or a moment that cannot
// be read: a stored one (ReadStoredMoment), or a `now_time` (and, for a
// `reckoning_type` other than 0, a `preset_time`) that a bill with segments
// needs and that is empty or no moment with a date (RequireHostMoment). The
// segments are taken in the order of their starts as moments, rows of one
// moment in stored order. Uses the thread's gateway.
int16_t SumAutoModeRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                           const std::string& preset_time, double& room_fee, int16_t reckoning_type);

}  // namespace rovenna
