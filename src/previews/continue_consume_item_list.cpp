#include "previews/continue_consume_item_list.h"

#include <string>

#include "entries/entry_fields.h"
#include "entries/result_entry.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// Which consumption types a list keeps.
enum class KeptTypes { kAll, kSales, kGifts };

bool Keeps(KeptTypes kept, double type) {
  switch (kept) {
    case KeptTypes::kAll: return true;
    case KeptTypes::kSales: return type == 0 || type == 2;
    case KeptTypes::kGifts: return type == 1 || type == 3;
  }
  return false;
}

// The numeric value of a host row's field (a dictionary row gains an absent
// key and reads 0; a keyed collection without it fails).
double HostNumber(const Value& host_row, const std::string& key) { return LeadingNumber(host_row.Item(key).ToText()); }

int16_t HostItemList(DictionaryRef& condition, const std::string& key, KeptTypes kept) {
  const CollectionRef host_rows = ReadInputCollection(condition, "酒水列表", "a collection of drinks");

  CollectionRef rows = Collection::New();
  for (int i = 1; i <= host_rows->Count(); ++i) {
    const Value& host_row = host_rows->Item(i);
    const double type = HostNumber(host_row, "消费类型");
    if (!Keeps(kept, type)) continue;
    QueryEntryRows({"SELECT " +
                        SelectList(kItemListFields, {{"组合顺序", "?"},
                                                     {"酒水价格", "?"},
                                                     {"酒水数量", "?"},
                                                     {"酒水金额", "?"},
                                                     {"消费类型", "?"}}) +
                        " FROM 酒水区域表 WHERE 区域编号 = ? AND 酒水区域编号 = ?",
                    {Value(0.0), Value(HostNumber(host_row, "酒水价格")), Value(HostNumber(host_row, "酒水数量")),
                     Value(HostNumber(host_row, "酒水金额")), Value(type),
                     Value(host_row.Item("区域编号").ToText()), Value(host_row.Item("酒水区域编号").ToText())}},
                   &rows, nullptr);
  }

  // The captions: a constant row of empty texts under the thirteen names.
  const CollectionRef captions = ItemListCaptions();

  AddEntry(condition, key, Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace

int16_t ContinueConsumeItemListA(DictionaryRef& condition) {
  return HostItemList(condition, "消费项目列表A", KeptTypes::kAll);
}
int16_t ContinueConsumeItemListB(DictionaryRef& condition) {
  return HostItemList(condition, "消费项目列表B", KeptTypes::kSales);
}
int16_t ContinueConsumeItemListC(DictionaryRef& condition) {
  return HostItemList(condition, "消费项目列表C", KeptTypes::kGifts);
}
int16_t ContinueConsumeItemListD(DictionaryRef& condition) {
  ReadInput(condition, "批次号");  // read, and so present in the message; takes no part
  return HostItemList(condition, "消费项目列表D", KeptTypes::kAll);
}

}  // namespace rovenna
