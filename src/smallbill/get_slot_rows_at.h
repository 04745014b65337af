// The small bill's own look-ups in "时段价格表": the slot rows of a mode in
// force at a moment (as SlotPriceRecords) and the price, minimum and placed
// window of the slot that prices a moment.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Replaces `out_rows` with a new collection of SlotPriceRecords: the rows of
// `mode_code` in force at `at_time`, in the order the database returns them.
// Each record holds 18 columns, unconverted, in this order: "基价类型", "基价",
// "折扣", "最低消费金额", "最低消费时间", "最低消费类型", "开始时间", "结束时间",
// "折后基价", "会员折后基价", "会员折扣", "会员最低消费", "人数类型", "标准人数",
// "模式编号", "时间类型", "标准消费时间", "最低人数". Each row's times of day are
// placed around the moment by ResolveTimeWindow (no mode code): a slot whose
// end is not after its start runs from the start of the day to the next day.
// Rows dated the moment's day ("日期" exactly "yyyy-mm-dd") that hold the
// moment come first; else rows of its weekday (exactly the upper-cased full
// weekday name) that hold it; else the weekday rows that started by then.
// Always 0. One statement; a moment that is no moment, a row time that is no
// time of day or more than 32767 rows of the mode fail the call.
int16_t GetSlotRowsAt(const std::string& mode_code, const std::string& at_time, CollectionRef& out_rows);

// The slot of `mode_code` that prices `at_time`: sets `slot_start` and
// `slot_end` ("yyyy-mm-dd hh:mm:ss"; an end at midnight written as the next
// day's 00:00:00) and, by the thread's member pricing flag (0: "折后基价" and
// "最低消费金额", 1: "会员折后基价" and "会员最低消费", other: unchanged),
// `price` (strictly a number, a stored 0 kept) and `min_amount` (its leading
// number). Tries dated rows holding the time of day (an end "00:mm:ss" counts
// as "24:mm:ss"), then weekday rows holding it as stored, then weekday rows
// placed as moments around it (past midnight into the next day or from the
// day before); failing all, the first weekday row on the moment's day, whose
// window may lie before the moment or end before it starts. With no row,
// or an empty `at_time`, every output keeps what the caller passed. Always 0.
int16_t GetSlotPriceOn(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                       std::string& slot_start, std::string& slot_end);

}  // namespace rovenna
