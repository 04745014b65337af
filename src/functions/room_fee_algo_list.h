// The room-fee algorithm codes side by side, each with the fee it gives for
// one batch and room.
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Reads "批次号" and "房间编号" and adds, under "房费算法列表", the rows
// "0", "1", "101", "108", "200", "211", "212", "103" ("Key", "房费", "算法";
// captions "Keys", "房费", "算法"), from the live charge and position tables.
int16_t GetRoomFeeAlgoList(DictionaryRef& condition);

// The same from "消费计费明细历史表" and "消费位置明细历史表".
int16_t GetHisRoomFeeAlgoList(DictionaryRef& condition);

}  // namespace rovenna
