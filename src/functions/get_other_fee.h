// Settlement and configuration values of a batch and a room: the batch's
// other fee "其它费用" (a plain text) and the parameter list "参数列表".
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "FB1009S": "其它费用" of the batch's final settlement row in "消费结算表",
// or "" when it has none.
int16_t GetOtherFee(DictionaryRef& condition);
// "FZ1009S": the same from "消费结算历史表".
int16_t GetHisOtherFee(DictionaryRef& condition);

// "FB2001S": the 13 billing parameters of "参数表" (条件类型 '0') that the
// checkout uses, then the room's two service-fee ratios "房间服务费比例" and
// "酒水服务费比例" as numbers; captions "参数关键字", "结果".
int16_t GetParamList(DictionaryRef& condition);

}  // namespace rovenna
