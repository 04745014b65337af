// The position, room and base-info rows of a room about to be opened or a
// bill about to be continued, and the payment methods the cashier offers.
#pragma once

#include <cstdint>

#include "rovenna/value.h"

namespace rovenna {

// "FA0009S": reads "开始时间", "结束时间", "房间编号", "人数"; adds
// "消费位置明细表" with the one movement "开房" of the room. Every moment an
// FA or FC provider here reads goes through HostMomentText ("24:00:00" is the
// next day's 00:00:00; empty stays empty; a text that is no moment with a
// date fails the call naming its key).
int16_t OpenPositionDetail(DictionaryRef& condition);

// "FC0009S": reads "开始时间", "结束时间", "人数"; adds "消费位置明细表" with
// the one movement "续单", without the room column.
int16_t ContinuePositionDetail(DictionaryRef& condition);

// "FA0010S": reads "房间编号"; adds "房间表" with the room's row and its
// type's name, its status shown as "3".
int16_t OpenRoomTable(DictionaryRef& condition);

// "FA1008S": reads "开始时间", "房间编号"; adds "房间基本信息" with the one
// row of the room being opened.
int16_t OpenRoomBaseInfo(DictionaryRef& condition);

// "FA3001S": reads nothing; adds, under "房间基本信息", the displayed payment
// methods in display order.
int16_t GetPayMethodList(DictionaryRef& condition);

}  // namespace rovenna
