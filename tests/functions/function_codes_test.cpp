#include "functions/function_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::FixedClock;
using testing::LanguageScope;
using testing::TestDatabase;

// What a code leaves under its key after the list ran.
enum class Added {
  kRows,     // a result entry ("维数" "2") with at least one row
  kNoRows,   // a result entry without rows (the demo has nothing to list)
  kText,     // a plain text
  kMissing,  // nothing: its guard (the entry only) swallowed the failure
};

struct CodeCase {
  const char* code;
  std::vector<std::string> before;  // codes the list runs first (their entries are read)
  Added added;
  int32_t error = 0;  // of the ChamberLain call: a whole-call guard
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.code; }

// Every function code through ChamberLain on the demo venue: its open visit
// P20261214001 (bill M20261214001, room B01: the day mode 0201 from 16:30 to
// 18:00, the night mode 0202 since 18:00) with items, payments, a presented
// discount and movements, the same visit copied into the history tables, and
// the host's inputs of every what-if screen (a move to B02, a plan, a
// delivery, picked drinks and discounts) at 20:00.
class EveryFunctionCodeTest : public ::testing::TestWithParam<CodeCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0) << db_.gateway()->LastError();
    db_.Execute("INSERT INTO 消费计费明细历史表 SELECT * FROM 消费计费明细表");
    db_.Execute("INSERT INTO 消费位置明细历史表 SELECT * FROM 消费位置明细表");
    db_.Execute("INSERT INTO 消费项目明细历史表 SELECT * FROM 消费项目明细表");
    // A discount the guests presented, for the discount list to show (the
    // demo bill holds none: the checkout applies none).
    db_.Execute(
        "INSERT INTO 消费优惠表 (批次号, 买单号, 优惠编号, 优惠名称, 优惠方式, 优惠辅助方式, 优惠位置, 优惠内容, "
        "优惠单号, 是否使用) VALUES ('P20261214001', 'M20261214001', 'Y001', '会员卡全单九折', '打折', '会员卡', "
        "'全部', '0.9', 'YH20261214001', '0')");
    db_.Execute("DELETE FROM 功能函数调用表");
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  static DictionaryRef Condition() {
    CollectionRef discounts = Collection::New();
    discounts->Add(Value(Dictionary::New({{"优惠编号", Value("Y001")},
                                          {"优惠内容", Value("0.9")},
                                          {"使用数量", Value("1")},
                                          {"标识符", Value("1")},
                                          {"优惠标记", Value("")}})));
    discounts->Add(Value(Dictionary::New({{"优惠编号", Value("Y101")},
                                          {"优惠内容", Value("60")},
                                          {"使用数量", Value("1")},
                                          {"标识符", Value("1")},
                                          {"优惠标记", Value("")},
                                          {"验证方式", Value("0")}})));
    CollectionRef drinks = Collection::New();
    drinks->Add(Value(Dictionary::New({{"区域编号", Value("01")},
                                       {"酒水区域编号", Value("0101")},
                                       {"酒水价格", Value("15")},
                                       {"酒水数量", Value("6")},
                                       {"酒水金额", Value("90")},
                                       {"消费类型", Value("0")}})));
    drinks->Add(Value(Dictionary::New({{"区域编号", Value("01")},
                                       {"酒水区域编号", Value("0104")},
                                       {"酒水价格", Value("20")},
                                       {"酒水数量", Value("1")},
                                       {"酒水金额", Value("20")},
                                       {"消费类型", Value("1")}})));
    CollectionRef plan = Collection::New();
    plan->Add(Value(Dictionary::New({{"房间编号", Value("B01")},
                                     {"计费单号", Value("J20261214001")},
                                     {"批次号", Value("P20261214001")},
                                     {"买单号", Value("M20261214001")},
                                     {"模式编号", Value("0201")},
                                     {"开始时间", Value("2026-12-14 16:30:00")},
                                     {"结束时间", Value("2026-12-14 18:00:00")}})));
    plan->Add(Value(Dictionary::New({{"房间编号", Value("B02")},
                                     {"计费单号", Value("")},
                                     {"批次号", Value("P20261214001")},
                                     {"买单号", Value("M20261214001")},
                                     {"模式编号", Value("0202")},
                                     {"开始时间", Value("2026-12-14 18:00:00")},
                                     {"结束时间", Value("2026-12-14 22:00:00")}})));
    return Dictionary::New({{"功能名称", Value("全部")},
                            {"批次号", Value("P20261214001")},
                            {"买单号", Value("M20261214001")},
                            {"房间编号", Value("B01")},
                            {"人数", Value("6")},
                            {"模式编号", Value("0202")},
                            {"原模式编号", Value("0202")},
                            {"目标模式编号", Value("0202")},
                            {"原房间编号", Value("B01")},
                            {"目标房间编号", Value("B02")},
                            {"开始时间", Value("2026-12-14 20:00:00")},
                            {"结束时间", Value("2026-12-14 22:00:00")},
                            {"最后开始时间", Value("2026-12-14 18:00:00")},
                            {"最后结束时间", Value("2026-12-14 18:00:00")},
                            {"现在时间", Value("2026-12-14 20:00:00")},
                            {"员工编号", Value("9001")},
                            {"配送编号", Value("PS01")},
                            {"优惠列表", Value(Dictionary::New({{"数据", Value(discounts)}}))},
                            {"酒水列表", Value(drinks)},
                            {"消费模式", Value(plan)}});
  }

  TestDatabase db_;
  BusinessLogic logic_;
  FixedClock clock_{"2026-12-14 20:00:00"};
  LanguageScope english_{"en"};
};

TEST_P(EveryFunctionCodeTest, AddsItsEntryUnderTheKeyOfTheCodeTable) {
  const CodeCase& c = GetParam();
  const FunctionCodeEntry* entry = FindFunctionCode(c.code);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->provider, nullptr);
  const std::string key(entry->entry_key);

  int order = 0;
  for (const std::string& code : c.before) {
    db_.Insert("功能函数调用表", {{"功能名称", "全部"}, {"函数名称", code}, {"是否有效", "1"}, {"运算顺序", ++order}});
  }
  db_.Insert("功能函数调用表", {{"功能名称", "全部"}, {"函数名称", c.code}, {"是否有效", "1"}, {"运算顺序", ++order}});
  DictionaryRef condition = Condition();
  std::string in_xml;
  ASSERT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), c.error);
  if (c.error != 0) EXPECT_EQ(in_xml, "");
  // The message names the key with its type when the call succeeds.
  const auto in_message = [&](const char* type) {
    return c.error != 0 || in_xml.find("<" + key + " Type=\"" + type + "\"") != std::string::npos;
  };

  const Value* found = condition->Find(key);
  switch (c.added) {
    case Added::kRows:
    case Added::kNoRows: {
      ASSERT_NE(found, nullptr) << key;
      ASSERT_TRUE(found->IsCollection()) << key;
      EXPECT_EQ(found->Item("维数").ToText(), "2");
      EXPECT_GT(found->Item("Caption").Count(), 0);
      EXPECT_EQ(found->Item("数据").Count() > 0, c.added == Added::kRows) << key;
      EXPECT_TRUE(in_message("2")) << in_xml;
      break;
    }
    case Added::kText:
      ASSERT_NE(found, nullptr) << key;
      EXPECT_TRUE(found->IsText()) << key;
      EXPECT_TRUE(in_message("0")) << in_xml;
      break;
    case Added::kMissing:
      EXPECT_EQ(found, nullptr) << key;
      break;
  }
}

// The slot prices, the mode info and the price changes read the "模式列表"
// that a mode list added before them.
const std::vector<std::string> kModes = {"FB0000S"};

// The seventy codes in the order of the code table.
const std::vector<CodeCase> kCodeCases = {
    {"FB0000S", {}, Added::kRows},
    {"FB0001S", kModes, Added::kRows},
    {"FB0002S", kModes, Added::kRows},
    {"FB0003S", {}, Added::kRows},
    {"FB0004S", {}, Added::kRows},
    {"FB0005S", {}, Added::kRows},
    {"FB0006S", {}, Added::kRows},
    {"FB0007S", {}, Added::kRows},
    {"FB0008S", {}, Added::kRows},
    {"FB0009S", {}, Added::kRows},
    {"FB0010S", {}, Added::kRows},
    {"FB0011S", kModes, Added::kRows},
    {"FB1001S", {}, Added::kRows},
    {"FB1002S", {}, Added::kRows},
    {"FB1003S", {}, Added::kRows},
    {"FB1004S", {}, Added::kRows},
    {"FB1005S", {}, Added::kRows},
    {"FB1006S", {}, Added::kRows},
    {"FB1007S", {}, Added::kRows},
    {"FB1008S", {}, Added::kRows},
    {"FB1009S", {}, Added::kText},
    {"FB2001S", {}, Added::kRows},
    {"FA0000S", {}, Added::kRows},
    {"FA0003S", {}, Added::kRows},
    {"FA0004S", {}, Added::kRows},
    {"FA0009S", {}, Added::kRows},
    {"FA0010S", {}, Added::kRows},
    {"FA1001S", {}, Added::kRows},
    {"FA1002S", {}, Added::kRows},
    {"FA1003S", {}, Added::kRows},
    {"FA1004S", {}, Added::kRows},
    {"FA1005S", {}, Added::kNoRows},  // delivered items are sales ("配送类型" 0)
    {"FA1006S", {}, Added::kRows},
    {"FA1008S", {}, Added::kRows},
    {"FA3001S", {}, Added::kRows},
    {"FC0009S", {}, Added::kRows},
    {"FC0003S", {}, Added::kRows},
    {"FC1003S", {}, Added::kRows},
    {"FC1004S", {}, Added::kRows},
    {"FC1005S", {}, Added::kRows},
    {"FC1006S", {}, Added::kRows},
    {"FD0009S", {}, Added::kRows},
    {"FD0003S", {}, Added::kRows},
    {"FD1008S", {}, Added::kRows},
    {"FD0000S", {}, Added::kRows},
    {"FD0010S", {}, Added::kRows},
    {"FE0003S", {}, Added::kRows},
    {"FF0000S", {}, Added::kRows},
    {"FF0003S", {}, Added::kRows},
    {"FG0003S", {}, Added::kRows},
    {"FG1008S", {}, Added::kRows},
    {"FF0009S", {}, Added::kRows},
    {"FF0010S", {}, Added::kRows},
    {"FF1008S", {}, Added::kRows},
    {"FH0003S", {}, Added::kRows},
    {"FH1008S", {}, Added::kRows},
    {"FH0000S", {}, Added::kRows},
    {"FZ0000S", {}, Added::kRows},
    {"FZ0003S", {}, Added::kRows},
    {"FZ0009S", {}, Added::kRows},
    {"FZ0010S", {}, Added::kRows},
    {"FZ1001S", {}, Added::kRows},
    {"FZ1002S", {}, Added::kRows},
    {"FZ1003S", {}, Added::kRows},
    {"FZ1004S", {}, Added::kRows},
    {"FZ1005S", {}, Added::kRows},
    {"FZ1006S", {}, Added::kRows},
    {"FZ1008S", {}, Added::kRows},
    {"FZ1009S", {}, Added::kText},
    {"FC0004S", {}, Added::kRows},
};

INSTANTIATE_TEST_SUITE_P(Codes, EveryFunctionCodeTest, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.code); });

// The guards on the same fixture: a failure swallowed with the entry, a
// key met again by a code of the other half.
const std::vector<CodeCase> kGuardCases = {
    // Entry only: the slot prices find no mode list (reading it adds it empty).
    {"FB0001S", {}, Added::kMissing},
    // Entry only: the continue preview meets the open preview's segment; the
    // first entry stays and the call succeeds.
    {"FC0003S", {"FA0003S"}, Added::kRows},
    // Whole call: the history mode list meets the live one's key; the call
    // fails, the message is not written, the live entry stays.
    {"FZ0000S", {"FB0000S"}, Added::kRows, kErrDuplicateKey},
};

INSTANTIATE_TEST_SUITE_P(Guards, EveryFunctionCodeTest, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.code); });

TEST(EveryFunctionCode, TheTableNamesEachCodeOfTheCodeTableOnce) {
  std::vector<std::string> table, cases;
  for (const FunctionCodeEntry& entry : FunctionCodes()) table.emplace_back(entry.code);
  for (const CodeCase& c : kCodeCases) cases.emplace_back(c.code);
  EXPECT_EQ(cases, table);
}

}  // namespace
}  // namespace rovenna
