// The room fee of a list of charge segments: each segment priced as one piece
// under its own mode, or, for a tier-priced mode, as the pieces into which the
// daily validity windows of its room type's modes cut it; the cheapest
// alternative of each period counts, rounded by the venue's money rounding.
#pragma once

#include <cstdint>
#include <string>

#include "fees/bill_segments.h"
#include "rovenna/value.h"

namespace rovenna {

// Sets `room_fee` to the sum over the segments of each period's amount (the
// smallest fee among the alternative pieces of a tag) passed through
// RoundMoney. A piece is priced by "基价类型" of its mode's first slot row
// (SlotPriceType: a mode any of whose rows holds another text than "0", "1",
// "2" or "9" fails the call; a mode without rows is priced by the minute): 0
// by the minute (ReckonMinuteFee; an end at "24:00:00" is the next day's
// midnight), 1 a flat 基价 (dated row, weekday row, any row), 2 blocks of
// 最低消费时间 at 2 × 基价 each, 9 tiers. Pieces of type 0 and 1 add their
// mode's minimum (最低消费金额, per head of "消费计费表" for 最低消费类型 "1")
// to `min_sum`, which is not reset.
//
// A tier-priced segment of a day (1440 minutes) or more fails the call: its
// windows cannot cover it, and the part left out must not go free.
//
// Returns 0, or -1 at once when a piece of type 0 or 9 has an empty start or
// end (what earlier segments added stays). A period whose piece has no price
// (no price row for types 1 and 2) fails the call, as does
// a tier piece whose 基价 is 0 or whose tiers cannot reach its length.
// `now_time`, `preset_time` and `reckoning_type` only serve the stay window of
// `seg_mode` -1. Uses the thread's gateway.
int16_t SumSegmentRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                          const std::string& preset_time, double& room_fee, double& min_sum, int16_t seg_mode,
                          const CollectionRef& segments, int16_t reckoning_type);

}  // namespace rovenna
