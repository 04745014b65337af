// The mode list of a room about to be opened ("FA0000S").
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Reads "模式编号" and adds "模式列表": the chosen mode's row ("模式编号",
// "是否默认使用") and, unless one of its rows is a default mode (its flag
// read as a number is 1), the default modes (flag the text '1') of each of
// its room types. Returns 0.
int16_t OpenModeList(DictionaryRef& condition);

}  // namespace rovenna
