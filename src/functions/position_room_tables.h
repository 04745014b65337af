// The room movements of one batch and the rooms its charge segments used.
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Read "批次号" and add, under "消费位置明细表", the batch's movements from
// the live table (the history twin from "消费位置明细历史表") in the order
// they were recorded: by "发生时间" read as a moment, then stored order
// (InMomentOrder: a "发生时间" that does not read fails the call); 7
// captions.
int16_t GetPositionDetailTable(DictionaryRef& condition);
int16_t GetHisPositionDetailTable(DictionaryRef& condition);

// Read "批次号" and add, under "房间表", one row per charge segment of the
// batch (live or history segments) whose room and room type exist, with the
// room's present name, type and status and the type's name, 5 captions.
int16_t GetBatchRoomTable(DictionaryRef& condition);
int16_t GetHisBatchRoomTable(DictionaryRef& condition);

}  // namespace rovenna
