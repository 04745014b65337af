#include "fees/sum_auto_mode_room_fee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

// Checkouts happen on Wednesday 2024-05-01.
constexpr const char* kNow = "2024-05-01 13:00:00";

class SumAutoModeRoomFeeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Bind();
    db_.Insert("房间类型表", {{"房间类型编号", "T"}});
    db_.Insert("房间表", {{"房间编号", "R1"}, {"房间类型编号", "T"}});
    // The package: 100 for two hours.
    Slot("PKG", "WEDNESDAY", "1", 100, {{"最低消费时间", 120}});
    // The room type's default mode, 60 per hour all day.
    db_.Insert("模式说明表", {{"模式编号", "DEF"}, {"房间类型编号", "T"}, {"是否默认使用", "1"}});
    db_.Insert("模式对应表", {{"模式编号", "DEF"}, {"房间编号", "R1"}});
    Slot("DEF", "WEDNESDAY", "0", 60);
    // By the minute, 60 per hour.
    Slot("MIN", "WEDNESDAY", "0", 60);
  }

  void Slot(const std::string& mode, const std::string& day, const std::string& price_type, double base_price,
            Row extra = {}) {
    Row row = {{"模式编号", mode}, {"日期", day}, {"基价类型", price_type}, {"基价", base_price}};
    row.insert(row.end(), extra.begin(), extra.end());
    db_.Insert("时段价格表", row);
  }
  void Segment(const std::string& mode, const std::string& start, const std::string& end) {
    db_.Insert("消费计费明细表", {{"批次号", "P1"},
                                  {"买单号", "M1"},
                                  {"房间编号", "R1"},
                                  {"模式编号", mode},
                                  {"开始时间", start},
                                  {"结束时间", end}});
  }
  void LastOperation(const std::string& operation) {
    db_.Insert("消费位置明细表", {{"批次号", "P1"},
                                  {"买单号", "M1"},
                                  {"房间编号", "R1"},
                                  {"操作类型", "开房"},
                                  {"发生时间", "2024-05-01 09:00:00"}});
    db_.Insert("消费位置明细表", {{"批次号", "P1"},
                                  {"买单号", "M1"},
                                  {"房间编号", "R1"},
                                  {"操作类型", operation},
                                  {"发生时间", "2024-05-01 10:00:00"}});
  }

  double Fee(int16_t reckoning_type = 0, const std::string& preset = "", double room_fee = 0) {
    double min_sum = 7;
    CollectionRef segments = Collection::New();
    EXPECT_EQ(SumAutoModeRoomFee("P1", "M1", kNow, preset, room_fee, reckoning_type), 0);
    EXPECT_EQ(min_sum, 7);
    return room_fee;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(SumAutoModeRoomFeeTest, ABillWithoutSegmentsAddsNothing) {
  EXPECT_EQ(Fee(0, "", 0), 0);
  EXPECT_EQ(Fee(0, "", 5), 5);
}

TEST_F(SumAutoModeRoomFeeTest, APackageRunsOnInTheDefaultModeAfterItsBlock) {
  Segment("PKG", "2024-05-01 10:00:00", "2024-05-01 12:00:00");
  EXPECT_DOUBLE_EQ(Fee(), 100);  // exactly the block: the flat price alone
  db_.Execute("UPDATE 消费计费明细表 SET 结束时间 = '2024-05-01 12:30:00'");
  EXPECT_DOUBLE_EQ(Fee(), 100 + 30);
  // Reckoned to the preset time: the block's rest runs to the later of the
  // preset time and the segment's end.
  EXPECT_DOUBLE_EQ(Fee(1, "2024-05-01 12:45:00"), 100 + 45);
  EXPECT_DOUBLE_EQ(Fee(1, "2024/05/01 12:10:00"), 100 + 30);
  EXPECT_DOUBLE_EQ(Fee(1, "2024-05-01 11:00:00"), 100);
}

TEST_F(SumAutoModeRoomFeeTest, APackageEndingWhereNoDefaultModeIsInForceFailsTheCall) {
  Segment("PKG", "2024-05-01 10:00:00", "2024-05-01 12:30:00");
  db_.Execute("UPDATE 模式说明表 SET 是否默认使用 = '0'");
  EXPECT_THROW(Fee(), CallError);
  db_.Execute("DELETE FROM 模式说明表");
  EXPECT_EQ(ErrorOf([&] { Fee(); }), kErrInvalidCall) << "priced without a default mode";
}

TEST_F(SumAutoModeRoomFeeTest, AShortStayIsChargedOneBasicUnitUnlessTheBillWasContinued) {
  Segment("MIN", "2024-05-01 10:00:00", "2024-05-01 10:20:00");
  EXPECT_DOUBLE_EQ(Fee(), 20);  // no basic time unit
  db_.SetParameter("基本时间单位", "30");
  EXPECT_DOUBLE_EQ(Fee(), 30);
  LastOperation("续单");
  EXPECT_DOUBLE_EQ(Fee(), 20);
}

// The bill's latest movement is the one whose "发生时间" reads latest, in
// whatever form each is stored.
TEST_F(SumAutoModeRoomFeeTest, TheLatestMovementIsTakenByItsMoment) {
  Segment("MIN", "2024-05-01 10:00:00", "2024-05-01 10:20:00");
  db_.SetParameter("基本时间单位", "30");
  const struct {
    const char* continued_at;  // the "续单" beside an opening at 09:00
    double fee;
  } cases[] = {
      {"2024-05-01 08:00:00", 30}, {"2024/05/01 08:00:00", 30},  // before the opening
      {"2024-05-01 10:00:00", 20}, {"2024/05/01 10:00:00", 20},  // after it
  };
  for (const auto& c : cases) {
    db_.Execute("DELETE FROM 消费位置明细表");
    db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"操作类型", "开房"},
                                  {"发生时间", "2024-05-01 09:00:00"}});
    db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"操作类型", "续单"},
                                  {"发生时间", c.continued_at}});
    EXPECT_DOUBLE_EQ(Fee(), c.fee) << c.continued_at;
  }
}

TEST_F(SumAutoModeRoomFeeTest, OnlyTheLastSegmentTakesUpTheShortfallOfTheWholeStay) {
  db_.SetParameter("基本时间单位", "30");
  Segment("MIN", "2024-05-01 10:00:00", "2024-05-01 10:05:00");
  Segment("DEF", "2024-05-01 10:05:00", "2024-05-01 10:10:00");
  EXPECT_DOUBLE_EQ(Fee(), 5 + 25);
}

// A running segment is priced up to the moment the stay is priced to: the
// preset time when reckoned to it, else the current time (13:00), never
// left at nothing.
TEST_F(SumAutoModeRoomFeeTest, AnOpenLastSegmentRunsToTheMomentTheStayIsPricedTo) {
  Segment("MIN", "2024-05-01 10:00:00", "2024-05-01 10:00:00");
  EXPECT_DOUBLE_EQ(Fee(1, "2024-05-01 11:00:00"), 60);
  EXPECT_DOUBLE_EQ(Fee(0, "2024-05-01 11:00:00"), 180);
}

// A day or more cannot be priced by the minute here: the call fails rather
// than settle the stay without it.
TEST_F(SumAutoModeRoomFeeTest, AMinutePricedDayOrLongerFailsTheCall) {
  Segment("PKG", "2024-04-30 08:00:00", "2024-04-30 09:00:00");
  Segment("MIN", "2024-05-01 00:00:00", "2024-05-02 00:00:00");
  try {
    Fee(0, "", 3);
    ADD_FAILURE() << "a day was priced";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrInvalidCall);
    EXPECT_EQ(e.description(), "the segment fee cannot price a period of a day or more: 2024-05-01 00:00:00 to "
                               "2024-05-02 00:00:00");
  }
  // An open last segment that runs to the preset time a day later fails too.
  db_.Execute("UPDATE 消费计费明细表 SET 结束时间 = 开始时间 WHERE 模式编号 = 'MIN'");
  EXPECT_EQ(ErrorOf([&] { Fee(1, "2024-05-02 00:00:00", 3); }), kErrInvalidCall);
  db_.Execute("UPDATE 消费计费明细表 SET 结束时间 = '2024-05-01 23:59:00' WHERE 模式编号 = 'MIN'");
  EXPECT_DOUBLE_EQ(Fee(0, "", 3), 3 + 100 + 1439);
}

TEST_F(SumAutoModeRoomFeeTest, TheSlotTypeIsThatOfTheCheckoutDayDatedRowsFirst) {
  // On the checkout day DAY is a package priced 77; its weekday rows price
  // by the minute.
  Slot("DAY", "2024-05-01", "1", 77, {{"最低消费时间", 600}});
  Slot("DAY", "WEDNESDAY", "0", 60);
  Segment("DAY", "2024-05-01 10:00:00", "2024-05-01 11:00:00");
  EXPECT_DOUBLE_EQ(Fee(), 77);
  db_.Execute("DELETE FROM 时段价格表 WHERE 日期 = '2024-05-01'");
  EXPECT_DOUBLE_EQ(Fee(), 60);
}

TEST_F(SumAutoModeRoomFeeTest, BlockAndTierSlotsAndModesWithoutASlotForTheDayAddNothing) {
  Slot("BLK", "WEDNESDAY", "2", 50, {{"最低消费时间", 30}});
  Slot("TIER", "WEDNESDAY", "9", 50);
  Slot("MON", "MONDAY", "0", 60);
  Segment("BLK", "2024-05-01 08:00:00", "2024-05-01 09:00:00");
  Segment("TIER", "2024-05-01 10:00:00", "2024-05-01 11:00:00");
  Segment("MON", "2024-05-01 11:00:00", "2024-05-01 12:00:00");
  EXPECT_EQ(Fee(), 0);
}

TEST_F(SumAutoModeRoomFeeTest, ASlotTypeThatIsNoPriceTypeFailsTheCall) {
  Slot("FIX", "WEDNESDAY", "3", 50);
  Segment("FIX", "2024-05-01 09:00:00", "2024-05-01 10:00:00");
  EXPECT_EQ(ErrorOf([&] { Fee(); }), kErrInvalidCall);
}

}  // namespace
}  // namespace rovenna
