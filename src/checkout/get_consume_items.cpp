/*
 * Reads a bill's drinks items and payments through the thread's database gateway. ItemFilter turns
 * each non-empty code into a condition with a bound value. ItemsOfKinds, GroupedStatement and the
 * listing query put their own bound constants first and the filter's values after them, in the
 * order their marks appear in the text. AppendRows runs a statement and appends its rows.
 * GetConsumeItems chooses the statement by kind, ConsumeItemSet gives the kind-0 rows as a row
 * set, ItemsSoldIn picks the sold rows out of such a set, and GetPayments reads the payment rows
 * and their sum.
 */
#include "checkout/get_consume_items.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/thread_state.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/gateway.h"

namespace rovenna {
namespace {

// The drinks listing of the items: name and unit word from the bar area.
constexpr const char* kListingColumns =
    "I.酒水编号, I.酒水区域编号, A.酒水区域名称, ? AS 酒水英文名称, A.酒水区域量词, "
    "I.酒水价格, I.酒水数量, I.酒水金额, I.发生时间, I.消费类型, A.是否组合, A.组合方案编号";
constexpr const char* kAreaJoin =
    "FROM 消费项目明细表 AS I JOIN 酒水区域表 AS A "
    "ON A.区域编号 = I.区域编号 AND A.酒水区域编号 = I.酒水区域编号";

// The items summed per drink of one group of consumption kinds; `label`
// names the group. Every constant travels as a bound value, ahead of the
// filter's.
Statement GroupedStatement(const char* label, std::vector<Value> kinds, const std::string& filter,
                           const std::vector<Value>& filter_params) {
  // These three values bind, in SELECT order, the empty English name, the empty consumption time
  // and the label as the consumption type.
  std::vector<Value> params{Value(""), Value(""), Value(label)};
  const std::string kind_marks = Placeholders(kinds.size());
  params.insert(params.end(), kinds.begin(), kinds.end());
  // This binds "I.组合顺序 = ?" after the kind marks, so only items of combination order 0 are summed.
  params.emplace_back("0");
  params.insert(params.end(), filter_params.begin(), filter_params.end());
  return {"SELECT I.酒水编号, I.酒水区域编号, A.酒水区域名称, ? AS 酒水英文名称, A.酒水区域量词, "
          "AVG(I.酒水价格) AS 酒水价格, SUM(I.酒水数量) AS 酒水数量, SUM(I.酒水金额) AS 酒水金额, "
          "? AS 消费时间, ? AS 消费类型, A.是否组合, A.组合方案编号, I.组合顺序 " +
              std::string(kAreaJoin) + " WHERE I.消费类型 IN (" + kind_marks + ") AND I.组合顺序 = ?" + filter +
              " GROUP BY I.酒水编号, I.酒水区域编号, A.酒水区域名称, A.酒水区域量词, A.是否组合, A.组合方案编号, "
              "I.组合顺序",
          std::move(params)};
}

// The item rows of the given consumption kinds: `columns` of them.
Statement ItemsOfKinds(std::vector<Value> kinds, const std::string& filter, const std::vector<Value>& filter_params,
                       const std::string& columns = "I.*") {
  const std::string kind_marks = Placeholders(kinds.size());
  kinds.insert(kinds.end(), filter_params.begin(), filter_params.end());
  return {"SELECT " + columns + " FROM 消费项目明细表 AS I WHERE I.消费类型 IN (" + kind_marks + ")" + filter,
          std::move(kinds)};
}

// The query also fills the names, types and spare collections, which are discarded here; only the
// rows reach the caller.
void AppendRows(const Statement& statement, CollectionRef& rows) {
  CollectionRef names;
  CollectionRef types;
  CollectionRef spare;
  QueryRowsOnce(*ThreadGateway(), statement, rows, names, types, spare);
}

}  // namespace

namespace {

// The filter every code given adds: a bill code alone still means that bill,
// never every bill in the table.
void ItemFilter(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                const std::string& entry_code, const std::string& in_out, std::string& filter,
                std::vector<Value>& params) {
  // Each condition and its value are added together, so the marks and `params` stay in step in
  // whatever mix of codes is given.
  if (!buy_code.empty()) {
    filter += " AND I.买单号 = ?";
    params.emplace_back(buy_code);
  }
  if (!batch_code.empty()) {
    filter += " AND I.批次号 = ?";
    params.emplace_back(batch_code);
  }
  if (!room_code.empty()) {
    filter += " AND I.房间编号 = ?";
    params.emplace_back(room_code);
  }
  if (!entry_code.empty()) {
    // With "In" only rows of this entry are kept; any other text keeps every row except them.
    filter += in_out == "In" ? " AND I.入帐编号 = ?" : " AND I.入帐编号 <> ?";
    params.emplace_back(entry_code);
  }
}

std::vector<Value> AllKinds() { return {Value("0"), Value("1"), Value("2"), Value("3")}; }

}  // namespace

int16_t GetConsumeItems(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                        CollectionRef& items, int16_t kind, const std::string& entry_code,
                        const std::string& in_out) {
  // The check runs before `items` is replaced, so a refused call leaves the caller's list as it
  // was.
  if (buy_code.empty() && room_code.empty()) return -1;

  std::string filter;
  std::vector<Value> params;
  ItemFilter(batch_code, buy_code, room_code, entry_code, in_out, filter, params);

  // The list is new even for an unknown kind, which returns 0 with it empty.
  items = Collection::New();
  switch (kind) {
    case 0:
      AppendRows(ItemsOfKinds(AllKinds(), filter, params), items);
      break;
    case 1:
      AppendRows(ItemsOfKinds({Value("0"), Value("2")}, filter, params), items);
      break;
    case 2:
    {
      // The listing's single leading mark, the English name, is bound to the empty text ahead of
      // the filter's values.
      std::vector<Value> listing_params{Value("")};
      listing_params.insert(listing_params.end(), params.begin(), params.end());
      AppendRows({std::string("SELECT ") + kListingColumns + " " + kAreaJoin + " WHERE 1 = 1" + filter +
                      " ORDER BY I.消费类型, I.发生时间",
                  std::move(listing_params)},
                 items);
    }
      break;
    case 3:
      AppendRows(GroupedStatement("零点", {Value("0"), Value("2")}, filter, params), items);
      // The complimentary sums are appended after the ordered ones, so one list holds both groups,
      // ordered first.
      AppendRows(GroupedStatement("赠送", {Value("1"), Value("3")}, filter, params), items);
      break;
    default:
      break;
  }
  return 0;
}

RowSetRef ConsumeItemSet(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                         const std::vector<std::string>& columns) {
  if (buy_code.empty() && room_code.empty()) {
    auto none = std::make_shared<RowSet>(0);
    none->SetColumns(MakeColumnSet({}, {}));
    return none;
  }
  std::string filter;
  std::vector<Value> params;
  // The entry code is empty, so `in_out` adds nothing and the filter matches kind 0 called without
  // an entry code.
  ItemFilter(batch_code, buy_code, room_code, "", "In", filter, params);
  std::string list;
  // For the columns {"A", "B"} the list is "I.A, I.B"; with no columns it stays empty and every
  // column is read.
  for (const std::string& column : columns) list += (list.empty() ? "I." : ", I.") + column;
  return ReadRowSet(*ThreadGateway(), ItemsOfKinds(AllKinds(), filter, params, list.empty() ? "I.*" : list));
}

std::vector<size_t> ItemsSoldIn(const RowSet& items) {
  std::vector<size_t> sold;
  // A set without the column gives a negative index, and then no row counts as sold.
  const int kind = items.Column("消费类型");
  for (size_t r = 0; r < items.RowCount(); ++r) {
    // A kind stored as a BLOB is none of them, as the database's equality finds it.
    if (kind < 0 || items.IsBlob(r, static_cast<size_t>(kind))) continue;
    const std::string_view consumption = items.Text(r, static_cast<size_t>(kind));
    if (consumption == "0" || consumption == "2") sold.push_back(r);
  }
  return sold;
}

int16_t GetPayments(const std::string& batch_code, const std::string& buy_code, CollectionRef& payments,
                    double& total) {
  // Rows are appended only when the caller passes a list; a null one skips that query.
  if (payments) {
    AppendRows({"SELECT R.*, M.支付方式名称, M.执行汇率 FROM 收银收款明细表 AS R "
                "JOIN 支付方式表 AS M ON M.支付方式编号 = R.支付方式编号 "
                "WHERE R.买单号 = ? AND R.批次号 = ?",
                {Value(buy_code), Value(batch_code)}},
               payments);
  }
  std::string sum;
  QueryValueOnce(*ThreadGateway(),
                 {"SELECT SUM(换算金额) AS 费用 FROM 收银收款明细表 WHERE 买单号 = ? AND 批次号 = ?",
                  {Value(buy_code), Value(batch_code)}},
                 sum);
  // The sum comes back as text and is read by its leading number.
  total = LeadingNumber(sum);
  return 0;
}

}  // namespace rovenna
