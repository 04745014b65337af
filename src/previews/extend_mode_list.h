// The entries that complete the preview of extending a stay by one segment
// under the mode "模式编号": its modes ("FH0000S") and its rooms' base
// information ("FH1008S"). Any failure throws.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "模式列表": the batch's modes other than "模式编号", then the mode of the
// batch's latest segment (by start read as a moment, the last stored of equal
// starts; InStartOrder) and "模式编号", then, when none of them is a default
// mode, the default modes of the two named modes' room types. Reads
// "原模式编号" (no further part), "模式编号", "批次号".
int16_t ExtendModeList(DictionaryRef& condition);

// "房间基本信息": one row per room movement of the room's batch
// (BatchRoomMovements), none being settled, then the extension from
// "现在时间", being settled. The room, batch and bill are those
// GetRoomIdentity leaves for "房间编号", "批次号" and "买单号". Reads
// "现在时间" (HostMomentText; empty stays empty), "房间编号", "批次号",
// "买单号".
int16_t ExtendRoomBaseInfo(DictionaryRef& condition);

}  // namespace rovenna
