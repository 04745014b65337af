// The discounts a stay about to be opened ("FA0004S") or a bill about to be
// continued ("FC0004S") would carry: the host's picks completed from their
// definitions, as rows of "消费优惠表".
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Reads "员工编号", then the "数据" list of "优惠列表" (each pick answers
// "优惠内容", "使用数量", "标识符", "优惠标记", "优惠编号" by name); adds
// "消费优惠表" with one row per pick whose code "优惠表" holds, in pick
// order (20 columns).
int16_t OpenDiscountTable(DictionaryRef& condition);

// As OpenDiscountTable, with 22 columns ("优先级" after "计算位置", the
// pick's "验证方式" last); a pick whose "验证方式" reads as 0 takes its
// definition from "优惠设计表".
int16_t ContinueDiscountTable(DictionaryRef& condition);

}  // namespace rovenna
