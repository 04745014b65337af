// The drinks items of a continued bill from the drinks the host picked
// ("FC1003S" to "FC1006S").
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Read "酒水列表" (a collection of host rows answering "区域编号",
// "酒水区域编号", "酒水价格", "酒水数量", "酒水金额", "消费类型") and add one
// item row per matching area-drink of each kept host row: the area-drink's
// names and flags with the host's price, quantity, amount and type as
// numbers. List A and D keep every row, B the types 0 and 2, C the types 1
// and 3. List D reads "批次号" first, which takes no part.
int16_t ContinueConsumeItemListA(DictionaryRef& condition);  // "消费项目列表A"
int16_t ContinueConsumeItemListB(DictionaryRef& condition);  // "消费项目列表B"
int16_t ContinueConsumeItemListC(DictionaryRef& condition);  // "消费项目列表C"
int16_t ContinueConsumeItemListD(DictionaryRef& condition);  // "消费项目列表D"

}  // namespace rovenna
