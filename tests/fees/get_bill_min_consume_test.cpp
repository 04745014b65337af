#include "fees/get_bill_min_consume.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "support/dialect_gateway.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

class GetBillMinConsumeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  void Algorithm(const std::string& code) { db_.SetParameter("最低消费算法", code); }
  void Movement(const std::string& bill, const std::string& room, double minimum, Row extra = {}) {
    Row row = {{"批次号", "P1"}, {"买单号", bill}, {"房间编号", room}, {"当前最低消费", minimum}};
    row.insert(row.end(), extra.begin(), extra.end());
    db_.Insert("消费位置明细表", row);
  }

  // The minimum of bill M1 for `room`; checks the returned value and that
  // the reckoning type comes back unchanged.
  double Minimum(const std::string& room) {
    double min_consume = -1;
    int16_t reckoning_type = 0;
    EXPECT_EQ(GetBillMinConsume("P1", "M1", room, "", "", min_consume, reckoning_type), 0);
    EXPECT_EQ(reckoning_type, 0);
    return min_consume;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(GetBillMinConsumeTest, ThisRoomsMinimumIsTheDefault) {
  Movement("M1", "A01", 300);
  Movement("M1", "B02", 200);
  Movement("M2", "B02", 900);
  for (const std::string code : {"100", "0", "", "abc", "102", "100.0"}) {
    Algorithm(code);
    EXPECT_EQ(Minimum("B02"), 200) << code;
    EXPECT_EQ(Minimum("X99"), 0) << code;
  }
  db_.Execute("DELETE FROM 参数表");
  EXPECT_EQ(Minimum("A01"), 300);
}

TEST_F(GetBillMinConsumeTest, AggregatesOverTheBillsMovements) {
  Movement("M1", "A01", 300);
  Movement("M1", "B02", 200);
  Movement("M1", "C03", 100);
  Movement("M2", "A01", 900);
  const std::vector<std::pair<std::string, double>> cases = {{"108", 300}, {"125", 600}, {"126", 200}, {"130", 100}};
  for (const auto& [code, minimum] : cases) {
    Algorithm(code);
    EXPECT_DOUBLE_EQ(Minimum("A01"), minimum) << code;
  }
  db_.Execute("DELETE FROM 消费位置明细表");
  for (const auto& [code, minimum] : cases) {
    Algorithm(code);
    EXPECT_EQ(Minimum("A01"), 0) << code;
  }
}

TEST_F(GetBillMinConsumeTest, TheRoomThatOpenedTheBillWhateverTheRoomCode) {
  // Opened in A01 and moved to B02; a first row of a move into a room does
  // not count.
  Movement("M1", "C03", 999, {{"操作类型", "转入"}, {"是否首次开房", "1"}, {"进场人数", 9}});
  Movement("M1", "A01", 50, {{"操作类型", "转出"}, {"是否首次开房", "1"}, {"进场人数", 6}});
  Movement("M1", "B02", 80, {{"操作类型", "转入"}, {"是否首次开房", "0"}, {"进场人数", 6}});
  Algorithm("101");
  EXPECT_EQ(Minimum("A01"), 50);
  EXPECT_EQ(Minimum("B02"), 50);
  // Per guest at entry.
  Algorithm("209");
  EXPECT_EQ(Minimum("B02"), 300);
  db_.Execute("DELETE FROM 消费位置明细表 WHERE 房间编号 = 'A01'");
  EXPECT_EQ(Minimum("B02"), 0);
  Algorithm("101");
  EXPECT_EQ(Minimum("B02"), 0);
}

TEST_F(GetBillMinConsumeTest, TheMovementUsedLongestCountsAnOccupiedRoomUpToTheComponentsClock) {
  // Left A01 after 90 minutes; in B02 since 11:30.
  Movement("M1", "A01", 300, {{"进房时间", "2024-05-01 10:00:00"}, {"出房时间", "2024-05-01 11:30:00"}});
  Movement("M1", "B02", 500, {{"进房时间", "2024-05-01 11:30:00"}, {"出房时间", ""}});
  Movement("M2", "C03", 900, {{"进房时间", "2024-05-01 08:00:00"}, {"出房时间", "2024-05-01 13:00:00"}});
  Algorithm("139");
  {
    FixedClock clock("2024-05-01 13:30:00");  // B02 for 120 minutes
    EXPECT_EQ(Minimum("A01"), 500);
  }
  {
    FixedClock clock("2024-05-01 12:30:00");  // B02 for 60 minutes
    EXPECT_EQ(Minimum("A01"), 300);
  }
}

// Each 进房时间 and 出房时间 is read as every stored moment is: "…24:00:00" is
// the end of its day; a text that is no moment fails the call naming it
// rather than leaving its movement out.
TEST_F(GetBillMinConsumeTest, TheMovementUsedLongestReadsItsMomentsAsStoredMomentsAreRead) {
  Movement("M1", "A01", 300, {{"进房时间", "2024-05-01 22:00:00"}, {"出房时间", "2024-05-01 24:00:00"}});
  Movement("M1", "B02", 500, {{"进房时间", "2024-05-01 21:00:00"}, {"出房时间", "2024-05-01 22:00:00"}});
  Algorithm("139");
  FixedClock clock("2024-05-02 01:00:00");
  EXPECT_EQ(Minimum("A01"), 300);  // 120 minutes against 60

  db_.Execute("UPDATE 消费位置明细表 SET 出房时间 = '2024-05-01 25:00:00' WHERE 房间编号 = 'B02'");
  EXPECT_EQ(testing::ErrorTextOf([&] { Minimum("A01"); }),
            "13: Type mismatch: column \"出房时间\" = \"2024-05-01 25:00:00\" in \"批次号\" = \"P1\" is not a "
            "moment");
}

// The component counts the minutes: whatever dialect the gateway speaks, a
// host's own that says no minute count or clock included, no statement it
// is sent counts minutes or reads the database's clock.
TEST_F(GetBillMinConsumeTest, TheMovementUsedLongestSendsNoMinuteCountInAnyDialect) {
  Movement("M1", "A01", 300, {{"进房时间", "2024-05-01 10:00:00"}, {"出房时间", "2024-05-01 11:30:00"}});
  Movement("M1", "B02", 500, {{"进房时间", "2024-05-01 11:30:00"}, {"出房时间", ""}});
  Algorithm("139");
  FixedClock clock("2024-05-01 13:30:00");  // B02 for 120 minutes
  for (const auto& [name, dialect] : testing::EveryDialect()) {
    const auto gateway = std::make_shared<testing::DialectGateway>(db_.gateway(), *dialect);
    CurrentThread().gateway = gateway;
    EXPECT_EQ(Minimum("A01"), 500) << name;
    EXPECT_FALSE(gateway->texts.empty()) << name;
    EXPECT_FALSE(gateway->SentAMinuteCountOrClock()) << name << ":\n" << gateway->Sent();
  }
}

TEST_F(GetBillMinConsumeTest, ComputedFromSegmentsNeedsTheBillsRows) {
  Movement("M1", "A01", 300);
  Algorithm("387");
  EXPECT_EQ(Minimum("A01"), 0);
}

TEST_F(GetBillMinConsumeTest, TheDemoBillsMinimumComesFromItsSegments) {
  ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0);
  // 387 is the demo venue's algorithm: the afternoon and the evening period
  // each have a minimum of 400.
  double min_consume = -1;
  int16_t reckoning_type = 0;
  EXPECT_EQ(GetBillMinConsume("P20261214001", "M20261214001", "B01", "2026/12/14 20:00:00", "", min_consume,
                              reckoning_type),
            0);
  EXPECT_DOUBLE_EQ(min_consume, 800);
  // The stored minimum of the room, by algorithm 100.
  Algorithm("100");
  EXPECT_EQ(GetBillMinConsume("P20261214001", "M20261214001", "B01", "", "", min_consume, reckoning_type), 0);
  EXPECT_DOUBLE_EQ(min_consume, 400);
}

}  // namespace
}  // namespace rovenna
