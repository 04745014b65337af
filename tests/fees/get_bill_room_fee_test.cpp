/*
 * Checks GetBillRoomFee against a bound test database, where the 房费算法 parameter selects the
 * pricing. Some algorithms read fees already stored in 消费计费明细表, while others price the bill's
 * segments up to the current or the preset time. The base fixture seeds movement and fee rows for
 * batch P1 and bill M1 and calls with empty times. The demo fixture runs a scripted visit and
 * passes the times through.
 */
#include "fees/get_bill_room_fee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::LanguageScope;
using testing::TestDatabase;

// The demo tests price room B01 under this batch and bill.
constexpr const char* kDemoBatch = "P20261214001";
constexpr const char* kDemoBill = "M20261214001";

class GetBillRoomFeeTest : public ::testing::Test {
 protected:
  // Each test gets its own database, bound before any row or parameter is written.
  void SetUp() override { db_.Bind(); }

  // GetBillRoomFee reads the code on every call, and it persists between calls, so the loops set
  // it again for each case.
  void Algorithm(const std::string& code) { db_.SetParameter("房费算法", code); }
  void Movement(const std::string& bill, const std::string& room, const std::string& charge_number,
                const std::string& first_opened) {
    // Every movement goes into batch P1, the batch Fee asks for. A first-opened flag of "1" marks
    // the room that opened the bill.
    db_.Insert("消费位置明细表", {{"批次号", "P1"},
                                  {"买单号", bill},
                                  {"房间编号", room},
                                  {"计费单号", charge_number},
                                  {"是否首次开房", first_opened}});
  }
  // Several rows may share one 计费单号, as J1 does with 30 and 20, and the algorithms differ in which
  // of them they take.
  void StoredFee(const std::string& bill, const std::string& charge_number, double fee) {
    db_.Insert("消费计费明细表",
               {{"批次号", "P1"}, {"买单号", bill}, {"计费单号", charge_number}, {"房间费应收", fee}});
  }

  // room_fee starts at -1 so an unwritten output shows, and status_ keeps the return for the test
  // to check.
  double Fee(const std::string& room, const std::string& reckoning_type = "0") {
    double room_fee = -1;
    status_ = GetBillRoomFee("P1", "M1", room, "", "", room_fee, reckoning_type);
    return room_fee;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
  int16_t status_ = 0;
};

TEST_F(GetBillRoomFeeTest, StoredAlgorithmsReadTheSegmentFeesOfTheBill) {
  // Room A01 opened the bill (J1: 30 then 20), then B02 (J2: 10); another
  // bill of the visit holds 1000.
  Movement("M1", "A01", "J1", "1");
  Movement("M1", "B02", "J2", "0");
  Movement("M2", "C03", "J3", "1");
  StoredFee("M1", "J1", 30);
  StoredFee("M1", "J1", 20);
  StoredFee("M1", "J2", 10);
  StoredFee("M2", "J3", 1000);

  struct Case {
    std::string code, room;
    double fee;
  };
  // Worked numbers: 200 sums M1's rows, 30+20+10=60. 101 answers with A01's first fee, 30, for any
  // room, and "101.0" is taken the same way. M2's 1000 never appears.
  const std::vector<Case> cases = {
      {"1", "A01", 30},  {"1", "B02", 10},    {"1", "X99", 0},    // this room's first segment fee
      {"101", "B02", 30}, {"101.0", "X99", 30},                    // the room that opened the bill
      {"200", "A01", 60}, {"211", "A01", 20}, {"108", "A01", 30}, {"212", "A01", 10},
  };
  for (const Case& c : cases) {
    Algorithm(c.code);
    EXPECT_DOUBLE_EQ(Fee(c.room), c.fee) << c.code << " " << c.room;
    EXPECT_EQ(status_, 0);
  }
}

TEST_F(GetBillRoomFeeTest, StoredAlgorithmsWithoutRowsGiveZeroWhateverTheReckoningType) {
  for (const std::string code : {"1", "101", "108", "200", "211", "212"}) {
    Algorithm(code);
    // With no stored rows the fee is 0, and an unreadable reckoning type raises nothing for these
    // codes.
    EXPECT_EQ(Fee("A01", "not a number"), 0) << code;
  }
}

TEST_F(GetBillRoomFeeTest, ComputedAlgorithmsTakeTheReckoningTypeStrictly) {
  for (const std::string code : {"0", "103", "102"}) {
    Algorithm(code);
    EXPECT_EQ(Fee("A01", "1"), 0) << code;
    // For these codes the reckoning type must read as a number: "x" raises kErrTypeMismatch, while
    // "1" with no segments gives 0.
    EXPECT_EQ(ErrorOf([&] { Fee("A01", "x"); }), kErrTypeMismatch) << code;
  }
}

class GetBillRoomFeeDemoTest : public GetBillRoomFeeTest {
 protected:
  void SetUp() override {
    GetBillRoomFeeTest::SetUp();
    // The script must succeed, or ASSERT ends the test before any pricing.
    ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0);
  }
  // Unlike Fee, this passes the current and preset times through.
  double DemoFee(const std::string& now, const std::string& preset, const std::string& reckoning_type) {
    double room_fee = -1;
    status_ = GetBillRoomFee(kDemoBatch, kDemoBill, "B01", now, preset, room_fee, reckoning_type);
    return room_fee;
  }
};

TEST_F(GetBillRoomFeeDemoTest, TheDefaultAlgorithmPricesTheBillsSegmentsUpToNow) {
  // 16:30-18:00 at 90 per hour, 18:00-20:00 at 180 per hour.
  for (const std::string code : {"0", "", "abc", "102"}) {
    Algorithm(code);
    // 1.5 hours at 90 is 135 and 2 hours at 180 is 360, and empty, unknown and 102 codes all take
    // this pricing.
    EXPECT_DOUBLE_EQ(DemoFee("2026/12/14 20:00:00", "", "0"), 135 + 360) << code;
    EXPECT_EQ(status_, 0);
  }
  // With the parameter row gone, the default pricing still gives 495.
  db_.Execute("DELETE FROM 参数表 WHERE 参数关键字 = '房费算法'");
  EXPECT_DOUBLE_EQ(DemoFee("2026/12/14 20:00:00", "", "0"), 495);
  // Reckoned up to the preset time instead: 18:00-20:20 in the evening mode.
  Algorithm("0");
  // The evening segment runs 2h20m to the preset 20:20, and 140/60×180 = 420.
  EXPECT_DOUBLE_EQ(DemoFee("2026/12/14 20:00:00", "2026/12/14 20:20:00", "1"), 135 + 420);
}

TEST_F(GetBillRoomFeeDemoTest, AlgorithmOneHundredAndThreePricesTheSegmentsByTheirOwnModes) {
  Algorithm("103");
  // Up to the preset time: the running evening segment is priced to it.
  EXPECT_DOUBLE_EQ(DemoFee("2026/12/14 20:00:00", "2026/12/14 20:00:00", "1"), 495);
  EXPECT_EQ(status_, 0);
}

TEST_F(GetBillRoomFeeDemoTest, ASegmentThatCannotBePricedIsReportedNotPassedOffAsTheFee) {
  Algorithm("0");
  // A segment without a start sorts first and stops the pricing at once.
  db_.Execute("UPDATE 消费计费明细表 SET 开始时间 = '' WHERE 模式编号 = '0202'");
  EXPECT_EQ(DemoFee("2026/12/14 20:00:00", "", "0"), 0);
  // The 0 fee comes with status -1, so the caller can tell a failure from a free stay.
  EXPECT_EQ(status_, -1);
}

}  // namespace
}  // namespace rovenna
