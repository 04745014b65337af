// The minimum consumption of a list of charge segments: the segments cut by
// the daily validity windows of the room type's timed modes, the largest
// minimum among the alternative pieces of each period, rounded by the venue's
// money rounding.
#pragma once

#include <cstdint>
#include <string>

#include "fees/bill_segments.h"
#include "rovenna/value.h"

namespace rovenna {

// Cuts `segments` with FashionSplit by the modes of 计算方式 "0", and adds to
// `min_sum` (not reset) every period's largest piece minimum passed through
// RoundMoney. A piece's minimum is 最低消费金额 of its mode's first slot row
// for 最低消费类型 "0", that times the head count ("人数" of the first of the
// bill's rows of "消费计费明细表" under the piece's mode) for "1", and 0
// otherwise. Uses the thread's gateway.
void AddSegmentMinimums(const std::string& batch_code, const std::string& buy_code, const SegmentsToPrice& segments,
                        double& min_sum);

// AddSegmentMinimums of the segments (the bill's stay segments for `seg_mode`
// -1, otherwise `segments` as given); `room_fee` is set to 0. Always 0.
int16_t SumSegmentMinConsume(const std::string& batch_code, const std::string& buy_code,
                             const std::string& now_time, const std::string& preset_time, double& room_fee,
                             double& min_sum, int16_t seg_mode, const CollectionRef& segments,
                             int16_t reckoning_type);

}  // namespace rovenna
