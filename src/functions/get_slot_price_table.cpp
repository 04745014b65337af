#include "functions/get_slot_price_table.h"

#include <string>

#include "common/thread_state.h"
#include "entries/mode_list_entry.h"
#include "entries/result_entry.h"
#include "platform/moment.h"
#include "platform/text_rules.h"

namespace rovenna {

namespace {

// The 20 columns of a slot row and the day it was fetched for.
constexpr const char* kSlotColumns =
    "模式编号, 日期类型, 开始时间, 结束时间, 日期, 基价类型, 基价, 折后基价, 折扣, 最低消费类型, 最低消费金额, "
    "时间类型, 最低消费时间, 标准消费时间, 最低人数, 会员折后基价, 会员折扣, 会员最低消费, 人数类型, 标准人数, "
    "? AS 比较日期 FROM 时段价格表";

// The rows of `mode` whose "日期" is `day_name`, each with `day` as "比较日期".
CollectionRef SlotRowsOf(const std::string& mode, const std::string& day_name, const std::string& day) {
  return QueryRowList(*ThreadGateway(), {"SELECT " + std::string(kSlotColumns) + " WHERE 模式编号 = ? AND 日期 = ?",
                                        {Value(day), Value(mode), Value(day_name)}});
}

// The row as it goes into the list: unchanged when both prices read as
// non-zero, otherwise a keyed record with the missing prices filled in.
Value FilledSlotRow(const Value& row) {
  const bool discounted_set = LeadingNumber(row.Item("折后基价").ToText()) != 0;
  const bool member_set = LeadingNumber(row.Item("会员折后基价").ToText()) != 0;
  if (discounted_set && member_set) return row;
  const double base = LeadingNumber(row.Item("基价").ToText());
  const DataRowRef data_row = row.AsDataRow();
  CollectionRef record = Collection::New();
  for (int i = 1; i <= data_row->Count(); ++i) {
    const std::string& name = data_row->names()[static_cast<size_t>(i - 1)];
    if (name == "折后基价" && !discounted_set) {
      record->Add(Value(base * LeadingNumber(row.Item("折扣").ToText())), name);
    } else if (name == "会员折后基价" && !member_set) {
      record->Add(Value(base * LeadingNumber(row.Item("会员折扣").ToText())), name);
    } else {
      record->Add(data_row->Item(i), name);
    }
  }
  return Value(record);
}

}  // namespace

int16_t GetSlotPriceTable(DictionaryRef& condition) {
  const CollectionRef modes = ReadModeList(condition);
  const std::string now_time = ReadInput(condition, "现在时间");

  CollectionRef captions = Collection::New();
  QueryEntryRows({ThreadGateway()->Dialect().SelectFirstRow(kSlotColumns), {Value("")}}, nullptr, &captions);

  CollectionRef collected = Collection::New();
  for (int m = 1; m <= modes->Count(); ++m) {
    const std::string mode = modes->Item(m).Item("模式编号").ToText();
    for (int offset = -2; offset <= 2; ++offset) {
      const Moment day = AddDays(ToMoment(now_time), offset);
      const std::string day_text = FormatMoment(day, kDatePattern);
      CollectionRef rows = SlotRowsOf(mode, day_text, day_text);
      if (rows->Count() == 0) rows = SlotRowsOf(mode, UpperCase(WeekdayName(day)), day_text);
      for (int i = 1; i <= rows->Count(); ++i) collected->Add(rows->Item(i));
    }
  }

  CollectionRef listed = Collection::New();
  for (int i = 1; i <= collected->Count(); ++i) listed->Add(FilledSlotRow(collected->Item(i)));
  AddEntry(condition, "时段价格表", Value(MakeResultEntry(listed, captions)));
  return 0;
}

}  // namespace rovenna
