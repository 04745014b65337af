// The charge segments of one batch, under "消费计费明细表".
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "functions/result_entry.h"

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

// Reads "批次号" and adds, under "消费计费明细表", the batch's segments of
// the live table ordered by start, with the 21 captions (also when there is
// no segment).
int16_t GetChargeDetailTable(DictionaryRef& condition);

// The same from "消费计费明细历史表".
int16_t GetHisChargeDetailTable(DictionaryRef& condition);

}  // namespace rovenna
