// Cut-back of a bill's charge segments, historic room fees of its room
// movements, and the fee of a period.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// On the thread's gateway (the object's method binds it first) cuts the
// charge segments of room `in_date`["房间编号"]'s current bill in that room back to
// the moment `in_date`["现在时间"]: segments that start after it are deleted,
// a segment running across it becomes a running segment (end = start) with
// "房间费应收" 0, the others stay. All changes run as one transaction. 0, or -1
// on any failure (an empty moment, one without a date or unreadable, and a
// stored moment that does not read, included) with nothing changed.
int16_t BakUpCharge(DictionaryRef in_date);

// On the thread's gateway (bound by the object's method) refreshes
// "历史房费" and "历史房费时间" of every room movement of room `in_date`["房间编号"]'s current bill: the fee
// from entering to leaving the room (to `in_date`["现在时间"] while the bill is
// still inside), priced under the mode "刷新表" sets for the given room. A
// movement the engine gives no piece for keeps its values. The bill's visit
// is the call's (VisitOfCall): member prices only for the visit whose
// checkout set them. All updates run as
// one transaction; a failure of it fails the call. Returns 0. The moments are
// read by ReadHostMoment and ReadStoredMoment; an empty "现在时间" fails the
// call, named, only when a movement is still in the room.
int16_t ConsumeQuery(DictionaryRef in_date);

// On the thread's gateway (bound by the object's method) returns the fee of
// the period `in_date`["开始时间"] to `in_date`["结束时间"] under mode `in_date`["模式编号"]:
// the sum of the pieces ReckonSegmentFee gives (0 when it gives none). Both
// moments must be given and read (RequireHostMoment).
double AccountRoom(DictionaryRef in_date);

}  // namespace rovenna
