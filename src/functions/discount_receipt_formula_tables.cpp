/*
 * Five providers each run one fixed statement and add its rows and captions to the condition
 * dictionary under the table's name. The discount and receipt statements bind the "批次号" read from
 * the condition as their only parameter, while the three formula statements take no parameter and
 * list every row of their table. Each returns 0 once its entry is added, and an exception thrown
 * by the read or the query passes to the caller.
 */
#include "functions/discount_receipt_formula_tables.h"

#include <string>

namespace rovenna {
namespace {

// Adds the rows and captions of `statement` under `key`.
int16_t AddQueryEntry(DictionaryRef& condition, const std::string& key, const Statement& statement) {
  // The query runs in full before AddEntry is reached, so a statement that throws adds nothing
  // under `key`.
  AddEntry(condition, key, Value(QueryResultEntry(statement)));
  return 0;
}

}  // namespace

int16_t GetDiscountTable(DictionaryRef& condition) {
  const std::string batch_code = ReadInput(condition, "批次号");
  // "是否存储" is the constant 1 in the select list, not a stored column.
  return AddQueryEntry(
      condition, "消费优惠表",
      Statement{"SELECT 批次号, 买单号, 优惠编号, 优惠名称, 优惠方式, 优惠辅助方式, 优惠位置, 优惠内容, 提供方式, "
                "使用方式, 优惠来源, 优惠形态, 限制方式, 是否活动, 1 AS 是否存储, 提供人, 使用数量, 计算位置, 优惠标记"
                " FROM 消费优惠表 WHERE 批次号 = ?",
                {Value(batch_code)}});
}

int16_t GetReceiptTable(DictionaryRef& condition) {
  const std::string batch_code = ReadInput(condition, "批次号");
  // The inner join drops any payment whose "支付方式编号" has no row in "支付方式表". The aliases give each
  // column its plain name without the r. or m. prefix.
  return AddQueryEntry(
      condition, "收银收款明细表",
      Statement{"SELECT r.批次号 AS 批次号, r.买单号 AS 买单号, r.房间编号 AS 房间编号, r.收款类型 AS 收款类型,"
                " r.收款单号 AS 收款单号, r.发生时间 AS 发生时间, r.收银人员 AS 收银人员, r.计算机 AS 计算机,"
                " r.收银台编号 AS 收银台编号, r.支付方式编号 AS 支付方式编号, r.支付金额 AS 支付金额,"
                " r.换算金额 AS 换算金额, r.会员编号 AS 会员编号, r.会员卡余额 AS 会员卡余额, r.发票号 AS 发票号,"
                " r.发票金额 AS 发票金额, r.交款状态 AS 交款状态, r.交款编号 AS 交款编号, r.交款时间 AS 交款时间,"
                " m.支付方式名称 AS 支付方式名称, m.执行汇率 AS 执行汇率"
                " FROM 收银收款明细表 r INNER JOIN 支付方式表 m ON r.支付方式编号 = m.支付方式编号"
                " WHERE r.批次号 = ?",
                {Value(batch_code)}});
}

int16_t GetFormulaTable(DictionaryRef& condition) {
  // There is no batch filter here, so every formula row is listed whatever the condition holds.
  return AddQueryEntry(condition, "系统公式表", Statement{"SELECT 公式编号, 公式名称 FROM 系统公式表", {}});
}

int16_t GetFormulaConditionTable(DictionaryRef& condition) {
  return AddQueryEntry(condition, "系统公式条件表",
                       Statement{"SELECT 公式编号, 条件表达式 FROM 系统公式条件表", {}});
}

int16_t GetFormulaResultTable(DictionaryRef& condition) {
  return AddQueryEntry(condition, "系统公式结果表",
                       Statement{"SELECT 公式编号, 表达式结果, 公式, 是否默认使用 FROM 系统公式结果表", {}});
}

}  // namespace rovenna
