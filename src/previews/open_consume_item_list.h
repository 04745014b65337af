// The drinks items a delivery brings into a room being opened ("FA1003S" to
// "FA1006S").
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Read "员工编号" and "配送编号" and add the items of the delivery in the
// employee's area: each delivery line, then the components of its package
// (quantity = the line's quantity times the component's least sale), every
// item with "消费类型" = the number of parameter "配送类型". Lists A and D
// always list them; B only when that number is 0, C only when it is 1 (a
// closed list reads no input and adds its entry without rows).
int16_t OpenConsumeItemListA(DictionaryRef& condition);  // "消费项目列表A"
int16_t OpenConsumeItemListB(DictionaryRef& condition);  // "消费项目列表B"
int16_t OpenConsumeItemListC(DictionaryRef& condition);  // "消费项目列表C"
int16_t OpenConsumeItemListD(DictionaryRef& condition);  // "消费项目列表D"

}  // namespace rovenna
