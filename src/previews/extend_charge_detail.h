// The charge segments of a stay extended by one segment ("FH0003S").
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "消费计费明细表": the stored segments of the room's batch (every "是否补时"
// shown as "0"), then the extension row ("是否续房" "1", "是否打折" "0") of the
// room's current bill under "模式编号", priced by the mode in force one minute
// after "开始时间" and starting at "开始时间" itself. Then "时段价格" and
// "最低消费金额". The room, batch and bill are those GetRoomIdentity leaves
// for "房间编号" and "批次号". Reads "人数", "房间编号", "模式编号",
// "开始时间", "结束时间", "现在时间", "批次号" (the moments as ReadStayInputs
// reads them; an empty "开始时间" fails naming it). Any failure throws (also no
// mode in force).
int16_t ExtendChargeDetail(DictionaryRef& condition);

}  // namespace rovenna
