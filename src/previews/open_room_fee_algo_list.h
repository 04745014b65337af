// The algorithm lists of a stay not begun ("FA1001S", "FA1002S"): every
// room-fee and minimum-consumption algorithm with the value it would give,
// taken from the plain texts a charge preview added before.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Reads "时段价格"; adds "房费算法列表" (captions "Keys", "房费", "算法").
int16_t OpenRoomFeeAlgoList(DictionaryRef& condition);

// Reads "最低消费金额", "人数"; adds "最低消费算法列表" (captions "Keys",
// "最低消费", "算法"); the per-head algorithm "209" carries the minimum times
// the guests.
int16_t OpenMinConsumeAlgoList(DictionaryRef& condition);

}  // namespace rovenna
