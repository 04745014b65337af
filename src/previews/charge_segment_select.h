// The stored charge segments as the previews of a transfer, a change of room,
// a cut and an extension read them: the 21 columns of a "消费计费明细表" row,
// and rows made over into records with some of their fields replaced.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "rovenna/value.h"

namespace rovenna {

// The 21 fields of a charge-segment row of the previews, in caption order.
inline constexpr std::array<std::string_view, 21> kChargeSegmentFields = {
    "批次号", "买单号", "房间编号", "计费单号", "发生时间", "计费类型", "模式编号",
    "开始时间", "结束时间", "是否整体计时", "最低消费", "房费基价", "人数", "让时时间",
    "位置类型", "是否自动续房", "房间费应收", "是否打折", "是否补时", "是否续房", "计费分组"};

// The select list of the 21 fields: each from its column, except those named
// in `replaced`, which select the given SQL expression (a literal or "?")
// under the field's name.
std::string ChargeSegmentSelect(std::initializer_list<std::pair<std::string_view, std::string_view>> replaced = {});

// A keyed record of the fields of `row` (a DataRow or a keyed record), in its
// order, each holding the row's value except those named in `replaced`.
CollectionRef RecordFromRow(const Value& row, std::initializer_list<std::pair<std::string_view, Value>> replaced);

// The number of rows a walk goes through, held in 16 bits: past 32767 the
// walk fails with an overflow before it begins.
int16_t WalkCount(const CollectionRef& rows);

}  // namespace rovenna
