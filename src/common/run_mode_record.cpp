/*
 * Maps a RunModeRecord to and from a keyed collection of fields. ForEachField and ForEachHostField
 * name each key beside its member once, so Writer and Reader share one key list and one order. The
 * host fields, led by "日期类型", are written only when host_fields is set and read only when the
 * record has that key. TakeSlotFields copies a slot's numeric fields by their leading numbers, and
 * the short record is the written record cut after its 18th field.
 */
#include "common/run_mode_record.h"

#include "common/record_view.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// Each field's key, once, beside the member that holds it.
template <typename Visit>
void ForEachField(RunModeRecord& r, Visit&& visit) {
  visit("模式编号", r.mode_code);
  visit("模式描述", r.mode_name);
  visit("最低消费金额", r.min_amount);
  visit("基价", r.base_price);
  visit("折扣", r.discount);
  visit("时段价格", r.slot_price);
  visit("开始时间", r.start);
  visit("结束时间", r.end);
  visit("基价类型", r.price_type);
  visit("最低消费类型", r.min_kind);
  visit("是否默认使用", r.is_default);
  visit("最低消费时间", r.min_minutes);
  visit("折后基价", r.discounted_price);
  visit("会员折后基价", r.member_price);
  visit("会员折扣", r.member_discount);
  visit("会员最低消费", r.member_minimum);
  visit("人数类型", r.head_kind);
  visit("标准人数", r.standard_heads);
  visit("时间类型", r.time_kind);
  visit("标准消费时间", r.standard_minutes);
  visit("最低人数", r.min_heads);
  visit("计算方式", r.fashion);
  visit("是否段内", r.within_slot);
  visit("开房忽略时间", r.open_ignore_minutes);
  visit("最低使用时间", r.min_use_minutes);
  visit("是否条件", r.conditional);
}

constexpr char kDateFlagKey[] = "日期类型";

// These always follow the 26 fields of ForEachField in a written collection, so the short record
// drops them along with everything past position 18.
template <typename Visit>
void ForEachHostField(RunModeRecord& r, Visit&& visit) {
  visit(kDateFlagKey, r.date_flag);
  visit("有效开始时间", r.valid_start);
  visit("有效结束时间", r.valid_end);
  visit("详细描述", r.detail);
  visit("模式类型编号", r.mode_type_code);
}

// The member's type picks the overload, so a text member is written as a text value and a number
// member as a number, each under its key.
struct Writer {
  Collection& out;
  void operator()(const char* key, const std::string& text) const { out.Add(Value(text), key); }
  void operator()(const char* key, double number) const { out.Add(Value(number), key); }
};

struct Reader {
  const Value& in;
  void operator()(const char* key, std::string& text) const { text = FieldText(in, key); }
  void operator()(const char* key, double& number) const { number = FieldNumber(in, key); }
};

}  // namespace

CollectionRef WriteRunModeRecord(const RunModeRecord& record) {
  CollectionRef out = Collection::New();
  // The visitors take a non-const record, so the fields are visited on a copy; the Writer only
  // reads them.
  RunModeRecord fields = record;
  const Writer writer{*out};
  ForEachField(fields, writer);
  if (record.host_fields) ForEachHostField(fields, writer);
  return out;
}

void TakeSlotFields(const SlotPriceRecord& slot, RunModeRecord& record) {
  // Only these 15 numeric fields come from the slot; code, name, times, slot price and the
  // remaining fields keep what `record` already held.
  record.min_amount = LeadingNumber(slot.min_amount);
  record.base_price = LeadingNumber(slot.base_price);
  record.discount = LeadingNumber(slot.discount);
  record.price_type = LeadingNumber(slot.price_type);
  record.min_kind = LeadingNumber(slot.min_kind);
  record.min_minutes = LeadingNumber(slot.min_minutes);
  record.discounted_price = LeadingNumber(slot.discounted_price);
  record.member_price = LeadingNumber(slot.member_price);
  record.member_discount = LeadingNumber(slot.member_discount);
  record.member_minimum = LeadingNumber(slot.member_minimum);
  record.head_kind = LeadingNumber(slot.head_kind);
  record.standard_heads = LeadingNumber(slot.standard_heads);
  record.time_kind = LeadingNumber(slot.time_kind);
  record.standard_minutes = LeadingNumber(slot.standard_minutes);
  record.min_heads = LeadingNumber(slot.min_heads);
}

CollectionRef WriteShortRunModeRecord(const RunModeRecord& record) {
  // The short record ends with "标准人数", the 18th field.
  constexpr int kShortFieldCount = 18;
  CollectionRef out = WriteRunModeRecord(record);
  while (out->Count() > kShortFieldCount) out->Remove(out->Count());
  return out;
}

RunModeRecord ReadRunModeRecord(const Value& record) {
  RunModeRecord out;
  const Reader reader{record};
  ForEachField(out, reader);
  // A record that holds "日期类型" at all, even with an empty value, counts as carrying host fields;
  // otherwise those members keep their defaults.
  out.host_fields = FindField(record, kDateFlagKey) != nullptr;
  if (out.host_fields) ForEachHostField(out, reader);
  return out;
}

}  // namespace rovenna
