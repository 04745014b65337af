/*
 * Checks two providers that write into the condition. One gives the other fee of a batch's final
 * settlement, taken from the settlement row whose final-settlement flag is 1 and added as text,
 * empty when there is no such row. The other gives a parameter list: the requested parameters
 * whose condition type is 0, in key order, then the room service and drinks service ratios read
 * from the room table, each 0 when the room is absent or unknown.
 */
#include "functions/get_other_fee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/entry_texts.h"
#include "functions/write_result_xml.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::CaptionsOf;
using testing::RowsOf;

class OtherFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }
  testing::TestDatabase db_;
};

TEST_F(OtherFeeTest, TheOtherFeeOfTheFinalSettlement) {
  db_.Insert("消费结算表", {{"批次号", "P1"}, {"其它费用", 10}, {"是否最后结帐", "0"}});
  // P1 has a non-final row of 10 before its final row of 25.5, so the choice follows the flag and
  // not the row order.
  db_.Insert("消费结算表", {{"批次号", "P1"}, {"其它费用", 25.5}, {"是否最后结帐", "1"}});
  db_.Insert("消费结算表", {{"批次号", "P2"}, {"其它费用", 10}, {"是否最后结帐", "0"}});
  db_.Insert("消费结算历史表", {{"批次号", "H1"}, {"其它费用", 40}, {"是否最后结帐", "1"}});
  struct Case {
    const char* what;
    DataProvider provider;
    const char* batch;
    const char* fee;
  };
  const Case cases[] = {
      {"the final row of two", &GetOtherFee, "P1", "25.5"},
      {"no final row", &GetOtherFee, "P2", ""},
      {"an empty batch", &GetOtherFee, "", ""},
      {"the history twin", &GetHisOtherFee, "H1", "40"},
      {"the history twin on a live batch", &GetHisOtherFee, "P1", ""},
  };
  for (const Case& c : cases) {
    DictionaryRef condition = Dictionary::New({{"批次号", Value(c.batch)}});
    c.provider(condition);
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"批次号", "其它费用"})) << c.what;
    EXPECT_TRUE(condition->Item("其它费用").IsText()) << c.what;
    EXPECT_EQ(condition->Item("其它费用").ToText(), c.fee) << c.what;
  }
}

TEST_F(OtherFeeTest, TheThirteenParametersThenTheRoomsServiceFeeRatios) {
  const std::vector<std::string> keys = {"房费算法",   "基本时间单位", "抹零方式",     "抹零位数",
                                         "服务费应收抹零", "运算顺序",  "允许折上折",   "房费抹零",
                                         "酒水抹零",   "折后总额抹零", "信息是否输出", "最低消费算法",
                                         "开房忽略时间"};
  for (size_t i = 0; i < keys.size(); ++i) db_.SetParameter(keys[i], std::to_string(i));
  db_.Insert("参数表", {{"参数关键字", "配送类型"}, {"结果", "1"}, {"条件类型", "0"}});  // not asked for
  db_.Execute("UPDATE 参数表 SET 条件类型 = '1' WHERE 参数关键字 = '信息是否输出'");   // another condition type
  db_.Insert("房间表", {{"房间编号", "B01"}, {"房间服务费", 0.15}, {"酒水服务费", 0.1}});

  struct Case {
    const char* what;
    Value room;  // Empty: the key is absent
    const char* room_ratio;
    const char* drinks_ratio;
  };
  const Case cases[] = {
      {"a room", Value("B01"), "0.15", "0.1"},
      {"a room that does not exist", Value("X"), "0", "0"},
      {"no room given", Value(), "0", "0"},
  };
  for (const Case& c : cases) {
    DictionaryRef condition = Dictionary::New();
    if (!c.room.IsEmpty()) condition->Add("房间编号", c.room);
    GetParamList(condition);
    const Value entry = condition->Item("参数列表");
    EXPECT_EQ(CaptionsOf(entry), (std::vector<std::string>{"参数关键字", "结果"}));
    const auto rows = RowsOf(entry);
    ASSERT_EQ(rows.size(), 14u) << c.what;  // 12 parameters of type '0', then the two ratios
    EXPECT_EQ(rows[12], (std::vector<std::string>{"房间服务费比例", c.room_ratio})) << c.what;
    EXPECT_EQ(rows[13], (std::vector<std::string>{"酒水服务费比例", c.drinks_ratio})) << c.what;
    // The data collection keys its rows from K1, so the two ratio rows, the 13th and 14th, sit
    // under K13 and K14.
    const CollectionRef data = entry.Item("数据").AsCollection();
    EXPECT_EQ(data->KeyAt(13), "K13");
    EXPECT_EQ(data->KeyAt(14), "K14");
    EXPECT_TRUE(condition->Exists("批次号"));  // read though not used
  }

  // With every condition type set to 0, 信息是否输出 comes back and the list grows to 13 parameters plus
  // the two ratios. 配送类型 stays out because it is not among the requested keys.
  db_.Execute("UPDATE 参数表 SET 条件类型 = '0'");
  DictionaryRef condition = Dictionary::New({{"房间编号", Value("B01")}});
  GetParamList(condition);
  EXPECT_EQ(RowsOf(condition->Item("参数列表")).size(), 15u);
  std::string message;
  // The XML writer names each row after the entry and its one-based position, with Value1 and
  // Value2 for the two columns.
  WriteResultXml(condition, message);
  EXPECT_NE(message.find("<参数列表List14 Value1=\"房间服务费比例\" Value2=\"0.15\"/>"), std::string::npos)
      << message;
}

}  // namespace
}  // namespace rovenna
