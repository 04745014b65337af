// The fields of the entries that the function lists and the previews list
// alike: a charge segment of "消费计费明细表" and a row of an item list.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "rovenna/value.h"

namespace rovenna {

// The 21 fields of a "消费计费明细表" entry, in caption order (the previews
// of a stay list the same captions).
inline constexpr std::array<std::string_view, 21> kChargeDetailFields = {
    "批次号", "买单号", "房间编号", "计费单号", "发生时间", "计费类型", "模式编号",
    "开始时间", "结束时间", "是否整体计时", "最低消费", "房费基价", "人数", "让时时间",
    "位置类型", "是否自动续房", "房间费应收", "是否打折", "是否补时", "是否续房", "计费分组"};

// The select list of the 21 fields: each from its column, except those named
// in `replaced`, which select the given SQL expression under the field's name
// (a constant is "?", its value bound by the caller).
std::string ChargeSegmentSelect(std::initializer_list<std::pair<std::string_view, std::string_view>> replaced = {});

// The thirteen fields of an item-list row, in caption order (the item
// previews list the same fields).
inline constexpr std::array<std::string_view, 13> kItemListFields = {
    "酒水编号", "酒水区域编号", "酒水区域名称", "酒水区域量词", "是否组合", "组合方案编号", "组合顺序",
    "酒水价格", "酒水数量",     "酒水金额",     "是否最低消费", "是否打折", "消费类型"};

// The thirteen captions of an item list, as the names of a constant row of
// empty texts.
CollectionRef ItemListCaptions();

}  // namespace rovenna
