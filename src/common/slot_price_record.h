// SlotPriceRecord: one row of "时段价格表" (a mode's time-slot price), with
// every column as the stored text: its readers differ in how they read a
// number (the leading number, or strictly), so the view leaves that to them.
#pragma once

#include <string>

#include "platform/row_set.h"
#include "rovenna/value.h"

namespace rovenna {

struct SlotPriceRecord {
  std::string mode_code;         // "模式编号"
  std::string day;               // "日期": a date "yyyy-mm-dd" or a weekday name
  std::string date_kind;         // "日期类型"
  std::string start;             // "开始时间": a time of day as stored
  std::string end;               // "结束时间": "24:00:00" for the end of the day
  std::string price_type;        // "基价类型" (PriceType)
  std::string base_price;        // "基价"
  std::string discount;          // "折扣"
  std::string discounted_price;  // "折后基价": 0 means 基价 × 折扣
  std::string member_price;      // "会员折后基价": 0 means 基价 × 会员折扣
  std::string member_discount;   // "会员折扣"
  std::string min_kind;          // "最低消费类型"
  std::string min_amount;        // "最低消费金额"
  std::string member_minimum;    // "会员最低消费"
  std::string min_minutes;       // "最低消费时间": minutes of the fixed block
  std::string time_kind;         // "时间类型"
  std::string standard_minutes;  // "标准消费时间"
  std::string min_heads;         // "最低人数"
  std::string head_kind;         // "人数类型"
  std::string standard_heads;    // "标准人数"
};

// Reads the columns from a data row or keyed record; a column the row does
// not have (a look-up that selects a few) reads as "".
SlotPriceRecord ReadSlotPriceRecord(const Value& row);
// The same for a row that may be missing: null reads as a record of "".
SlotPriceRecord ReadSlotPriceRecord(const DataRowRef& row);

// The twenty column names in table order, separated by ", ": the select list
// whose row ReadSlotPriceRecord reads.
const std::string& SlotPriceColumnList();
// Reads into `out` the record of row `row` of a read selected with
// SlotPriceColumnList, its columns the cells from position `first` (0-based)
// on, each read as text.
void ReadSlotPriceRecord(const RowSet& set, size_t row, SlotPriceRecord& out, size_t first = 0);

// The name of the column that `member` holds.
const char* SlotPriceColumnName(std::string SlotPriceRecord::*member);

// The keyed record of the twenty columns in table order, each a text.
CollectionRef WriteSlotPriceRecord(const SlotPriceRecord& record);

// The keyed record of a slot row in force that the small bill's keyed look-up
// gives (GetSlotRowsAt): 18 of the columns, without "日期" and "日期类型", in
// the order "基价类型", "基价", "折扣", "最低消费金额", "最低消费时间",
// "最低消费类型", "开始时间", "结束时间", "折后基价", "会员折后基价", "会员折扣",
// "会员最低消费", "人数类型", "标准人数", "模式编号", "时间类型", "标准消费时间",
// "最低人数", each the stored text. It reads back with ReadSlotPriceRecord.
CollectionRef CopySlotPriceRecord(const SlotPriceRecord& record);

// The price the fee engines take from a slot row: "基价" × "折扣", both read
// strictly (a column that is no number fails the call naming it and its
// text), to the 15 digits a figure keeps.
double StrictSlotPrice(const SlotPriceRecord& record);

// "最低消费时间" read strictly, naming the column when it is no number: the
// minutes of a fixed-price package.
double StrictPackageMinutes(const SlotPriceRecord& record);

}  // namespace rovenna
