// ForMatCharge: prices the charge segments of a room's current bill again and
// writes them back, one row per priced piece.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Works on the thread's gateway, which the object's method binds first. `in_date` gives the
// room ("房间编号") and the close time ("关房时间", may be empty). Every charge
// segment of the room's current bill (all its rooms) whose mode and room are
// on record is priced with ReckonSegmentFee, in order of "发生时间" read as a
// moment (an empty one first; rows of the same moment in the order they were
// recorded). Each room is charged for its own time: a running segment up to
// where it stops (RunningPeriods: the next segment of its room, the party's
// leaving of the room, or the close time); the latest segment (by start) of
// a room still in use (it holds the bill as "当前买单号" and its latest
// movement of the bill has no "出房时间") where no segment runs, up to the
// close time when it ends before it; every other one over its own period.
// Carrying a segment on must charge no time that another stored segment of
// the bill holds in its room, nor run across a segment of another room that
// began where it ended or later, whether the call prices that segment or
// not; a running segment must hold no time another segment of its room
// holds, and stop after its start: else the call fails (type mismatch)
// naming both, with nothing written. A segment of another room that began
// before a carried one ended is a room of the party in use at the same time
// and holds none of its time.
// The bill's visit is the call's (VisitOfCall): member prices only for the
// visit whose checkout set them. Each priced piece
// becomes a new row of "消费计费明细表" (the stored row's columns, the piece's
// mode, times and fee, the stored mode's "打折方式", and the call's moment as
// "发生时间"), and replaces the stored row it came from. The removal and the
// insertions run as one transaction: when it fails nothing changes and the
// result is -1. A finished segment of a day or more, priced over its own
// period, gives no piece and stays as it is; any other segment that gives no
// piece (its mode in force at no time of its period, a running or carried-on
// period of a day or more) fails the call (invalid call) naming it and the
// period, with nothing written. 0 otherwise, also when nothing was priced. A time "24:00:00" counts as 00:00:00 of the
// next day. Pricing failures end the call with nothing written, and so do a
// close time that is no moment with a date (ReadHostMoment), an empty one when
// a segment runs up to it or one before a running segment's start (type
// mismatch), and a stored moment that does not read (ReadStoredMoment).
int16_t ForMatCharge(DictionaryRef in_date);

}  // namespace rovenna
