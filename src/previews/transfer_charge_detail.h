// The charge segments of a bill whose party moves to the room "目标房间编号"
// at "现在时间" ("FD0003S").
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// The inputs of a move of the party (a transfer or a change of room), read in
// this order: "人数", "目标房间编号", "模式编号", "最后开始时间" and
// "最后结束时间" (neither takes part further), "现在时间", "批次号",
// "买单号". The three moments are read by HostMomentText: written
// "yyyy-mm-dd hh:mm:ss" ("24:00:00" as the next day's 00:00:00) or empty; a
// text that is no moment with a date fails the call naming its key.
struct MoveInputs {
  std::string persons;
  std::string target_room;
  std::string mode;
  std::string now;
  std::string batch;
  std::string bill;
};
MoveInputs ReadMoveInputs(const DictionaryRef& condition);

// "消费计费明细表": the bill's stored segments in time order ("开始时间",
// then the order they were stored in), each at the cut (a segment that runs
// across the cut, or the running last one, takes the mode "00" when its mode's
// first slot row has "基价类型" 1); after the segment that is cut, a new segment
// in the target room from the cut to that segment's end under "模式编号", and
// the walk stops. Then "时段价格" and "最低消费金额" of "模式编号" at the cut
// (empty when no mode is in force). Reads "人数", "目标房间编号", "模式编号",
// "最后开始时间", "最后结束时间", "现在时间" (which must be given),
// "批次号", "买单号". Any failure throws.
int16_t TransferChargeDetail(DictionaryRef& condition);

}  // namespace rovenna
