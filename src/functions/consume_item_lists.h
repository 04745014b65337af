// The consumption items of one batch: list A every item, list B the sales
// and exchanges, list C the gifts and returned gifts, list D the main items
// summed per area drink in the two groups.
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Each reads "批次号" and adds its list ("消费项目列表A" … "消费项目列表D")
// of the batch's items in "消费项目明细表"; the His twins read
// "消费项目明细历史表". The batch always filters: an empty batch lists no
// rows, never the items of every visit.
int16_t GetConsumeItemListA(DictionaryRef& condition);
int16_t GetConsumeItemListB(DictionaryRef& condition);
int16_t GetConsumeItemListC(DictionaryRef& condition);
int16_t GetConsumeItemListD(DictionaryRef& condition);
int16_t GetHisConsumeItemListA(DictionaryRef& condition);
int16_t GetHisConsumeItemListB(DictionaryRef& condition);
int16_t GetHisConsumeItemListC(DictionaryRef& condition);
int16_t GetHisConsumeItemListD(DictionaryRef& condition);

}  // namespace rovenna
