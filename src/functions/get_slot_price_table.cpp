#include "functions/get_slot_price_table.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "entries/mode_list_entry.h"
#include "entries/result_entry.h"
#include "platform/moment.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"

namespace rovenna {

namespace {

// The twenty columns of a listed slot row, in the list's order; the day it
// was listed for follows as "比较日期".
constexpr std::string SlotPriceRecord::*kListedColumns[] = {
    &SlotPriceRecord::mode_code,        &SlotPriceRecord::date_kind,      &SlotPriceRecord::start,
    &SlotPriceRecord::end,              &SlotPriceRecord::day,            &SlotPriceRecord::price_type,
    &SlotPriceRecord::base_price,       &SlotPriceRecord::discounted_price, &SlotPriceRecord::discount,
    &SlotPriceRecord::min_kind,         &SlotPriceRecord::min_amount,     &SlotPriceRecord::time_kind,
    &SlotPriceRecord::min_minutes,      &SlotPriceRecord::standard_minutes, &SlotPriceRecord::min_heads,
    &SlotPriceRecord::member_price,     &SlotPriceRecord::member_discount, &SlotPriceRecord::member_minimum,
    &SlotPriceRecord::head_kind,        &SlotPriceRecord::standard_heads,
};

// The names of a listed row: the captions of the list.
const std::shared_ptr<const std::vector<std::string>>& ListedNames() {
  static const auto& names = NeverDestroyed<const std::shared_ptr<const std::vector<std::string>>>([] {
    std::vector<std::string> out;
    for (const auto member : kListedColumns) out.emplace_back(SlotPriceColumnName(member));
    out.emplace_back("比较日期");
    return std::make_shared<const std::vector<std::string>>(std::move(out));
  }());
  return names;
}

// The row as it goes into the list: the stored texts and `day` when both
// prices read as non-zero, otherwise a keyed record with the missing prices
// filled in.
Value ListedSlotRow(const SlotPriceRecord& slot, const std::string& day) {
  const bool discounted_set = LeadingNumber(slot.discounted_price) != 0;
  const bool member_set = LeadingNumber(slot.member_price) != 0;
  if (discounted_set && member_set) {
    std::vector<Value> values;
    values.reserve(ListedNames()->size());
    for (const auto member : kListedColumns) values.emplace_back(slot.*member);
    values.emplace_back(day);
    return Value(std::make_shared<DataRow>(ListedNames(), std::move(values)));
  }
  const double base = LeadingNumber(slot.base_price);
  CollectionRef record = Collection::New();
  for (const auto member : kListedColumns) {
    const std::string name = SlotPriceColumnName(member);
    if (member == &SlotPriceRecord::discounted_price && !discounted_set) {
      record->Add(Value(base * LeadingNumber(slot.discount)), name);
    } else if (member == &SlotPriceRecord::member_price && !member_set) {
      record->Add(Value(base * LeadingNumber(slot.member_discount)), name);
    } else {
      record->Add(Value(slot.*member), name);
    }
  }
  record->Add(Value(day), "比较日期");
  return Value(record);
}

}  // namespace

int16_t GetSlotPriceTable(DictionaryRef& condition) {
  const CollectionRef modes = ReadModeList(condition);
  const std::string now_text = ReadInput(condition, "现在时间");

  CollectionRef captions = Collection::New();
  for (const std::string& name : *ListedNames()) captions->Add(Value(name));

  CollectionRef listed = Collection::New();
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  std::vector<std::string> codes;
  for (int m = 1; m <= modes->Count(); ++m) {
    codes.push_back(modes->Item(m).Item("模式编号").ToText());
    // The table is read before the moment: a database that cannot be read
    // fails the call, whatever the moment.
    reads->SlotRowsOf(codes.back());
  }
  // The days lie around the moment: one that does not read fails the list,
  // an empty one too as soon as a mode needs it.
  const std::optional<Moment> now = codes.empty() ? ReadHostMoment("现在时间", now_text)
                                                  : RequireHostMoment("现在时间", now_text);
  for (const std::string& mode : codes) {
    for (int offset = -2; offset <= 2; ++offset) {
      const Moment day = AddDays(*now, offset);
      const std::string day_text = FormatMoment(day, kDatePattern);
      std::vector<const SlotRow*> rows = SlotRowsOfDay(*reads, mode, day_text);
      if (rows.empty()) rows = SlotRowsOfDay(*reads, mode, SlotWeekday(day));
      for (const SlotRow* row : rows) listed->Add(ListedSlotRow(row->record, day_text));
    }
  }
  AddEntry(condition, "时段价格表", Value(MakeResultEntry(listed, captions)));
  return 0;
}

}  // namespace rovenna
