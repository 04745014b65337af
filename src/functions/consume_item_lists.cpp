#include "functions/consume_item_lists.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "entries/entry_fields.h"
#include "functions/batch_tables.h"
#include "platform/row_queries.h"

namespace rovenna {
namespace {

// The "消费类型" codes of the lists: sales and exchanges, gifts and returned
// gifts, and all four.
using TypeCodes = std::initializer_list<const char*>;
constexpr TypeCodes kAllTypes = {"0", "1", "2", "3"};
constexpr TypeCodes kSaleTypes = {"0", "2"};
constexpr TypeCodes kGiftTypes = {"1", "3"};

// The bound values of `types`, in order, for an IN list of Placeholders.
std::vector<Value> TypeValues(TypeCodes types) {
  std::vector<Value> values;
  for (const char* type : types) values.emplace_back(type);
  return values;
}

// Lists A, B and C: the stored rows of the batch whose "消费类型" is one of
// `types` (the fixed type codes).
int16_t ItemList(DictionaryRef& condition, const BatchTables& tables, const char* key, TypeCodes types) {
  const std::string batch_code = ReadInput(condition, "批次号");
  std::vector<Value> params = TypeValues(types);
  params.emplace_back(batch_code);
  const Statement statement{"SELECT " + SelectList(kItemListFields) + " FROM " + tables.items +
                                " WHERE 消费类型 IN (" + Placeholders(types.size()) + ") AND 批次号 = ?",
                            std::move(params)};
  AddEntry(condition, key, Value(QueryResultEntry(statement)));
  return 0;
}

// One group of list D: the batch's main items of `types`, one row per area
// drink, at the average price with quantities and amounts summed, and
// "消费类型" the group's code.
Statement ItemGroup(const BatchTables& tables, const char* group, TypeCodes types, const std::string& batch_code) {
  std::vector<Value> params{Value(group)};
  for (Value& type : TypeValues(types)) params.push_back(std::move(type));
  params.emplace_back("0");
  params.emplace_back(batch_code);
  return Statement{"SELECT " +
                       SelectList(kItemListFields, {{"酒水价格", "avg(酒水价格)"},
                                                    {"酒水数量", "sum(酒水数量)"},
                                                    {"酒水金额", "sum(酒水金额)"},
                                                    {"消费类型", "?"}}) +
                       " FROM " + tables.items + " WHERE 消费类型 IN (" + Placeholders(types.size()) +
                       ") AND 组合顺序 = ? AND 批次号 = ?"
                       " GROUP BY 酒水编号, 酒水区域编号, 酒水区域名称, 酒水区域量词, 是否组合, 组合方案编号,"
                       " 组合顺序, 是否最低消费, 是否打折",
                   std::move(params)};
}

int16_t ItemListD(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const CollectionRef captions = ItemListCaptions();
  CollectionRef rows = Collection::New();
  QueryEntryRows(ItemGroup(tables, "0", kSaleTypes, batch_code), &rows, nullptr);
  QueryEntryRows(ItemGroup(tables, "1", kGiftTypes, batch_code), &rows, nullptr);
  AddEntry(condition, "消费项目列表D", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace

int16_t GetConsumeItemListA(DictionaryRef& condition) {
  return ItemList(condition, kLiveTables, "消费项目列表A", kAllTypes);
}
int16_t GetConsumeItemListB(DictionaryRef& condition) {
  return ItemList(condition, kLiveTables, "消费项目列表B", kSaleTypes);
}
int16_t GetConsumeItemListC(DictionaryRef& condition) {
  return ItemList(condition, kLiveTables, "消费项目列表C", kGiftTypes);
}
int16_t GetConsumeItemListD(DictionaryRef& condition) { return ItemListD(condition, kLiveTables); }
int16_t GetHisConsumeItemListA(DictionaryRef& condition) {
  return ItemList(condition, kHistoryTables, "消费项目列表A", kAllTypes);
}
int16_t GetHisConsumeItemListB(DictionaryRef& condition) {
  return ItemList(condition, kHistoryTables, "消费项目列表B", kSaleTypes);
}
int16_t GetHisConsumeItemListC(DictionaryRef& condition) {
  return ItemList(condition, kHistoryTables, "消费项目列表C", kGiftTypes);
}
int16_t GetHisConsumeItemListD(DictionaryRef& condition) { return ItemListD(condition, kHistoryTables); }

}  // namespace rovenna
