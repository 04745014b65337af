// What the bill's room fee, minimum and checkout rely on from the database
// gateway: first values, appended rows read by alias, numbers that read back
// as the same number, statement lists run in order, and failures that read as
// no row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/row_queries.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

class BillGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (double fee : {30.0, 20.0, 12.5}) {
      db_.Insert("消费计费明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"计费单号", "J1"}, {"房间费应收", fee}});
    }
  }

  std::string Value1(const std::string& sql, std::vector<Value> params = {}) {
    std::string value;
    EXPECT_EQ(db_.gateway()->QueryValue(Statement{sql, std::move(params)}, value), 0) << sql;
    return value;
  }

  TestDatabase db_;
};

TEST_F(BillGatewayTest, AValueIsTheFirstColumnOfTheFirstRowOrNothing) {
  EXPECT_EQ(Value1("SELECT 房间费应收, 批次号 FROM 消费计费明细表 WHERE 计费单号 = ?", {Value("J1")}), "30");
  EXPECT_EQ(Value1("SELECT 房间费应收 FROM 消费计费明细表 WHERE 计费单号 = ?", {Value("J9")}), "");
  // Aggregates read back as the same numbers; over no rows they are empty,
  // except the count.
  EXPECT_EQ(Value1("SELECT sum(房间费应收) FROM 消费计费明细表"), "62.5");
  EXPECT_EQ(Value1("SELECT avg(房间费应收) FROM 消费计费明细表 WHERE 房间费应收 > 15"), "25");
  EXPECT_EQ(Value1("SELECT max(房间费应收) FROM 消费计费明细表 WHERE 买单号 = 'M9'"), "");
  EXPECT_EQ(Value1("SELECT count(*) AS 数量 FROM 消费计费明细表 WHERE 买单号 = 'M9'"), "0");
  // A value already in the variable stays when no row comes back.
  std::string value = "kept";
  db_.gateway()->QueryValue(Statement{"SELECT 1 FROM 消费计费明细表 WHERE 0", {}}, value);
  EXPECT_EQ(value, "kept");
}

TEST_F(BillGatewayTest, RowsAreAppendedInResultOrderAndReadByAlias) {
  CollectionRef rows = Collection::New();
  rows->Add(Value("earlier"));
  CollectionRef names, types, spare;
  EXPECT_EQ(db_.gateway()->QueryRows(Statement{"SELECT 房间费应收 AS 房费 FROM 消费计费明细表 WHERE 计费单号 = ?"
                                               " ORDER BY 序号",
                                               {Value("J1")}},
                                     rows, names, types, spare),
            0);
  ASSERT_EQ(rows->Count(), 4);
  EXPECT_EQ(rows->Item(1).ToText(), "earlier");
  EXPECT_EQ(rows->Item(2).Item("房费").ToText(), "30");
  EXPECT_EQ(rows->Item(3).Item(1).ToText(), "20");
  EXPECT_EQ(rows->Item(4).Item("房费").LeadingNumber(), 12.5);
}

TEST_F(BillGatewayTest, AStatementListRunsInOrderAndAnEmptyListDoesNothing) {
  std::vector<Statement> none;
  EXPECT_EQ(db_.gateway()->ExecuteSqlList(none), 0);
  std::vector<Statement> list = {
      {"UPDATE 消费计费明细表 SET 房间费应收 = 房间费应收 * 2 WHERE 计费单号 = ?", {Value("J1")}},
      {"UPDATE 消费计费明细表 SET 房间费应收 = 房间费应收 + 1 WHERE 计费单号 = ?", {Value("J1")}},
  };
  EXPECT_EQ(db_.gateway()->ExecuteSqlList(list), 0);
  EXPECT_EQ(db_.Scalar("SELECT sum(房间费应收) FROM 消费计费明细表"), "128");
}

TEST(BillGatewayClosedTest, AGatewayThatIsNotOpenFailsTheCallInsteadOfFindingNoRow) {
  SqliteGateway closed;
  std::string value;
  EXPECT_EQ(testing::ErrorOf([&] { closed.QueryValue(Statement{"SELECT 1", {}}, value); }), kErrGateway);
  EXPECT_EQ(value, "");
  EXPECT_EQ(testing::ErrorOf([&] { QueryRowList(closed, Statement{"SELECT 1", {}}); }), kErrGateway);
  std::vector<Statement> list = {{"SELECT 1", {}}};
  EXPECT_EQ(testing::ErrorOf([&] { closed.ExecuteSqlList(list); }), kErrGateway);
}

}  // namespace
}  // namespace rovenna
