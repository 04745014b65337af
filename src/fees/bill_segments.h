// The segments of a bill as the bill's room fee and minimum consumption by
// segment work on them, and the few reads they share.
#pragma once

#include <cstdint>
#include <string>

#include "common/slot_price_record.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The segment list of the checkout road (`seg_mode` -1): the bill's rows of
// "消费计费明细表" cut to the stay window (GetStaySegments with the bill's
// batch and bill codes); any other `seg_mode` prices `segments` as given
// (keyed records read by "模式编号", "开始时间", "结束时间").
inline constexpr int16_t kSegModeFromBill = -1;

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

// The minimum a slot row sets: 最低消费金额 for 最低消费类型 "0", that times
// the head count `heads` reads for "1"; 0 for any other type (an empty
// record, of no row, included).
double SlotMinimum(DatabaseGateway& gateway, const SlotPriceRecord& slot, const Statement& heads);

}  // namespace rovenna
