// The small-bill items of one charge segment: the segment cut at the ends of
// its time slots (and, past a package or a minimum-use period, continued in
// the room type's default mode), each piece priced into a SmallBillItem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// One SmallBillItem before it is written. The keys of its record, in order:
//   kA:    开始时间, 结束时间, 房间费用, 是否打折, 最低消费金额, 模式编号, 房间编号
//   kB:    开始时间, 结束时间, 房间费用, 是否打折, 房间编号, 最低消费金额, 模式编号
//   kZero: 开始时间, 结束时间, 房间费用, 最低消费金额, 是否打折, 房间编号, 模式编号
// where "房间费用" is left out when `fee` is none and "房间编号" when `room`
// is empty.
struct SmallBillItem {
  enum class Keys { kA, kB, kZero };
  Keys keys = Keys::kA;
  std::string start;
  std::string end;
  std::optional<Value> fee;  // "房间费用"
  Value discount_flag;       // "是否打折"
  Value minimum;             // "最低消费金额"
  std::string room;          // "房间编号"
  std::string mode;          // "模式编号"
};

// The keyed record of an item, as the host receives it.
CollectionRef WriteSmallBillItem(const SmallBillItem& item);

// Appends to `items` one item per priced piece of the segment from `start`
// to `end` under `mode_code`, answering from the call's reads. The first
// slot row of the mode in force at the start (SlotRowsInForceAt) sets the
// road: "基价类型" "0" by the minute (the minimum-use road when "时间类型"
// reads 3), "1" a package, "2" per person; "9" appends nothing. Every type
// is read by SlotPriceType: a mode any of whose rows holds another text fails
// the call.
// Prices and the segment minimum follow the thread's member pricing flag.
// `batch_code` names the visit whose last position row gives the persons;
// when empty it is looked up from the room (GetRoomIdentity, which may also
// rewrite `room_code`). Items carry "房间编号" only when the room code is not
// empty.
//
// False, with nothing appended, when the segment cannot be priced whole: no
// slot row at its start, a walk whose slot does not end after its probe (or
// no slot at all), no default mode of the room type in force where one is
// needed, a package piece without a slot row, or a piece of 1440 minutes or
// more. Fails the call, appending nothing, on a package length that is no
// number, more pieces than a 16-bit count holds, or persons needed while the batch
// has no position rows.
bool ReckonSegmentItems(const CallReads& reads, const std::string& mode_code, const Moment& start, const Moment& end,
                        std::string batch_code, std::string room_code, std::vector<SmallBillItem>& items);

// Why a segment of `mode` cannot be priced when no slot row of it is in
// force at `at` (its start, or a piece's): the reason LastFailure gives.
std::string NoSlotAt(const std::string& mode, const std::string& at);

// ReckonSegmentItems on the thread's gateway for the moment texts
// `start_time` and `end_time`, appending the keyed records to `fee_rows`:
// 0, or -1 with nothing appended. `reserved` is not used. An unset
// `fee_rows` appends nothing (0); otherwise a time that is no moment fails
// the call.
int16_t ReckonSmallBillItems(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                             CollectionRef& fee_rows, std::string batch_code, const std::string& reserved,
                             std::string room_code);

}  // namespace rovenna
