// The charge segments of a bill whose party changes from the room
// "原房间编号" to the room "目标房间编号" at "现在时间" ("FE0003S").
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "消费计费明细表": the bill's segments in other rooms as stored; its
// segments in the old room, ended at the change with the mode "00"; and one
// copy of each old-room segment in the target room under "模式编号", from the
// change to its stored end, or to the change when that end lies before it (a
// running segment stays running). Then "时段价格" and "最低消费金额" of
// "模式编号" at the change (empty when no mode is in force). Reads "人数",
// "目标房间编号", "模式编号", "最后开始时间", "最后结束时间", "现在时间"
// (ReadMoveInputs; "现在时间" must be given), "批次号", "买单号",
// "原房间编号". Any failure throws.
int16_t ChangeRoomChargeDetail(DictionaryRef& condition);

}  // namespace rovenna
