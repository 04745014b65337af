// The mode list of a batch, "模式列表": the modes its charge segments use and,
// when none of them is a default mode, the default modes of their room types.
// Each row answers "模式编号" and "是否默认使用". The list's readers take the
// rows with ReadModeList (entries/mode_list_entry.h).
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "FB0000S": from the live charge segments "消费计费明细表".
int16_t GetBatchModeList(DictionaryRef& condition);
// "FZ0000S": from the history "消费计费明细历史表".
int16_t GetHisBatchModeList(DictionaryRef& condition);

}  // namespace rovenna
