// The minimum-consumption algorithm codes side by side, each with the
// minimum it gives for one batch and room.
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Reads "批次号" and "房间编号" and adds, under "最低消费算法列表", the rows
// "100", "101", "108", "125", "126", "130", "139", "209", "387" ("Key",
// "最低消费", "算法"; captions "Keys", "最低消费", "算法") from the live
// charge and position tables. Row "139" weighs the batch's segments as
// LongestUseMinimum does, a running segment up to the platform clock; a
// stored moment of the batch's segments that does not read fails the call.
int16_t GetMinConsumeAlgoList(DictionaryRef& condition);

// The same from "消费计费明细历史表" and "消费位置明细历史表".
int16_t GetHisMinConsumeAlgoList(DictionaryRef& condition);

}  // namespace rovenna
