#include "previews/open_consume_item_list.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/get_parameter.h"
#include "common/thread_state.h"
#include "entries/entry_fields.h"
#include "entries/result_entry.h"
#include "platform/call_memo.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "platform/worked_out_once.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// The consumption type that delivered items are booked with.
double DeliveryType() { return LeadingNumber(GetParameter("配送类型", 0)); }

// The delivery's lines in `area`, each with its area-drink's package scheme.
CollectionRef DeliveryLines(const std::string& delivery, const std::string& area) {
  return QueryRowList(
      *ThreadGateway(),
      {"SELECT 酒水配送内容表.区域编号 AS 区域编号, 酒水配送内容表.酒水区域编号 AS 酒水区域编号, "
       "酒水配送内容表.配送数量 AS 配送数量, 酒水区域表.组合方案编号 AS 组合方案编号 "
       "FROM 酒水配送内容表 JOIN 酒水区域表 ON 酒水区域表.区域编号 = 酒水配送内容表.区域编号 "
       "AND 酒水区域表.酒水区域编号 = 酒水配送内容表.酒水区域编号 "
       "WHERE 酒水配送内容表.配送编号 = ? AND 酒水配送内容表.区域编号 = ?",
       {Value(delivery), Value(area)}});
}

// Appends the item line of one delivery line to `items`.
void AppendItemLine(const std::string& delivery, const Value& line, CollectionRef& items) {
  QueryEntryRows(
      {"SELECT 酒水区域表.酒水编号 AS 酒水编号, 酒水配送内容表.酒水区域编号 AS 酒水区域编号, "
       "酒水区域表.酒水区域名称 AS 酒水区域名称, 酒水区域表.酒水区域量词 AS 酒水区域量词, "
       "酒水区域表.是否组合 AS 是否组合, 酒水区域表.组合方案编号 AS 组合方案编号, ? AS 组合顺序, "
       "酒水配送内容表.配送价格 AS 酒水价格, 酒水配送内容表.配送数量 AS 酒水数量, "
       "酒水配送内容表.配送金额 AS 酒水金额, 酒水配送内容表.是否最低消费 AS 是否最低消费, "
       "酒水配送内容表.是否打折 AS 是否打折 "
       "FROM 酒水配送内容表 JOIN 酒水区域表 ON 酒水区域表.区域编号 = 酒水配送内容表.区域编号 "
       "AND 酒水区域表.酒水区域编号 = 酒水配送内容表.酒水区域编号 "
       "JOIN 酒水表 ON 酒水表.酒水编号 = 酒水区域表.酒水编号 "
       "WHERE 酒水配送内容表.配送编号 = ? AND 酒水配送内容表.区域编号 = ? AND 酒水配送内容表.酒水区域编号 = ?",
       {Value("0"), Value(delivery), line.Item("区域编号"), line.Item("酒水区域编号")}},
      &items, nullptr);
}

// Appends the components of the line's package scheme (in every area) to
// `items`, `times` times each component's least sale.
void AppendComponents(const std::string& scheme, double times, CollectionRef& items) {
  QueryEntryRows(
      {"SELECT 酒水区域组合表.酒水区域编号 AS 酒水区域编号, 酒水区域组合表.酒水编号 AS 酒水编号, "
       "酒水区域组合表.组合方案编号 AS 组合方案编号, 酒水区域组合表.酒水区域名称 AS 酒水区域名称, "
       "酒水区域组合表.酒水区域量词 AS 酒水区域量词, 酒水区域组合表.组合顺序 AS 组合顺序, "
       "酒水区域组合表.是否最低消费 AS 是否最低消费, 酒水区域组合表.是否打折 AS 是否打折, "
       "? AS 酒水价格, ? AS 酒水金额, ? AS 是否组合, ? * 酒水区域组合表.最小销售数量 AS 酒水数量 "
       "FROM 酒水区域组合表 JOIN 酒水表 ON 酒水表.酒水编号 = 酒水区域组合表.酒水编号 "
       "WHERE 酒水区域组合表.组合方案编号 = ?",
       {Value(0.0), Value(0.0), Value("1"), Value(times), Value(scheme)}},
      &items, nullptr);
}

// The item lines of the delivery in `area` with their package components,
// each as the values of the item-list fields but the last ("消费类型").
using DeliveryItems = std::vector<std::vector<Value>>;

DeliveryItems WorkOutDeliveryItems(const std::string& delivery, const std::string& area) {
  CollectionRef items = Collection::New();
  if (!delivery.empty()) {
    const CollectionRef lines = DeliveryLines(delivery, area);
    for (int i = 1; i <= lines->Count(); ++i) {
      const Value& line = lines->Item(i);
      AppendItemLine(delivery, line, items);
      const std::string scheme = line.Item("组合方案编号").ToText();
      if (scheme.empty() || scheme == "0") continue;
      // A line without a quantity (a database null) cannot be multiplied.
      const std::string quantity = line.Item("配送数量").ToText();
      if (quantity.empty()) {
        RaiseError(kErrTypeMismatch, ErrorDescription(kErrTypeMismatch) + ": \"配送数量\" of delivery \"" +
                                         delivery + "\" is empty");
      }
      AppendComponents(scheme, LeadingNumber(quantity), items);
    }
  }
  DeliveryItems out;
  out.reserve(static_cast<size_t>(items->Count()));
  for (int i = 1; i <= items->Count(); ++i) {
    const Value& item = items->Item(i);
    std::vector<Value>& values = out.emplace_back();
    for (size_t f = 0; f + 1 < kItemListFields.size(); ++f) values.push_back(item.Item(std::string(kItemListFields[f])));
  }
  return out;
}

// The delivery's items, worked out once per call for every list that shows
// them.
std::shared_ptr<const DeliveryItems> DeliveryItemsOf(const std::string& delivery, const std::string& area) {
  std::string key = "DeliveryItems";
  AppendKeyText(key, delivery);
  AppendKeyText(key, area);
  return WorkedOutOnce<std::shared_ptr<const DeliveryItems>>(
      key, [&] { return std::make_shared<const DeliveryItems>(WorkOutDeliveryItems(delivery, area)); });
}

int16_t DeliveryItemList(DictionaryRef& condition, const std::string& key, std::optional<double> gate) {
  CollectionRef records = Collection::New();
  // The type is read once for the list: for its gate, else with the first
  // item.
  std::optional<double> type;
  if (gate) type = DeliveryType();
  if (!gate || *type == *gate) {
    const std::string employee = ReadInput(condition, "员工编号");
    const std::string delivery = ReadInput(condition, "配送编号");
    std::string area;
    QueryValueOnce(*ThreadGateway(), {"SELECT 区域编号 FROM 员工表 WHERE 员工编号 = ?", {Value(employee)}}, area);

    const std::shared_ptr<const DeliveryItems> items = DeliveryItemsOf(delivery, area);
    if (!items->empty() && !type) type = DeliveryType();
    for (const std::vector<Value>& item : *items) {
      CollectionRef record = Collection::New();
      for (size_t f = 0; f < item.size(); ++f) record->Add(item[f], std::string(kItemListFields[f]));
      record->Add(Value(*type), "消费类型");
      records->Add(Value(record));
    }
  }
  CollectionRef captions = Collection::New();
  for (std::string_view field : kItemListFields) captions->Add(Value(std::string(field)));
  AddEntry(condition, key, Value(MakeResultEntry(records, captions)));
  return 0;
}

}  // namespace

int16_t OpenConsumeItemListA(DictionaryRef& condition) {
  return DeliveryItemList(condition, "消费项目列表A", std::nullopt);
}
int16_t OpenConsumeItemListB(DictionaryRef& condition) { return DeliveryItemList(condition, "消费项目列表B", 0); }
int16_t OpenConsumeItemListC(DictionaryRef& condition) { return DeliveryItemList(condition, "消费项目列表C", 1); }
int16_t OpenConsumeItemListD(DictionaryRef& condition) {
  return DeliveryItemList(condition, "消费项目列表D", std::nullopt);
}

}  // namespace rovenna
