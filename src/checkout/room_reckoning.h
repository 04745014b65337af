// RoomReckoning: the checkout figures of one stay.
#pragma once

#include <cstdint>
#include <string>

#include "checkout/get_favour_list.h"
#include "rovenna/value.h"

namespace rovenna {

// On the thread's gateway (the object's method binds it first) sets the thread's
// member pricing flag from the condition "是否会员消费" (the text of its
// leading number; it stays set for later calls on visit `batch_code` and on
// calls without a visit), and adds to `out_coll`, in
// this order, the checkout figures of the bill (`batch_code`, `buy_code`) in
// room `room_code`:
//   房间费应收, 欢唱费 (0), 最低消费, 赠送, 零点, 退换, 退赠, 酒水费应收,
//   最低消费内, 最低消费外, 补齐消费, 允许打折酒水, 禁止打折酒水, 收服务费酒水,
//   免服务费酒水, 酒水服务费, 房间服务费, 服务费应收, [房间折扣, 房间折扣额],
//   房间折后应收, [酒水折扣, 酒水折扣额], 酒水折后应收, 应收总额, 折后总额,
//   员工房费折扣, 员工酒水费折扣, 员工全额折扣, 折让金额, 其它费用, 代收金额,
//   预付金额, 抹零, 实收总额, 全额折扣 (16-bit 1), 全额折扣额 (16-bit 0).
// The bracketed pairs are left out in first-record-only discount mode when no
// record applies. The room fee and minimum use the condition's "现在时间" and
// "预置时间" (read first, by ReadHostMoment: either, when given and no moment
// with a date, fails the call) and `reckoning_type` (0: open segments end now,
// 1: at the preset time); drinks figures come from the bill's items, six figures from named
// formulas, the stages from `favours`. A figure name already in `out_coll`
// fails the call when it is added. Returns 0.
int16_t RoomReckoning(const std::string& batch_code, const std::string& buy_code,
                      const std::string& room_code, DictionaryRef condition, DictionaryRef& out_coll,
                      int16_t& reckoning_type, const FavourSource& favours = FavourSource(GetFavourList));

}  // namespace rovenna
