// RunModeRecord: one billing mode in force at a moment with its current
// time-slot price, as GetRunModeOn and FindRunModes hand it out (a keyed
// collection) and as the code between procedures reads it (this struct).
#pragma once

#include <string>

#include "common/slot_price_record.h"
#include "rovenna/value.h"

namespace rovenna {

// The fields in record order. The first 26 (to "是否条件") are in every record;
// the last five only in the records of GetRunModeOn (`host_fields`). Numbers
// are held as the record holds them: doubles read from the slot and mode rows
// by their leading number.
struct RunModeRecord {
  std::string mode_code;            // "模式编号"
  std::string mode_name;            // "模式描述"
  double min_amount = 0;            // "最低消费金额"
  double base_price = 0;            // "基价"
  double discount = 0;              // "折扣"
  double slot_price = 0;            // "时段价格": 基价 × 折扣
  std::string start;                // "开始时间": the slot occurrence, "yyyy-mm-dd hh:mm:ss"
  std::string end;                  // "结束时间"
  double price_type = 0;            // "基价类型" (PriceType)
  double min_kind = 0;              // "最低消费类型"
  double is_default = 0;            // "是否默认使用"
  double min_minutes = 0;           // "最低消费时间"
  double discounted_price = 0;      // "折后基价"
  double member_price = 0;          // "会员折后基价"
  double member_discount = 0;       // "会员折扣"
  double member_minimum = 0;        // "会员最低消费"
  double head_kind = 0;             // "人数类型"
  double standard_heads = 0;        // "标准人数"
  double time_kind = 0;             // "时间类型"
  double standard_minutes = 0;      // "标准消费时间"
  double min_heads = 0;             // "最低人数"
  double fashion = 0;               // "计算方式"
  double within_slot = 0;           // "是否段内"
  double open_ignore_minutes = 0;   // "开房忽略时间"
  double min_use_minutes = 0;       // "最低使用时间"
  double conditional = 0;           // "是否条件"

  bool host_fields = false;         // whether the five below are part of the record
  std::string date_flag;            // "日期类型": "1" when the mode has slot rows dated the day
  std::string valid_start;          // "有效开始时间": the daily validity window placed
  std::string valid_end;            // "有效结束时间"
  std::string detail;               // "详细描述"
  std::string mode_type_code;       // "模式类型编号"
};

// The keyed record of `record`: 26 or 31 items in the order above, texts as
// texts and numbers as doubles.
CollectionRef WriteRunModeRecord(const RunModeRecord& record);

// Sets the fields a mode record takes from its slot row, each the leading
// number of the stored text: "最低消费金额", "基价", "折扣", "基价类型",
// "最低消费类型", "最低消费时间", "折后基价", "会员折后基价", "会员折扣",
// "会员最低消费", "人数类型", "标准人数", "时间类型", "标准消费时间" and
// "最低人数". "时段价格", the times and the mode's own fields are the caller's.
void TakeSlotFields(const SlotPriceRecord& slot, RunModeRecord& record);

// The short record of the small bill's mode list: the first 18 items of
// WriteRunModeRecord, "模式编号" to "标准人数".
CollectionRef WriteShortRunModeRecord(const RunModeRecord& record);

// Reads a RunModeRecord from a record as WriteRunModeRecord writes it (or a
// dictionary with the same keys). Numbers are read strictly (a text that is
// no number fails the call); an absent key reads as empty or 0, and
// `host_fields` tells whether "日期类型" is present.
RunModeRecord ReadRunModeRecord(const Value& record);

}  // namespace rovenna
