// The segment fee engine: the fee of one charge segment (a mode and a period)
// as FeeRecords, one for every part of the period charged on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/fee_record.h"

#include "rovenna/value.h"

namespace rovenna {

// Fails the call (invalid call, naming the period) when the period from
// `start` to `end` is a day or more: the segment fee engine prices less than a
// day, and a longer period must not settle as if it were free. Texts that are
// no moments are left to the caller's own checks.
void CheckSegmentPeriod(const std::string& start, const std::string& end);

// Appends to `result` the FeeRecords of the segment from `start_time` to
// `end_time` under `mode_code`; what `result` held stays as it was. An unset
// `result` does nothing; a segment of 1440 minutes or more (minute boundaries
// crossed) gets no record. With "房费算法" exactly "103" the segment is priced
// by slot splitting (`ReckonAutoModeFee`). Otherwise, when the mode's own
// timed rows ("计算方式" '0') sell in blocks ("基价类型" "9"), the whole
// segment is one piece under `mode_code`; else `SplitByModeWindows` cuts it
// into the pieces of the room type's timed modes. Each piece is priced by the
// "基价类型" of its mode's first slot row: "0" by the minute, "1" at the flat
// "基价" (dated row of the piece's day, else its weekday row, else any row),
// "9" in blocks. Of the pieces sharing a tag the first is kept unless a later
// one costs less (unrounded) than the kept one's rounded fee; each tag gives
// one record with `RoundMoney` of the kept fee, in tag order.
//
// Fails the call, appending nothing, when a time is not a moment, a mode it
// prices with holds no price type (SlotPriceType), a piece's mode prices
// another way ("2") or has no price, or a fee engine fails. Returns 0.
// Uses the thread's gateway without binding.
int16_t ReckonSegmentFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                         CollectionRef& result);
// The same, each record handed to `add` (those of slot splitting as they are
// made, the others together at the end).
int16_t ReckonSegmentFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                         const FeeRecordSink& add);
// The records of ReckonSegmentFee, in order.
std::vector<FeeRecord> SegmentFeeRecords(const std::string& mode_code, const std::string& start_time,
                                         const std::string& end_time);

}  // namespace rovenna
