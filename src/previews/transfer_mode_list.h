// The entries that complete the preview of a bill's party moving to the room
// "目标房间编号" at "现在时间": its modes ("FD0000S"), room movements
// ("FD0009S"), rooms ("FD0010S") and rooms' base information ("FD1008S").
// Each adds its entry under the key of the batch's own list; any failure
// throws.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "模式列表": the batch's other modes, then "原模式编号" and "目标模式编号",
// then, when none of them is a default mode, the default modes of the two
// named modes' room types. Reads "原模式编号", "目标模式编号", "批次号".
int16_t TransferModeList(DictionaryRef& condition);

// "消费位置明细表": the bill's movements, each shown as left at "现在时间",
// then the move into the target room ("转入"). Reads "最后开始时间",
// "最后结束时间", "现在时间" (the three by HostMomentText; empty stays empty),
// "人数", "批次号", "买单号", "目标房间编号".
int16_t TransferPositionDetail(DictionaryRef& condition);

// "房间表": the room of every charge segment of the batch, then the target
// room with status '3'. Reads "原房间编号", "目标房间编号", "批次号".
int16_t TransferRoomTable(DictionaryRef& condition);

// "房间基本信息": one row per room movement of the batch with its earliest
// start and end (BatchRoomMovements), the last one being settled, each
// followed by a target-room row from "现在时间" when it runs across that
// moment (compared as moments). Reads "现在时间" (HostMomentText; an empty one
// is crossed by no movement), "目标房间编号", "批次号", "买单号".
int16_t TransferRoomBaseInfo(DictionaryRef& condition);

}  // namespace rovenna
