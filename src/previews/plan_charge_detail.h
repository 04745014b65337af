// The charge segments a re-planned stay would get ("FF0003S"): one preview
// row per segment of the host's plan "消费模式".
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "消费计费明细表": per planned segment, in plan order, the preview row of its
// mode in force at its start (the start shifted by the mode's "开房忽略时间"
// only while the parameter "开房忽略时间" is 0; the top-up test over the host's
// "开始时间" to "结束时间"). A segment without a room takes the room in use (the
// host's "房间编号", then the last one a segment gave); one without a charge
// number shows "000000" as batch, bill and charge number. Then "时段价格" and
// "最低消费金额" of the last segment. A segment whose mode has nothing in force
// adds nothing at all. Reads "人数", "房间编号", "开始时间", "结束时间",
// "现在时间", "消费模式". Every moment, the planned segments' "开始时间" and
// "结束时间" too, is read by HostMomentText ("24:00:00" is the next day's
// 00:00:00; a text that is no moment with a date fails naming its key); a
// planned segment without a start fails likewise. Any failure throws.
int16_t PlanChargeDetail(DictionaryRef& condition);

}  // namespace rovenna
