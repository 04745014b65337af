#include "fees/sum_segment_room_fee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/slot_rows.h"
#include "fees/reckon_block_fee.h"
#include "platform/moment.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

const std::vector<std::string> kDays = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                        "FRIDAY", "SATURDAY", "SUNDAY"};

struct Segment {
  std::string mode, start, end;
};

// 2024-05-01 is a Wednesday, 2011-11-21 a Monday.
class SumSegmentRoomFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  // A slot row of `mode` for every weekday, all day long.
  void DailySlot(const std::string& mode, const std::string& price_type, double base_price, Row extra = {}) {
    for (const std::string& day : kDays) {
      Row row = {{"模式编号", mode}, {"日期", day}, {"基价类型", price_type}, {"基价", base_price}};
      row.insert(row.end(), extra.begin(), extra.end());
      db_.Insert("时段价格表", row);
    }
  }
  void Mode(const std::string& mode, const std::string& fashion, const std::string& from, const std::string& to) {
    db_.Insert("模式说明表", {{"模式编号", mode},
                              {"房间类型编号", "T"},
                              {"计算方式", fashion},
                              {"有效开始时间", from},
                              {"有效结束时间", to}});
  }
  // A: tiers at 15 per hour (the minimum of 100 is out of reach: 30 for two
  // hours) in the window 10:00 to 12:00; B: 12.5 per hour over the same
  // window; C: 10 per hour from 12:00 to 14:00.
  void TierWindows() {
    DailySlot("A", "9", 15, {{"最低消费金额", 100}, {"最低消费时间", 600}});
    DailySlot("B", "0", 12.5);
    DailySlot("C", "0", 10);
    Mode("A", "2", "10:00:00", "12:00:00");
    Mode("B", "0", "10:00:00", "12:00:00");
    Mode("C", "0", "12:00:00", "14:00:00");
  }
  // A mode priced by tiers (120 an hour, blocks of 60 minutes at 100) alone
  // in its room type, its window the whole day.
  void LoneTierMode(const std::string& mode) {
    DailySlot(mode, "9", 120, {{"最低消费金额", 100}, {"最低消费时间", 60}});
    db_.Insert("模式说明表", {{"模式编号", mode}, {"房间类型编号", "T9"}, {"计算方式", "2"}});
  }
  void Rounding(const std::string& direction, const std::string& unit) {
    db_.SetParameter("抹零方式", direction);
    db_.SetParameter("抹零位数", unit);
  }

  static CollectionRef List(const std::vector<Segment>& segments) {
    CollectionRef list = Collection::New();
    for (const Segment& s : segments) {
      list->Add(Value(MakeRecord({{"计费单号", Value("J1")},
                                  {"模式编号", Value(s.mode)},
                                  {"开始时间", Value(s.start)},
                                  {"结束时间", Value(s.end)}})));
    }
    return list;
  }

  // Prices a ready-made list; `status_` and `min_sum_` keep what the call left.
  double Price(const std::vector<Segment>& segments) {
    CollectionRef list = List(segments);
    double room_fee = 999;
    status_ = SumSegmentRoomFee("", "", "", "", room_fee, min_sum_, 0, list, 0);
    EXPECT_EQ(list->Count(), static_cast<int>(segments.size()));
    return room_fee;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
  int16_t status_ = 0;
  double min_sum_ = 0;
};

TEST(TierFeeTest, RisesByTheMinuteToEachMinimumAndStaysFlatToTheBlockEnd) {
  // 基价 120 per hour, minimum 100 per 60-minute block: 50 minutes reach it.
  const std::vector<std::pair<int64_t, double>> cases = {
      {0, 0},     {40, 80},   {49, 98},   {50, 100},  {55, 100},  {60, 100},
      {61, 102},  {90, 160},  {109, 198}, {110, 200}, {120, 200}, {121, 202},
  };
  for (const auto& [minutes, fee] : cases) EXPECT_DOUBLE_EQ(TierFee(120, 100, 60, minutes), fee) << minutes;
}

TEST(TierFeeTest, FailsWithoutAPriceOrWhenNoBlockFitsTheLength) {
  EXPECT_EQ(ErrorOf([] { TierFee(0, 100, 60, 30); }), kErrDivisionByZero) << "a tier price of 0";
  for (double block : {0.0, -60.0}) {
    EXPECT_EQ(ErrorOf([&] { TierFee(120, 100, block, 90); }), kErrOverflow) << "block " << block;
  }
  // The minutes that cost the minimum are a 16-bit count.
  EXPECT_THROW(TierFee(0.01, 10000, 60, 30), CallError);
}

TEST(BlockFeeTest, ChargesTwiceTheBasePriceForEveryStartedBlock) {
  EXPECT_DOUBLE_EQ(BlockFee(50, 30, 95), 400);  // 4 blocks
  EXPECT_DOUBLE_EQ(BlockFee(50, 30, 90), 300);  // exactly 3 blocks
  EXPECT_DOUBLE_EQ(BlockFee(50, 30, 1), 100);
  EXPECT_DOUBLE_EQ(BlockFee(50, 0, 95), 100);   // no block length: one block
}

TEST_F(SumSegmentRoomFeeTest, ADaysSlotRowIsTheDatedOneElseTheWeekdaysElseAnyRowWhenAskedFor) {
  db_.Insert("时段价格表", {{"模式编号", "F"}, {"日期", "2024-05-01"}, {"基价", 88}});
  db_.Insert("时段价格表", {{"模式编号", "F"}, {"日期", "WEDNESDAY"}, {"基价", 66}});
  db_.Insert("时段价格表", {{"模式编号", "F2"}, {"日期", "MONDAY"}, {"基价", 44}});
  struct Case {
    std::string mode, day;
    bool any_row;
    std::string price;  // "none" without a row
  };
  const std::vector<Case> cases = {
      {"F", "2024-05-01 10:00:00", false, "88"},  {"F", "2024-05-08 10:00:00", false, "66"},
      {"F2", "2024-05-01 10:00:00", false, "none"}, {"F2", "2024-05-01 10:00:00", true, "44"},
      {"X", "2024-05-01 10:00:00", true, "none"},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<const CallReads> reads = ReadsOfCall(*db_.gateway());
    const SlotRow* row = DaySlotRow(*reads, c.mode, ToMoment(c.day), c.any_row);
    EXPECT_EQ(row ? row->record.base_price : "none", c.price) << c.mode << " " << c.day << " " << c.any_row;
  }
}

TEST_F(SumSegmentRoomFeeTest, SumsTheRoundedPeriodsOfEverySegmentAndResetsTheFeeOnEntry) {
  DailySlot("M60", "0", 60);
  DailySlot("M50", "0", 50);
  Rounding("Down", "Yuan");
  // 30, then 37.5 rounded down to 37.
  EXPECT_DOUBLE_EQ(Price({{"M60", "2024-05-01 10:00:00", "2024-05-01 10:30:00"},
                          {"M50", "2024/05/01 11:00:00", "2024/05/01 11:45:00"}}),
                   67);
  EXPECT_EQ(status_, 0);
}

TEST_F(SumSegmentRoomFeeTest, AnEmptyListCostsNothingAndLeavesTheMinimumAlone) {
  min_sum_ = 100;
  EXPECT_EQ(Price({}), 0);
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(min_sum_, 100);
}

TEST_F(SumSegmentRoomFeeTest, PricesEachPieceByTheSlotTypeOfItsMode) {
  // Minute price, with an end at "24:00:00" read as the next day's midnight.
  DailySlot("M60", "0", 60);
  // Flat prices: the dated row before the weekday row, the weekday row before
  // any other row.
  db_.Insert("时段价格表", {{"模式编号", "F"}, {"日期", "2024-05-01"}, {"基价类型", "1"}, {"基价", 88}});
  db_.Insert("时段价格表", {{"模式编号", "F"}, {"日期", "WEDNESDAY"}, {"基价类型", "1"}, {"基价", 66}});
  db_.Insert("时段价格表", {{"模式编号", "F2"}, {"日期", "MONDAY"}, {"基价类型", "1"}, {"基价", 44}});
  // Blocks of 30 minutes at 2 × 50, and without a block length.
  DailySlot("BLK", "2", 50, {{"最低消费时间", 30}});
  DailySlot("BLK0", "2", 50, {{"最低消费时间", 0}});
  // Tiers, in a room type of their own whose one window leaves them one piece.
  LoneTierMode("TIER");
  Mode("M60", "0", "00:00:00", "24:00:00");

  struct Case {
    Segment segment;
    double fee;
  };
  const std::vector<Case> cases = {
      {{"M60", "2011-11-21 23:00:00", "2011-11-21 24:00:00"}, 60},
      {{"M60", "2011-11-24 10:00:00", "2011-11-24 10:24:00"}, 24},
      {{"F", "2024-05-01 10:00:00", "2024-05-01 12:00:00"}, 88},
      {{"F", "2024-05-08 10:00:00", "2024-05-08 12:00:00"}, 66},
      {{"F2", "2024-05-01 10:00:00", "2024-05-01 12:00:00"}, 44},
      {{"BLK", "2024-05-01 10:00:00", "2024-05-01 11:35:00"}, 400},
      {{"BLK", "2024-05-01 10:00:00", "2024-05-01 11:30:00"}, 300},
      {{"BLK", "2024-05-01 23:00:00", "2024-05-01 24:00:00"}, 200},
      {{"BLK0", "2024-05-01 10:00:00", "2024-05-01 11:35:00"}, 100},
      {{"TIER", "2024-05-01 10:00:00", "2024-05-01 11:30:00"}, 160},
      {{"TIER", "2024-05-01 10:00:00", "2024-05-01 12:01:00"}, 202},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Price({c.segment}), c.fee) << c.segment.mode << " " << c.segment.start;
    EXPECT_EQ(status_, 0);
  }
}

TEST_F(SumSegmentRoomFeeTest, ATierModeIsCutByTheWindowsOfItsRoomTypeAndTheCheapestAlternativeCounts) {
  TierWindows();
  DailySlot("D", "0", 1);
  Mode("D", "1", "10:00:00", "14:00:00");  // another calculation class: no piece
  // K1: A 30 or B 25; K2: C 10.
  EXPECT_DOUBLE_EQ(Price({{"A", "2024-05-01 10:00:00", "2024-05-01 13:00:00"}}), 35);
  EXPECT_EQ(status_, 0);
}

TEST_F(SumSegmentRoomFeeTest, MinuteAndFlatPiecesAddTheirModesMinimumsUnrounded) {
  DailySlot("P1", "0", 60, {{"最低消费类型", "1"}, {"最低消费金额", 50}});
  DailySlot("P0", "1", 60, {{"最低消费类型", "0"}, {"最低消费金额", 33.3}});
  DailySlot("P2", "0", 60, {{"最低消费类型", "2"}, {"最低消费金额", 50}});
  DailySlot("B2", "2", 60, {{"最低消费类型", "0"}, {"最低消费金额", 70}});
  db_.Insert("消费计费表", {{"模式编号", "P1"}, {"人数", 4}});
  min_sum_ = 100;
  Price({{"P1", "2024-05-01 10:00:00", "2024-05-01 11:00:00"},
         {"P0", "2024-05-01 11:00:00", "2024-05-01 12:00:00"},
         {"P2", "2024-05-01 12:00:00", "2024-05-01 13:00:00"},
         {"B2", "2024-05-01 13:00:00", "2024-05-01 14:00:00"}});
  EXPECT_DOUBLE_EQ(min_sum_, 100 + 200 + 33.3);
}

TEST_F(SumSegmentRoomFeeTest, AMinuteOrTierPieceWithoutItsTimesEndsTheCallWithMinusOne) {
  DailySlot("M60", "0", 60);
  LoneTierMode("TIER");
  EXPECT_EQ(Price({{"M60", "2024-05-01 10:00:00", "2024-05-01 10:30:00"}, {"M60", "", "2024-05-01 11:00:00"}}),
            30);
  EXPECT_EQ(status_, -1);
  EXPECT_EQ(Price({{"M60", "2024-05-01 10:00:00", "2024-05-01 10:30:00"}, {"TIER", "2024-05-01 11:00:00", ""}}),
            30);
  EXPECT_EQ(status_, -1);
}

TEST_F(SumSegmentRoomFeeTest, ATypeThatOnlyReadsAsACodeFailsTheCall) {
  // Another day's row decides as much as the row the piece is priced by.
  DailySlot("M60", "0", 60);
  db_.Execute("UPDATE 时段价格表 SET 基价类型 = '9.0' WHERE 日期 = 'SUNDAY'");
  EXPECT_EQ(testing::ErrorTextOf([&] { Price({{"M60", "2024-05-01 10:00:00", "2024-05-01 11:00:00"}}); }),
            "5: Invalid procedure call or argument: column \"基价类型\" = \"9.0\" in \"模式编号\" = \"M60\" is no "
            "price type (\"0\", \"1\", \"2\" or \"9\")");
}

TEST_F(SumSegmentRoomFeeTest, APieceWithoutAPriceFailsTheCall) {
  DailySlot("X3", "3", 60);
  db_.Insert("时段价格表", {{"模式编号", "NOPRICE"}, {"基价类型", "1"}, {"基价", Value()}});
  for (const std::string mode : {"X3", "NOPRICE"}) {
    EXPECT_EQ(ErrorOf([&] { Price({{mode, "2024-05-01 10:00:00", "2024-05-01 11:00:00"}}); }), kErrInvalidCall) << mode;
  }
}

TEST_F(SumSegmentRoomFeeTest, TheBillWithoutChargeSegmentsCostsNothing) {
  DailySlot("M60", "0", 60);
  // The list handed in is not read for the bill's own segments.
  CollectionRef ignored = List({{"M60", "2024-05-01 10:00:00", "2024-05-01 11:00:00"}});
  double room_fee = 5;
  double min_sum = 7;
  EXPECT_EQ(SumSegmentRoomFee("P1", "M1", "2024-05-01 12:00:00", "", room_fee, min_sum, kSegModeFromBill,
                              ignored, 0),
            0);
  EXPECT_EQ(room_fee, 0);
  EXPECT_EQ(min_sum, 7);
  EXPECT_EQ(ignored->Count(), 1);
}

// The windows that cut a tier-priced segment lie around its start only: a
// segment of a day or more fails the call instead of leaving days unpriced.
// A minute-priced segment is priced whole, however long.
TEST_F(SumSegmentRoomFeeTest, ATierSegmentOfADayOrMoreFailsTheCall) {
  TierWindows();
  DailySlot("M", "0", 60);
  EXPECT_DOUBLE_EQ(Price({{"A", "2024-05-01 10:00:00", "2024-05-02 09:59:00"}}), 45);
  for (const char* end : {"2024-05-02 10:00:00", "2024-05-06 13:00:00"}) {
    try {
      Price({{"A", "2024-05-01 10:00:00", end}});
      ADD_FAILURE() << "priced to " << end;
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrInvalidCall);
      EXPECT_EQ(e.description(), std::string("the segment fee cannot price a period of a day or more: "
                                             "2024/05/01 10:00:00 to ") +
                                     FormatMoment(std::string_view(end), kSlashMomentPattern));
    }
  }
  EXPECT_DOUBLE_EQ(Price({{"M", "2024-05-01 10:00:00", "2024-05-04 10:00:00"}}), 4320);
}

}  // namespace
}  // namespace rovenna
