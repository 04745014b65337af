/*
 * Completes each discount the host picked from its definition row. DiscountRowSelect builds one
 * SELECT mixing bound pick and employee values with definition columns, and DiscountPreview runs
 * it once per pick, appending whatever rows it returns. Continuing adds the "优先级" and "验证方式"
 * columns and may read the definition from "优惠设计表" instead of "优惠表".
 */
#include "previews/open_discount_table.h"

#include <string>
#include <vector>

#include "entries/result_entry.h"
#include "platform/text_rules.h"
#include "previews/preview_segment.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// The values a row takes from the pick and the employee.
struct PickValues {
  std::string content;     // 优惠内容
  double quantity = 1;     // 使用数量
  std::string identifier;  // 标识符
  std::string mark;        // 优惠标记
  std::string check;       // 验证方式 (continuing only)
};

// The select of the entry's columns from the definition table `table`, for
// the definitions whose code is the last bound value.
Statement DiscountRowSelect(const char* table, bool continuing, const std::string& employee, const PickValues& pick,
                            const std::string& code) {
  // Bound values follow the placeholders in order: batch, bill, content, stored flag, provider,
  // quantity, identifier, mark, the check only when continuing, and the code last; a column change
  // here needs the same change in the params.
  std::string sql =
      "SELECT ? AS 批次号, ? AS 买单号, 优惠编号, 优惠名称, 优惠方式, 优惠辅助方式, 优惠位置, ? AS 优惠内容, "
      "提供方式, 使用方式, 优惠来源, 优惠形态, 限制方式, 是否活动, ? AS 是否存储, ? AS 提供人, ? AS 使用数量, "
      "计算位置, ";
  // "优先级" is read from the definition table, so it adds no bound value.
  if (continuing) sql += "优先级, ";
  sql += "? AS 标识符, ? AS 优惠标记";
  if (continuing) sql += ", ? AS 验证方式";
  sql += std::string(" FROM ") + table + " WHERE 优惠编号 = ?";
  std::vector<Value> params{Value(kNotIssued), Value(kNotIssued), Value(pick.content), Value(1.0),
                            Value(employee),   Value(pick.quantity), Value(pick.identifier), Value(pick.mark)};
  if (continuing) params.emplace_back(pick.check);
  params.emplace_back(code);
  return {sql, params};
}

int16_t DiscountPreview(DictionaryRef& condition, bool continuing) {
  const std::string employee = ReadInput(condition, "员工编号");
  const CollectionRef picks = ReadInputValue(condition, "优惠列表").Item("数据").AsCollection();
  // A list without a "数据" collection fails before any query runs.
  if (!picks) RaiseError(kErrObjectNotSet, ErrorDescription(kErrObjectNotSet) + ": \"优惠列表\" without \"数据\"");

  // The captions: the same select for a code no definition holds.
  PickValues none{"", 1, "0", "", "1"};
  CollectionRef captions = Collection::New();
  // With a null row collection only the captions are filled; they always follow the "优惠表" select
  // of this variant, even for picks later read from "优惠设计表".
  QueryEntryRows(DiscountRowSelect("优惠表", continuing, employee, none, ""), nullptr, &captions);

  CollectionRef rows = Collection::New();
  for (int i = 1; i <= picks->Count(); ++i) {
    const Value pick = picks->Item(i);
    PickValues values;
    values.content = pick.Item("优惠内容").ToText();
    // The quantity is the leading number of the pick's text, not the raw text.
    values.quantity = LeadingNumber(pick.Item("使用数量").ToText());
    values.identifier = pick.Item("标识符").ToText();
    values.mark = pick.Item("优惠标记").ToText();
    const std::string code = pick.Item("优惠编号").ToText();
    const char* table = "优惠表";
    if (continuing) {
      values.check = pick.Item("验证方式").ToText();
      // For example a check "0" reads the definition from "优惠设计表", while "1" keeps "优惠表".
      if (LeadingNumber(values.check) == 0) table = "优惠设计表";
    }
    // A code the chosen table does not hold returns no row, so the entry can hold fewer rows than
    // there are picks.
    QueryEntryRows(DiscountRowSelect(table, continuing, employee, values, code), &rows, nullptr);
  }

  AddEntry(condition, "消费优惠表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace

int16_t OpenDiscountTable(DictionaryRef& condition) { return DiscountPreview(condition, false); }

int16_t ContinueDiscountTable(DictionaryRef& condition) { return DiscountPreview(condition, true); }

}  // namespace rovenna
