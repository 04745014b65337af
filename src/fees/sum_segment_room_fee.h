// The room fee of a list of charge segments: each segment priced as one piece
// under its own mode, or, for a tier-priced mode, as the pieces into which the
// daily validity windows of its room type's modes cut it; the cheapest
// alternative of each period counts, rounded by the venue's money rounding.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gateway.h"
#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// The segment list of the checkout road (`seg_mode` -1): the bill's rows of
// "消费计费明细表" cut to the stay window (GetStaySegments with the bill's
// batch and bill codes); any other `seg_mode` prices `segments` as given
// (keyed records read by "模式编号", "开始时间", "结束时间").
inline constexpr int16_t kSegModeFromBill = -1;

// Sets `room_fee` to the sum over the segments of each period's amount (the
// smallest fee among the alternative pieces of a tag) passed through
// RoundMoney. A piece is priced by "基价类型" of its mode's first slot row: 0
// by the minute (ReckonMinuteFee; an end at "24:00:00" is the next day's
// midnight), 1 a flat 基价 (dated row, weekday row, any row), 2 blocks of
// 最低消费时间 at 2 × 基价 each, 9 tiers. Pieces of type 0 and 1 add their
// mode's minimum (最低消费金额, per head of "消费计费表" for 最低消费类型 "1")
// to `min_sum`, which is not reset.
//
// Returns 0, or -1 at once when a piece of type 0 or 9 has an empty start or
// end (what earlier segments added stays). A period whose piece has no price
// (an unknown 基价类型, no price row for types 1 and 2) fails the call, as does
// a tier piece whose 基价 is 0 or whose tiers cannot reach its length. `room_code`
// is not read; `now_time`, `preset_time` and `reckoning_type` only serve the
// stay window of `seg_mode` -1. Uses the thread's gateway.
int16_t SumSegmentRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                          const std::string& now_time, const std::string& preset_time, double& room_fee,
                          double& min_sum, int16_t seg_mode, CollectionRef& segments, int16_t reckoning_type);

// ---- Shared with the other fee procedures of the bill.

// The number of the bill's rows in "消费计费明细表" ("count(*) as 数量").
double CountBillSegmentRows(DatabaseGateway& gateway, const std::string& batch_code, const std::string& buy_code);

// The segments a segment-priced algorithm works on: for `seg_mode` -1 the
// bill's stay segments (none, without asking for them, when the bill has no
// row), otherwise `segments` itself (an unset list fails the call).
CollectionRef SegmentsToPrice(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                              const std::string& preset_time, int16_t seg_mode, const CollectionRef& segments,
                              int16_t reckoning_type);

// The leading number of `column` in the first row the statement returns; 0
// when it returns none.
double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column);

// The `columns` of the mode's first row of "时段价格表" for the day of `day`:
// a row dated that day, else a row of its weekday (the upper-cased name),
// else, with `any_row`, any row of the mode; null when none is found.
DataRowRef DaySlotRow(DatabaseGateway& gateway, const std::string& columns, const std::string& mode_code,
                      const Moment& day, bool any_row);

// The minimum a slot row sets: 最低消费金额 for 最低消费类型 "0", that times
// the head count `heads` reads for "1"; 0 for any other type or no row.
double SlotMinimum(DatabaseGateway& gateway, const DataRowRef& slot, const Statement& heads);

// The fee of a tier-priced piece of `minutes` minutes: by the minute at the
// hourly `price` up to the minutes that cost `min_amount`, then `min_amount`
// for every block of `block_minutes`, the minutes past a block's end again by
// the minute until they reach its minimum. Fails for a `price` of 0 and when
// no block count up to 32767 fits the length.
double TierFee(double price, double min_amount, double block_minutes, int64_t minutes);

// The fee of a block-priced piece: 2 × `price` for every started block of
// `block_minutes` (a block length of 0 is one block).
double BlockFee(double price, double block_minutes, int64_t minutes);

}  // namespace rovenna
