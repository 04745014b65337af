// The previews of the charge segment a stay would get when a room is opened
// ("FA0003S") or a bill is continued ("FC0003S"): one row of
// "消费计费明细表" and the mode's "时段价格" and "最低消费金额".
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// Reads "人数", "房间编号", "模式编号", "开始时间", "结束时间", "现在时间";
// adds "消费计费明细表", "时段价格" and "最低消费金额", in this order, all
// three at the end. No mode in force at "现在时间" fails before anything is
// added. The three moments are read by ReadStayInputs; an empty "现在时间",
// or an empty "开始时间" or "结束时间" that the segment needs, fails the call
// naming the key. Returns 0.
int16_t OpenChargeDetail(DictionaryRef& condition);

// As OpenChargeDetail, but the mode's discount flag is not read and the row
// carries "0" in "是否打折" and "是否补时" (the top-up minutes are counted
// all the same).
int16_t ContinueChargeDetail(DictionaryRef& condition);

}  // namespace rovenna
