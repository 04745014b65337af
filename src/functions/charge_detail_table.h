// The charge segments of one batch, under "消费计费明细表".
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Reads "批次号" and adds, under "消费计费明细表", the batch's segments of
// the live table ordered by start read as a moment, then stored order
// (InStartOrder: a start that does not read fails the call), with the 21
// captions (also when there is no segment).
int16_t GetChargeDetailTable(DictionaryRef& condition);

// The same from "消费计费明细历史表".
int16_t GetHisChargeDetailTable(DictionaryRef& condition);

}  // namespace rovenna
