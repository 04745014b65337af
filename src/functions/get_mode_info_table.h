// The definitions and per-mode settings of the listed modes: "模式说明表" and
// "变化表" (rows of "变价表").
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "FB0002S": the 16-column row of "模式说明表" of each mode of "模式列表", in
// list order. With an empty mode list the entry has no rows and no captions.
int16_t GetModeInfoTable(DictionaryRef& condition);

// "FB0011S": for each mode of "模式列表", in list order, "描述码", "内容" of the
// "变价表" rows of that mode or of "00" (every mode).
int16_t GetPriceChangeTable(DictionaryRef& condition);

}  // namespace rovenna
