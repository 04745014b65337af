// "FB0001S": the time-slot prices of the listed modes on the five days around
// "现在时间", under "时段价格表".
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// For each row of "模式列表" and each day from two days before "现在时间" to
// two days after it: the mode's rows of "时段价格表" dated that day, else the
// rows of that day's weekday, each with the day under "比较日期". A row whose
// "折后基价" or "会员折后基价" reads as 0 is listed with that price filled in
// as "基价" × "折扣" or "基价" × "会员折扣". "现在时间" is read by
// ReadHostMoment ("24:00:00" is the next day's 00:00:00): one that is no
// moment with a date fails the call, an empty one too when the mode list has
// a row.
int16_t GetSlotPriceTable(DictionaryRef& condition);

}  // namespace rovenna
