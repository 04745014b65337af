// The mode list of a batch, "模式列表": the modes its charge segments use and,
// when none of them is a default mode, the default modes of their room types.
// Each row answers "模式编号" and "是否默认使用". The list's readers take the
// rows with ReadModeList.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// "FB0000S": from the live charge segments "消费计费明细表".
int16_t GetBatchModeList(DictionaryRef& condition);
// "FZ0000S": from the history "消费计费明细历史表".
int16_t GetHisBatchModeList(DictionaryRef& condition);

// Whether any row of a mode list has "是否默认使用", read by its leading
// number, exactly 1. The rows are walked with a 16-bit position: 32767 rows
// or more fail with an overflow.
bool HoldsDefaultMode(const CollectionRef& modes);

// Appends to `modes` the default modes ("是否默认使用" '1') of `room_type` in
// "模式说明表".
void AppendRoomTypeDefaultModes(const std::string& room_type, CollectionRef& modes);

// The rows of the "模式列表" entry of `condition`, whichever provider added
// it. Reading an absent key adds it empty, which holds no rows: that fails
// the call (the reader's guard handles it).
CollectionRef ReadModeList(const DictionaryRef& condition);

}  // namespace rovenna
