#include "common/slot_price_record.h"

#include "common/record_view.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// Each column's name, once, beside the member that holds it, in table order.
template <typename Record, typename Visit>
void ForEachColumn(Record& r, Visit&& visit) {
  visit("模式编号", r.mode_code);
  visit("日期", r.day);
  visit("日期类型", r.date_kind);
  visit("开始时间", r.start);
  visit("结束时间", r.end);
  visit("基价类型", r.price_type);
  visit("基价", r.base_price);
  visit("折扣", r.discount);
  visit("折后基价", r.discounted_price);
  visit("会员折后基价", r.member_price);
  visit("会员折扣", r.member_discount);
  visit("最低消费类型", r.min_kind);
  visit("最低消费金额", r.min_amount);
  visit("会员最低消费", r.member_minimum);
  visit("最低消费时间", r.min_minutes);
  visit("时间类型", r.time_kind);
  visit("标准消费时间", r.standard_minutes);
  visit("最低人数", r.min_heads);
  visit("人数类型", r.head_kind);
  visit("标准人数", r.standard_heads);
}

}  // namespace

SlotPriceRecord ReadSlotPriceRecord(const Value& row) {
  SlotPriceRecord out;
  ForEachColumn(out, [&row](const char* column, std::string& text) { text = FieldText(row, column); });
  return out;
}

SlotPriceRecord ReadSlotPriceRecord(const DataRowRef& row) {
  return row ? ReadSlotPriceRecord(Value(row)) : SlotPriceRecord{};
}

CollectionRef WriteSlotPriceRecord(const SlotPriceRecord& record) {
  CollectionRef out = Collection::New();
  ForEachColumn(record, [&out](const char* column, const std::string& text) { out->Add(Value(text), column); });
  return out;
}

double StrictSlotPrice(const SlotPriceRecord& record) {
  return Round15(StrictNumber(record.base_price, "column", "基价") * StrictNumber(record.discount, "column", "折扣"));
}

double StrictPackageMinutes(const SlotPriceRecord& record) {
  return StrictNumber(record.min_minutes, "column", "最低消费时间");
}

}  // namespace rovenna
