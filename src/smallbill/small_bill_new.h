// The small bill of a visit: the itemised room fee of its charge segments
// with the room fee and the minimum consumption.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// On the thread's gateway (bound by the caller), itemises the
// charge segments of visit `in_dic`["批次号"] (rows of "消费计费明细表" by
// room, then start read as a moment, then stored order). A non-empty
// `in_dic`["结束时间"] ends the visit's last segment (StayLastSegment: the
// latest by start of a room the party is still in), running or not, and
// every other running segment where it stops (RunningPeriods; never before its
// start); a running segment is billed from where no earlier segment of its
// room holds the time, and one held whole so gives no item. Under "房费算法" 0 or 103 each segment is priced by
// ReckonSmallBillItems, after topping it up to its mode's "最低使用时间" by its
// flag "是否补时"; a slot of "时间类型" 3 cuts it into paid and free pieces of
// its "最低消费时间" and "标准消费时间" within its mode's daily window, the rest
// going to the first default mode of the mode table. A segment of a mode that
// reads as 0, and every free piece, gives a zero item. On success `out_dic`
// is replaced by a new dictionary "房间消费列表" (the items; no collection under
// another "房费算法"), "房间费用" (their sum) and "最低消费费用" (each segment's
// minimum once under "最低消费算法" 387, else 0), and the result is 0.
//
// -1, with `out_dic` as the host passed it, when a segment cannot be priced
// whole: no slot row in force at its start, a "标准消费时间" of 0 or less, no
// default mode for a time-type-3 tail, or a refusal of ReckonSmallBillItems.
// Fails the call, `out_dic` untouched, on a "结束时间" that is neither empty
// nor a moment with a date (ReadHostMoment), a stored start or end that does
// not read (RequireStoredMoment), or an item without "房间费用". The member pricing flag of the thread chooses the
// prices when its checkout was of this visit (VisitOfCall), else the ordinary
// ones; it is not set here.
int16_t SmallBillNew(DictionaryRef in_dic, DictionaryRef& out_dic);

}  // namespace rovenna
