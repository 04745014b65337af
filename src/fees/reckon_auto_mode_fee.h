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
// `end_time` under `mode_code`, cut at slot boundaries. Every slot is found as
// the slot look-up of the minute fee finds it (FindSlotAt, get_slot_price.h):
// a row dated the moment's day whose times hold its time of day, else such a
// row of its weekday, else a weekday row placed around the moment, so that a
// slot running past midnight (start not before end) holds its times on both
// sides of midnight, the moment's own weekday row pricing the time after it.
// The starting slot, the one holding the start, decides the road:
// - "基价类型" "0": the segment is walked slot by slot in `mode_code`; every
//   piece is priced by the minute (`ReckonMinuteFee`), its times written
//   "yyyy/mm/dd hh:mm:ss".
// - "基价类型" "1", a package of "最低消费时间" minutes: the package piece from
//   the start; a segment longer than the package goes on from the package's
//   end slot by slot in the default mode ("是否默认使用" 1) of the mode's room
//   type in force there. Each piece is priced by the slot holding its start:
//   "0" by the minute as above, "1" at the slot's "基价" text (times written
//   "yyyy-mm-dd hh:mm:ss"; a slot without one takes the mode's flat price at
//   the piece's start, FlatPriceAt), "2" and "9" not at all.
// - "2" or "9": no record.
// A mode it prices with any of whose rows holds no price type fails the call
// (SlotPriceType).
// Minute pricing stops, keeping what was appended, at a piece of 1440
// minutes or more. No money rounding is applied.
//
// Fails the call when a time is not a moment, a moment of the segment that it
// prices is held by no slot of its mode (the start, or a probe of a walk: the
// minute after the end of the slot walked last; the message names the mode
// and the moment, error 5), the package length is not a number (or ends
// outside the readable years), the modes in force at the package's end hold
// no default mode, the price of a slot walked is not a number, a walk makes
// more pieces than a 16-bit count holds, or a fee engine fails. Each of these
// fails before anything is appended, but a fee engine's. An unset `result`
// does nothing. Returns 0.
// Uses the thread's gateway without binding. Each record is handed to `add`
// as it is made.
int16_t ReckonAutoModeFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                          const FeeRecordSink& add);
// The same, each record appended keyed to `result`.
int16_t ReckonAutoModeFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                          CollectionRef& result);

}  // namespace rovenna
