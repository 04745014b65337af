// The segment fee by slot splitting ("房费算法" 103): a charge segment cut at
// the boundaries of the time slots of "时段价格表", each piece priced by its
// own slot.
#pragma once

#include <cstdint>
#include <string>

#include "common/fee_record.h"
#include "rovenna/value.h"

namespace rovenna {

// Appends to `result` the FeeRecords of the segment from `start_time` to
// `end_time` under `mode_code`, cut at slot boundaries. The starting slot (the
// row of `mode_code` dated the start's day whose times hold the start's time
// of day, else such a row of its weekday) decides the road:
// - "基价类型" "0": the segment is walked slot by slot in `mode_code`; every
//   piece is priced by the minute (`ReckonMinuteFee`), its times written
//   "yyyy/mm/dd hh:mm:ss".
// - "基价类型" "1", a package of "最低消费时间" minutes: the package piece from
//   the start; a segment longer than the package goes on from the package's
//   end slot by slot in the default mode ("是否默认使用" 1) of the mode's room
//   type in force there. Each piece is priced by its own slot: "0" by the
//   minute as above, "1" at the slot's "基价" text (times written
//   "yyyy-mm-dd hh:mm:ss"), "2" and "9" not at all.
// - "2" or "9", or no starting slot: no record.
// A mode it prices with any of whose rows holds no price type fails the call
// (SlotPriceType).
// Minute pricing stops, keeping what was appended, at a piece of 1440
// minutes or more. No money rounding is applied.
//
// Fails the call when a time is not a moment, the package length is not a
// number (or ends outside the readable years), the modes in force at the
// package's end hold no default mode, a walk reaches a probe that no slot
// holds (the slot found does not end after it, or none is found), a walk
// makes more pieces than a 16-bit count holds, or a fee engine fails. A walk fails
// before anything is appended. An unset `result` does nothing. Returns 0.
// Uses the thread's gateway without binding. Each record is handed to `add`
// as it is made.
int16_t ReckonAutoModeFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                          const FeeRecordSink& add);
// The same, each record appended keyed to `result`.
int16_t ReckonAutoModeFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                          CollectionRef& result);

}  // namespace rovenna
