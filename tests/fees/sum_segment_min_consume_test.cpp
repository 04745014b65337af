/*
 * Tests how SumSegmentMinConsume adds the minimum spend of each charge segment onto a running sum.
 * The fixture's Mode writes a timed mode and a Wednesday slot row carrying the minimum. Sum builds
 * segment records for bill J1 and calls the function for batch P1 and bill M1. It checks that the
 * call returns 0, resets the room fee, keeps the list's size, and then hands back the resulting
 * sum.
 */
#include "fees/sum_segment_min_consume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fees/sum_segment_room_fee.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::TestDatabase;

struct MinSegment {
  std::string mode, start, end;
};

// 2024-05-01 is a Wednesday.
class SumSegmentMinConsumeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  // A timed mode (计算方式 "0") of `room_type`, valid daily from `from` to
  // `to`, whose slot rows carry the minimum.
  void Mode(const std::string& mode, const std::string& room_type, const std::string& from, const std::string& to,
            const std::string& minimum_type, double minimum) {
    db_.Insert("模式说明表", {{"模式编号", mode},
                              {"房间类型编号", room_type},
                              {"计算方式", "0"},
                              {"有效开始时间", from},
                              {"有效结束时间", to}});
    // Only a WEDNESDAY slot row is written, so every segment here is dated on a Wednesday.
    db_.Insert("时段价格表", {{"模式编号", mode},
                              {"日期", "WEDNESDAY"},
                              {"最低消费类型", minimum_type},
                              {"最低消费金额", minimum}});
  }

  double Sum(const std::vector<MinSegment>& segments, double min_sum = 0) {
    CollectionRef list = Collection::New();
    for (const MinSegment& s : segments) {
      list->Add(Value(MakeRecord({{"计费单号", Value("J1")},
                                  {"模式编号", Value(s.mode)},
                                  {"开始时间", Value(s.start)},
                                  {"结束时间", Value(s.end)}})));
    }
    // Starting at 999 lets the check below show that the call resets the fee rather than leaving
    // it.
    double room_fee = 999;
    EXPECT_EQ(SumSegmentMinConsume("P1", "M1", "", "", room_fee, min_sum, 0, list, 0), 0);
    EXPECT_EQ(room_fee, 0);
    EXPECT_EQ(list->Count(), static_cast<int>(segments.size()));
    return min_sum;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(SumSegmentMinConsumeTest, NoSegmentsLeaveTheSumAsItWas) {
  EXPECT_EQ(Sum({}, 100), 100);
  double room_fee = 5;
  double min_sum = 100;
  CollectionRef unused = Collection::New();
  // Even with no segments to read, the fee is reset to 0 while the minimum stays at 100.
  EXPECT_EQ(SumSegmentMinConsume("P1", "M1", "2024-05-01 12:00:00", "", room_fee, min_sum, kSegModeFromBill,
                                 unused, 0),
            0);
  EXPECT_EQ(room_fee, 0);
  EXPECT_EQ(min_sum, 100);
}

TEST_F(SumSegmentMinConsumeTest, TheLargestAlternativeOfAPeriodCounts) {
  Mode("H", "T1", "10:00:00", "14:00:00", "0", 300);
  Mode("L", "T1", "10:00:00", "14:00:00", "0", 200);
  // The segment is in mode L (200), but H shares room type T1 and the same window, so its larger
  // 300 counts.
  EXPECT_EQ(Sum({{"L", "2024-05-01 10:00:00", "2024-05-01 12:00:00"}}), 300);
}

TEST_F(SumSegmentMinConsumeTest, EveryPeriodIsRoundedAndAddedToTheSumOnEntry) {
  Mode("A", "T2", "10:00:00", "12:00:00", "0", 200);
  Mode("B", "T2", "12:00:00", "14:00:00", "0", 50);
  // A adds 200 and B's hour inside its window adds 50, on top of the starting 100: 350. B's
  // slash-written moments read like the dashed ones.
  EXPECT_EQ(Sum({{"A", "2024-05-01 10:00:00", "2024-05-01 12:00:00"},
                 {"B", "2024/05/01 12:00:00", "2024/05/01 13:00:00"}},
                100),
            350);

  Mode("C", "T3", "10:00:00", "12:00:00", "0", 33.7);
  Mode("D", "T3", "12:00:00", "14:00:00", "0", 40.9);
  db_.SetParameter("抹零方式", "Down");
  db_.SetParameter("抹零位数", "Yuan");
  // The 11:00 to 13:00 segment crosses both windows, so C and D both count, each rounded down to
  // whole yuan: 33.7 to 33 and 40.9 to 40.
  EXPECT_EQ(Sum({{"C", "2024-05-01 11:00:00", "2024-05-01 13:00:00"}}), 33 + 40);
}

TEST_F(SumSegmentMinConsumeTest, APerHeadMinimumCountsTheBillsGuestsOfThatMode) {
  Mode("Q", "T4", "10:00:00", "14:00:00", "1", 80);
  Mode("N", "T5", "10:00:00", "14:00:00", "2", 80);
  Mode("E", "T6", "10:00:00", "14:00:00", "", 80);
  db_.Insert("消费计费明细表", {{"批次号", "P1"}, {"买单号", "M2"}, {"模式编号", "Q"}, {"人数", 9}});
  db_.Insert("消费计费明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"模式编号", "Q"}, {"人数", 5}});
  // Type "1" multiplies by the guests of mode Q on bill M1 only: 80 × 5 = 400, and M2's 9 guests
  // are ignored.
  EXPECT_EQ(Sum({{"Q", "2024-05-01 10:00:00", "2024-05-01 12:00:00"}}), 400);
  // Types "2" and empty add nothing, leaving the starting 7.
  EXPECT_EQ(Sum({{"N", "2024-05-01 10:00:00", "2024-05-01 12:00:00"}}, 7), 7);
  EXPECT_EQ(Sum({{"E", "2024-05-01 10:00:00", "2024-05-01 12:00:00"}}, 7), 7);
}

}  // namespace
}  // namespace rovenna
