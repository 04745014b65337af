// The mode list of a batch, "模式列表": the modes its charge segments use and,
// when none of them is a default mode, the default modes of their room types.
// Each row answers "模式编号" and "是否默认使用". The list's readers take the
// rows with ReadModeList.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "FB0000S": from the live charge segments "消费计费明细表".
int16_t GetBatchModeList(DictionaryRef& condition);
// "FZ0000S": from the history "消费计费明细历史表".
int16_t GetHisBatchModeList(DictionaryRef& condition);

// The rows of the "模式列表" entry of `condition`, whichever provider added
// it. Reading an absent key adds it empty, which holds no rows: that fails
// the call (the reader's guard handles it).
CollectionRef ReadModeList(const DictionaryRef& condition);

}  // namespace rovenna
