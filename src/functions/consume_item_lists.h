// The consumption items of one batch: list A every item, list B the sales
// and exchanges, list C the gifts and returned gifts, list D the main items
// summed per area drink in the two groups.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "functions/result_entry.h"

namespace rovenna {

// The thirteen fields of an item-list row, in caption order (the item
// previews list the same fields).
inline constexpr std::array<std::string_view, 13> kItemListFields = {
    "酒水编号", "酒水区域编号", "酒水区域名称", "酒水区域量词", "是否组合", "组合方案编号", "组合顺序",
    "酒水价格", "酒水数量",     "酒水金额",     "是否最低消费", "是否打折", "消费类型"};

// The thirteen captions of an item list, as the names of a constant row of
// empty texts.
CollectionRef ItemListCaptions();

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
