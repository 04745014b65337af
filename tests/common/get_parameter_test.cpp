/*
 * Tests GetParameter against a bound TestDatabase. Mode 0 reads 参数表's result for a key whose
 * condition type is 0. Mode 3 selects an expression over a clause supplied by the caller, with
 * bound values. Any other mode gives empty text and sends no statement.
 */
#include "common/get_parameter.h"

#include <gtest/gtest.h>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

class GetParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Insert("参数表", {{"参数关键字", "房费算法"}, {"结果", "103"}, {"条件类型", "0"}});
    db_.Insert("参数表", {{"参数关键字", "抹零位数"}, {"结果", "Yuan"}, {"条件类型", "1"}});
    db_.Insert("参数表", {{"参数关键字", "它's"}, {"结果", "quoted"}, {"条件类型", "0"}});
    db_.Insert("消费位置明细表", {{"房间编号", "A01"}, {"房间服务费", 0.1}, {"酒水服务费", 0.15}});
    db_.Bind();
  }

  TestDatabase db_;
};

TEST_F(GetParameterTest, ModeZeroReadsTheResultOfConditionTypeZeroOnly) {
  EXPECT_EQ(GetParameter("房费算法", 0), "103");
  EXPECT_EQ(GetParameter("它's", 0), "quoted");   // the key is a bound value
  EXPECT_EQ(GetParameter("抹零位数", 0), "");     // only a row of 条件类型 '1'
  EXPECT_EQ(GetParameter("没有的参数", 0), "");
}

TEST_F(GetParameterTest, ModeThreeSelectsTheExpressionOverTheCallersClauseWithBoundValues) {
  // 0.1 * 100 comes back as the text "10", and 0.15 * 100 as "15". A clause matching no row gives
  // empty text.
  EXPECT_EQ(GetParameter("房间服务费*100", 3, "FROM 消费位置明细表 WHERE 房间编号 = ?", {Value("A01")}), "10");
  EXPECT_EQ(GetParameter("酒水服务费*100", 3, "FROM 消费位置明细表 WHERE 房间编号 = ?", {Value("A01")}), "15");
  EXPECT_EQ(GetParameter("房间服务费*100", 3, "FROM 消费位置明细表 WHERE 房间编号 = ?", {Value("B09")}), "");
}

TEST_F(GetParameterTest, OtherModesGiveEmptyTextWithoutAStatement) {
  const int64_t before = db_.gateway()->StatementCount();
  for (int16_t mode : {int16_t{1}, int16_t{2}, int16_t{4}, int16_t{-1}}) {
    EXPECT_EQ(GetParameter("房费算法", mode), "") << mode;
    EXPECT_EQ(GetParameter("房间服务费*100", mode, "FROM 消费位置明细表 WHERE 房间编号 = ?", {Value("A01")}), "")
        << mode;
  }
  // An equal statement count proves that modes 1, 2, 4 and -1 never reach the database.
  EXPECT_EQ(db_.gateway()->StatementCount(), before);
}

TEST(GetParameterUnbound, AThreadWithoutAGatewayFailsTheCall) {
  CurrentThread().gateway.reset();
  EXPECT_EQ(testing::ErrorOf([] { GetParameter("房费算法", 0); }), kErrGateway);
  EXPECT_EQ(testing::ErrorOf([] { GetParameter("1", 3, "FROM 参数表"); }), kErrGateway);
  // The failed call leaves an unopened gateway bound to the thread rather than none.
  ASSERT_NE(CurrentThread().gateway, nullptr);
  EXPECT_FALSE(CurrentThread().gateway->IsOpen());
  CurrentThread().gateway.reset();
}

}  // namespace
}  // namespace rovenna
