// The minimum consumption of one bill for the checkout, by the venue's
// algorithm (parameter "最低消费算法").
#pragma once

#include <cstdint>
#include <string>

namespace rovenna {

// Sets `min_consume` to the bill's minimum consumption by the leading number
// of parameter "最低消费算法", from "消费位置明细表"."当前最低消费":
//   100  this room's movement of the bill (also 0 and every other code);
//   101  the room in which the bill was opened;
//   108, 125, 126, 130  max, sum, avg, min over the bill's movements;
//   139  the movement used longest, its minutes counted by the component
//        (LongestUseMinimum: one still occupied counts up to the component's
//        clock; of movements used equally long the smaller minimum; a
//        进房时间 or 出房时间 of the bill that does not read fails the call);
//   209  the opening room's minimum times its 进场人数;
//   387  SumSegmentMinConsume over the bill's segments cut to the stay window
//        of this bill and room (`now_time`, `preset_time`, `reckoning_type`).
// 0 when nothing is found. The figure is `min_consume`; the returned value is
// always 0. `reckoning_type` is not changed. Uses the thread's gateway.
double GetBillMinConsume(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                         const std::string& now_time, const std::string& preset_time, double& min_consume,
                         int16_t& reckoning_type);

}  // namespace rovenna
