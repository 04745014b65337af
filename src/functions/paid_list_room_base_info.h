// The payments already made for a batch, and the rooms of the batch with the
// room being settled marked.
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Reads "批次号" and "功能名称"; for the list "包段开房" also "是否预付", and
// when that is "1" also "原始批次号", whose payments are then listed instead
// of the batch's. Adds under "已支付列表" the payments whose method is in
// "支付方式表": "买单号", "支付方式编号", "支付方式名称", "支付类型编号",
// "支付金额", "换算金额", "现金价值", "执行汇率".
int16_t GetPaidList(DictionaryRef& condition);

// Reads "批次号" and "房间编号" and adds under "房间基本信息" the batch's
// distinct segments ("批次号", "买单号", "房间编号", "结帐房间", "开始时间",
// "计费单号"): those of the other rooms ("结帐房间" "0") by start, then those
// of the given room ("1") by start, each start read as a moment
// (SegmentRoomBaseInfo). The His twin reads the history segments.
int16_t GetRoomBaseInfo(DictionaryRef& condition);
int16_t GetHisRoomBaseInfo(DictionaryRef& condition);

}  // namespace rovenna
