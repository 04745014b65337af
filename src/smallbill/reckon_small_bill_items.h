// The small-bill items of one charge segment: the segment cut at the ends of
// its time slots (and, past a package or a minimum-use period, continued in
// the room type's default mode), each piece priced into a SmallBillItem.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Most pieces one segment may be cut into; more fails the call (overflow).
inline constexpr int kMaxBillPieces = 32767;

// Appends to `fee_rows` one SmallBillItem per priced piece of the segment from
// `start_time` to `end_time` under `mode_code`. The first slot record of the
// mode at the start (GetSlotRowsAt) sets the road: "基价类型" "0" by the minute
// (the minimum-use road when "时间类型" reads 3), "1" a package, "2" per
// person; another type appends nothing. Prices and the segment minimum follow
// the thread's member pricing flag. `batch_code` names the visit whose last
// position row gives the persons; when empty it is looked up from the room
// (GetRoomIdentity, which may also rewrite `room_code`). `reserved` is not
// used. Items carry "房间编号" only when the room code is not empty.
//
// Returns 0, or -1 with nothing appended when the segment cannot be priced
// whole: no slot record at its start, a walk whose slot does not end after
// its probe (or no slot at all), no default mode of the room type in force
// where one is needed, a package piece without a slot record, or a piece
// of 1440 minutes or more. Fails the call, appending nothing, on a time that
// is no moment, a package length that is no number, more than kMaxBillPieces
// pieces, or persons needed while the batch has no position rows. An unset
// `fee_rows` appends nothing (0).
int16_t ReckonSmallBillItems(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                             CollectionRef& fee_rows, std::string batch_code, const std::string& reserved,
                             std::string room_code);

// The moment text `start` moved on by `minutes` (to the nearest second),
// written "yyyy-mm-dd hh:mm:ss"; a start that is no moment fails the call, a
// length beyond the calendar fails with an overflow.
std::string MinutesAfter(const std::string& start, double minutes);

}  // namespace rovenna
