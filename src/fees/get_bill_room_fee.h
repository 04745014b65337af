// The room fee of one bill for the checkout, by the venue's algorithm
// (parameter "房费算法").
#pragma once

#include <cstdint>
#include <string>

namespace rovenna {

// Sets `room_fee` to the bill's room fee by the leading number of parameter
// "房费算法":
//   1    the stored fee ("消费计费明细表"."房间费应收", first row) of the
//        charge number of this room's movement of the bill;
//   101  the same for the room in which the bill was opened;
//   108, 200, 211, 212  max, sum, avg, min of the bill's stored fees;
//   103  SumAutoModeRoomFee;
//   0 and any other code  SumSegmentRoomFee over the bill's stay segments.
// A stored algorithm that finds nothing gives 0. `now_time`, `preset_time`
// and `reckoning_type` (the text of a 16-bit number, converted strictly) serve
// only the computed algorithms. Returns 0, or -1 when SumSegmentRoomFee could
// not price a segment (`room_fee` then holds the segments priced before it).
// Uses the thread's gateway.
int16_t GetBillRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                       const std::string& now_time, const std::string& preset_time, double& room_fee,
                       const std::string& reckoning_type);

}  // namespace rovenna
