// The fee of one time range under one billing mode, for the front desk.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// On the thread's gateway (bound by the caller), prices the range
// `in_dic`["开始时间"] to `in_dic`["结束时间"] by the minute (ReckonMinuteFee)
// under `in_dic`["模式编号"], or, when that is empty, under the default mode
// ("是否默认使用" '1') of room type `in_dic`["房间类型编号"]. On success
// `out_dic` is replaced by a new dictionary "模式编号", "开始时间", "结束时间"
// (the input texts) and "费用", and the result is 0. An empty start or end, or
// no mode, gives -1 with `out_dic` as the host passed it; any other start or
// end that is no moment with a date fails the call (ReadHostMoment), as does a
// mode any of whose slot rows holds no price type (RequirePriceTypes, though
// the range is priced by the minute whatever the type). Reading an absent
// input key adds it to `in_dic` empty. The member pricing flag of the thread
// chooses the prices; it is not set here.
int16_t SmallReckon(DictionaryRef in_dic, DictionaryRef& out_dic);

}  // namespace rovenna
