// RoomReckB: the discount, rounding and collection figures on top of
// checkout figures that the host already holds.
#pragma once

#include <cstdint>
#include <string>

#include "checkout/get_favour_list.h"
#include "rovenna/value.h"

namespace rovenna {

// On the thread's gateway (the object's method binds it first) runs the room,
// drinks and total groups of discount and voucher stages over the host's
// figures "房间费应收", "酒水费应收" and "应收总额" of `out_coll` (records of
// the visit `batch_code` from `favours`; the total multiplied by the
// condition's "员工折扣"), recording the applied records in "消费优惠表".
// Writes, replacing or adding: the discount figures of the room and drinks
// discount stages, "折后总额", "员工折扣", "折让金额", "其它费用", "代收金额"
// (copied from `condition_dic`), "抹零" (the rounding differences of the
// room service fee and of the three groups, to 4 places, halves to even)
// and "实收总额" (formula "实收算法" over "折后总额" and "预付金额").
// The host's numbers (those figures, "预付金额", "员工折扣" and the three
// copied amounts) are read once, by GivenNumbers, before anything is worked
// out or written: a text that is no number, or a value that is neither a
// number nor a text, fails the call naming the key, with nothing changed.
// `buy_code` is not used. Returns 0; a failure ends the call.
int16_t RoomReckB(const std::string& batch_code, const std::string& buy_code,
                  DictionaryRef condition_dic, DictionaryRef& out_coll,
                  const FavourSource& favours = FavourSource(GetFavourList));

}  // namespace rovenna
