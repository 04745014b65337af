/*
 * Maps each column of a "时段价格表" row to a string member of SlotPriceRecord through the one table
 * kColumns, so reading a keyed row, reading row-set cells by position, writing a keyed record and
 * building the select list all walk the same order. The copied record walks a second list of
 * members, reordered and without the two day columns, and takes each key back from kColumns
 * through SlotPriceColumnName. Only the two strict readers parse numbers; everything else moves
 * the stored text unchanged.
 */
#include "common/slot_price_record.h"

#include "common/record_view.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// Pairs a column name with a pointer to the SlotPriceRecord member that holds it, so one loop can
// read or write every column by name.
struct Column {
  const char* name;
  std::string SlotPriceRecord::*member;
};

// Each column's name, once, beside the member that holds it, in table order.
constexpr Column kColumns[] = {
    {"模式编号", &SlotPriceRecord::mode_code},
    {"日期", &SlotPriceRecord::day},
    {"日期类型", &SlotPriceRecord::date_kind},
    {"开始时间", &SlotPriceRecord::start},
    {"结束时间", &SlotPriceRecord::end},
    {"基价类型", &SlotPriceRecord::price_type},
    {"基价", &SlotPriceRecord::base_price},
    {"折扣", &SlotPriceRecord::discount},
    {"折后基价", &SlotPriceRecord::discounted_price},
    {"会员折后基价", &SlotPriceRecord::member_price},
    {"会员折扣", &SlotPriceRecord::member_discount},
    {"最低消费类型", &SlotPriceRecord::min_kind},
    {"最低消费金额", &SlotPriceRecord::min_amount},
    {"会员最低消费", &SlotPriceRecord::member_minimum},
    {"最低消费时间", &SlotPriceRecord::min_minutes},
    {"时间类型", &SlotPriceRecord::time_kind},
    {"标准消费时间", &SlotPriceRecord::standard_minutes},
    {"最低人数", &SlotPriceRecord::min_heads},
    {"人数类型", &SlotPriceRecord::head_kind},
    {"标准人数", &SlotPriceRecord::standard_heads},
};

// The columns of a copied record, in its order.
constexpr std::string SlotPriceRecord::*kCopiedColumns[] = {
    &SlotPriceRecord::price_type,     &SlotPriceRecord::base_price,     &SlotPriceRecord::discount,
    &SlotPriceRecord::min_amount,     &SlotPriceRecord::min_minutes,    &SlotPriceRecord::min_kind,
    &SlotPriceRecord::start,          &SlotPriceRecord::end,            &SlotPriceRecord::discounted_price,
    &SlotPriceRecord::member_price,   &SlotPriceRecord::member_discount, &SlotPriceRecord::member_minimum,
    &SlotPriceRecord::head_kind,      &SlotPriceRecord::standard_heads, &SlotPriceRecord::mode_code,
    &SlotPriceRecord::time_kind,      &SlotPriceRecord::standard_minutes, &SlotPriceRecord::min_heads,
};

}  // namespace

// Linear search of kColumns; "" for a member not in the table. Each of the 18 members of
// kCopiedColumns appears in kColumns, so a copied record never gets an empty key.
const char* SlotPriceColumnName(std::string SlotPriceRecord::*member) {
  for (const Column& column : kColumns) {
    if (column.member == member) return column.name;
  }
  return "";
}

SlotPriceRecord ReadSlotPriceRecord(const Value& row) {
  SlotPriceRecord out;
  for (const Column& column : kColumns) out.*column.member = FieldText(row, column.name);
  return out;
}

SlotPriceRecord ReadSlotPriceRecord(const DataRowRef& row) {
  // A null row gives a default record, every member empty.
  return row ? ReadSlotPriceRecord(Value(row)) : SlotPriceRecord{};
}

const std::string& SlotPriceColumnList() {
  // Built once, on the first call, by joining the names in table order: "模式编号, 日期, 日期类型, …" with
  // no separator before the first name. NeverDestroyed keeps the text alive for callers holding
  // the reference.
  static const std::string& list = NeverDestroyed<const std::string>([] {
    std::string out;
    for (const Column& column : kColumns) out += (out.empty() ? "" : ", ") + std::string(column.name);
    return out;
  }());
  return list;
}

// Cell positions follow kColumns from `first` on. A position at or past ColumnCount is skipped and
// leaves that member of `out` as it was, not reset to "". `at` still advances, so later members
// never shift onto earlier cells.
void ReadSlotPriceRecord(const RowSet& set, size_t row, SlotPriceRecord& out, size_t first) {
  size_t at = first;
  for (const Column& column : kColumns) {
    if (at < set.ColumnCount()) out.*column.member = set.Text(row, at);
    ++at;
  }
}

CollectionRef WriteSlotPriceRecord(const SlotPriceRecord& record) {
  CollectionRef out = Collection::New();
  for (const Column& column : kColumns) out->Add(Value(record.*column.member), column.name);
  return out;
}

CollectionRef CopySlotPriceRecord(const SlotPriceRecord& record) {
  CollectionRef out = Collection::New();
  for (const auto member : kCopiedColumns) out->Add(Value(record.*member), SlotPriceColumnName(member));
  return out;
}

double StrictSlotPrice(const SlotPriceRecord& record) {
  // Each factor is parsed with its column name for the failure message, and the product is rounded
  // by Round15; "60" and "0.8" give 48.
  return Round15(StrictNumber(record.base_price, "column", "基价") * StrictNumber(record.discount, "column", "折扣"));
}

double StrictPackageMinutes(const SlotPriceRecord& record) {
  return StrictNumber(record.min_minutes, "column", "最低消费时间");
}

}  // namespace rovenna
