/*
 * Tests the discount, receipt and three formula providers, each adding one table under its own key
 * to the condition dictionary. The discount and receipt tables are filtered by the batch; the
 * receipt rows also take the payment method's name and rate from 支付方式表. The formula tables ignore
 * the batch, and only the first of them adds a 批次号 key. A second test checks that a key already
 * present or a failing statement raises an error and leaves the dictionary as it was.
 */
#include "functions/discount_receipt_formula_tables.h"

#include "functions/provider_test.h"

namespace rovenna::testing {
namespace {
using Rows = std::vector<std::vector<std::string>>;

class DiscountReceiptFormulaTablesTest : public ProviderTest {
 protected:
  void SetUp() override {
    // 优惠单号 is stored but is not a caption, and 是否存储, a caption, is never stored, yet the expected
    // row shows it as "1".
    db_.Insert("消费优惠表", {{"批次号", "P1"},     {"买单号", "B1"},     {"优惠编号", "Y1"},   {"优惠名称", "九折卡"},
                              {"优惠方式", "打折"}, {"优惠辅助方式", "会员卡"}, {"优惠位置", "房费"},
                              {"优惠内容", "0.9"},  {"提供方式", "a"},    {"使用方式", "b"},    {"优惠来源", "c"},
                              {"优惠形态", "d"},    {"限制方式", "e"},    {"是否活动", "1"},    {"提供人", "王"},
                              {"使用数量", 2},      {"计算位置", "f"},    {"优惠标记", "g"},    {"优惠单号", "不出现"}});
    db_.Insert("消费优惠表", {{"批次号", "P2"}, {"优惠编号", "Y2"}});
    // Method 02's rate is 7.1: 10 paid gives 71 in 换算金额, and the receipt row repeats 美元 and 7.1
    // after its own 19 columns.
    db_.Insert("支付方式表", {{"支付方式编号", "01"}, {"支付方式名称", "现金"}, {"执行汇率", 1}});
    db_.Insert("支付方式表", {{"支付方式编号", "02"}, {"支付方式名称", "美元"}, {"执行汇率", 7.1}});
    db_.Insert("收银收款明细表",
               {{"批次号", "P1"},       {"买单号", "B1"},       {"房间编号", "A01"},    {"收款类型", "1"},
                {"收款单号", "S1"},     {"发生时间", "2024-05-01 23:00:00"},            {"收银人员", "李"},
                {"计算机", "PC1"},      {"收银台编号", "T1"},   {"支付方式编号", "02"}, {"支付金额", 10},
                {"换算金额", 71},       {"会员编号", "V1"},     {"会员卡余额", 5.5},    {"发票号", "F1"},
                {"发票金额", 71},       {"交款状态", "0"},      {"交款编号", "X1"},     {"交款时间", "2024-05-02 01:00:00"}});
    db_.Insert("收银收款明细表", {{"批次号", "P1"}, {"收款单号", "S2"}, {"支付方式编号", "99"}});  // no such method
    // S3 belongs to P2 and S2 names the unknown method 99, so S1 is the only P1 receipt listed.
    db_.Insert("收银收款明细表", {{"批次号", "P2"}, {"收款单号", "S3"}, {"支付方式编号", "01"}});
    db_.Insert("系统公式表", {{"公式编号", "G1"}, {"公式名称", "应收"}});
    db_.Insert("系统公式条件表", {{"公式编号", "G1"}, {"条件表达式", "1 > 0"}});
    db_.Insert("系统公式结果表", {{"公式编号", "G1"}, {"表达式结果", "1"}, {"公式", "房费 + 酒水"}, {"是否默认使用", "1"}});
    db_.Bind();
  }
};

TEST_F(DiscountReceiptFormulaTablesTest, EachProviderAddsItsTableUnderItsKey) {
  const std::vector<std::string> discount_captions = {
      "批次号", "买单号", "优惠编号", "优惠名称", "优惠方式", "优惠辅助方式", "优惠位置", "优惠内容", "提供方式", "使用方式",
      "优惠来源", "优惠形态", "限制方式", "是否活动", "是否存储", "提供人", "使用数量", "计算位置", "优惠标记"};
  const std::vector<std::string> receipt_captions = {
      "批次号", "买单号", "房间编号", "收款类型", "收款单号", "发生时间", "收银人员", "计算机", "收银台编号",
      "支付方式编号", "支付金额", "换算金额", "会员编号", "会员卡余额", "发票号", "发票金额", "交款状态", "交款编号",
      "交款时间", "支付方式名称", "执行汇率"};
  struct Case {
    const char* name;
    DataProvider provider;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string key;
    std::vector<std::string> keys_after;  // the dictionary's keys afterwards
    std::vector<std::string> captions;
    Rows rows;
  };
  // Both formula tables that run with no inputs end with their own key alone, so they do not read
  // 批次号, while the formula table does even though it lists G1 for any batch.
  const Case cases[] = {
      {"discounts, 是否存储 1 on every row", &GetDiscountTable, {{"批次号", "P1"}}, "消费优惠表",
       {"批次号", "消费优惠表"}, discount_captions,
       {{"P1", "B1", "Y1", "九折卡", "打折", "会员卡", "房费", "0.9", "a", "b", "c", "d", "e", "1", "1", "王", "2", "f",
         "g"}}},
      {"a batch without discounts", &GetDiscountTable, {{"批次号", "P9"}}, "消费优惠表", {"批次号", "消费优惠表"},
       discount_captions, {}},
      {"payments with a known method only", &GetReceiptTable, {{"批次号", "P1"}}, "收银收款明细表",
       {"批次号", "收银收款明细表"}, receipt_captions,
       {{"P1", "B1", "A01", "1", "S1", "2024-05-01 23:00:00", "李", "PC1", "T1", "02", "10", "71", "V1", "5.5", "F1",
         "71", "0", "X1", "2024-05-02 01:00:00", "美元", "7.1"}}},
      {"no batch given: no payments", &GetReceiptTable, {}, "收银收款明细表", {"批次号", "收银收款明细表"},
       receipt_captions, {}},
      {"formulas, whatever the batch", &GetFormulaTable, {{"批次号", "P1"}}, "系统公式表", {"批次号", "系统公式表"},
       {"公式编号", "公式名称"}, {{"G1", "应收"}}},
      {"formula conditions read no key", &GetFormulaConditionTable, {}, "系统公式条件表", {"系统公式条件表"},
       {"公式编号", "条件表达式"}, {{"G1", "1 > 0"}}},
      {"formula results read no key", &GetFormulaResultTable, {}, "系统公式结果表", {"系统公式结果表"},
       {"公式编号", "表达式结果", "公式", "是否默认使用"}, {{"G1", "1", "房费 + 酒水", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf(c.inputs);
    c.provider(condition);
    EXPECT_EQ(condition->Keys(), c.keys_after);
    const auto entry = EntryOf(condition, c.key);
    EXPECT_EQ(entry.captions, c.captions);
    EXPECT_EQ(entry.rows, c.rows);
  }
}

TEST_F(DiscountReceiptFormulaTablesTest, APresentKeyOrAFailingStatementThrows) {
  // The key already holds plain text before the provider runs; the duplicate error leaves that
  // text unchanged.
  DictionaryRef condition = ConditionOf({{"批次号", "P1"}, {"消费优惠表", "主机的"}});
  EXPECT_EQ(ErrorOf([&] { GetDiscountTable(condition); }), kErrDuplicateKey);
  EXPECT_EQ(condition->Item("消费优惠表").ToText(), "主机的");

  // Without the method table the receipt statement fails and 收银收款明细表 is not added.
  db_.Execute("DROP TABLE 支付方式表");
  DictionaryRef fresh = ConditionOf({{"批次号", "P1"}});
  EXPECT_EQ(ErrorOf([&] { GetReceiptTable(fresh); }), kErrGateway);
  EXPECT_FALSE(fresh->Exists("收银收款明细表"));
}

}  // namespace
}  // namespace rovenna::testing
