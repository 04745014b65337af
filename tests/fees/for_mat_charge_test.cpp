#include "fees/for_mat_charge.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/thread_state.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::Row;
using testing::TestDatabase;
using Rows = std::vector<std::vector<std::string>>;

constexpr char kCalled[] = "2026-12-14 20:05:00";
std::string At(const std::string& time) { return "2026-12-14 " + time; }

// Room B01 holds bill M1 of visit P1. The large rooms have a day mode D
// (10:00-18:00, 30 a piece) and a night mode N (18:00-02:00, 50 a piece),
// both flat-priced so that every piece shows its own price.
class ForMatChargeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Insert("房间表", {{"房间编号", "B01"}, {"房间类型编号", "02"}, {"当前买单号", "M1"}});
    db_.Insert("房间表", {{"房间编号", "B02"}, {"房间类型编号", "02"}});
    db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "B01"}, {"操作类型", "开房"}});
    Mode("D", "10:00:00", "18:00:00", "30", "甲");
    Mode("N", "18:00:00", "02:00:00", "50", "乙");
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  void Mode(const std::string& code, const std::string& from, const std::string& to, const std::string& price,
            const std::string& discount) {
    db_.Insert("模式说明表", {{"模式编号", code},
                              {"房间类型编号", "02"},
                              {"计算方式", "0"},
                              {"有效开始时间", from},
                              {"有效结束时间", to},
                              {"打折方式", discount}});
    db_.Insert("时段价格表", {{"模式编号", code}, {"基价类型", "1"}, {"基价", price}});
  }

  void Segment(const std::string& room, const std::string& mode, const std::string& start, const std::string& end,
               const std::string& occurred, const std::string& buy = "M1") {
    db_.Insert("消费计费明细表", {{"批次号", "P1"},
                                  {"买单号", buy},
                                  {"房间编号", room},
                                  {"计费单号", "J-" + room},
                                  {"发生时间", occurred},
                                  {"计费类型", "1"},
                                  {"模式编号", mode},
                                  {"开始时间", start},
                                  {"结束时间", end},
                                  {"是否整体计时", "1"},
                                  {"最低消费", 400},
                                  {"房费基价", 90},
                                  {"人数", 6},
                                  {"让时时间", 5},
                                  {"位置类型", "2"},
                                  {"是否自动续房", "1"},
                                  {"房间费应收", 999},
                                  {"是否打折", "1"},
                                  {"计费分组", "7"},
                                  {"房费", 88}});
  }

  int16_t Rebuild(const std::string& close_time, const std::string& room = "B01") {
    return logic_.ForMatCharge(Dictionary::New({{"房间编号", Value(room)}, {"关房时间", Value(close_time)}}));
  }

  // Room, mode, start, end, fee of the bill's rows in the order they were written.
  Rows Bill(const std::string& buy = "M1") {
    return db_.Rows("SELECT 房间编号, 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 "
                    "WHERE 买单号 = ? ORDER BY 序号",
                    {Value(buy)});
  }
  Rows Everything() { return db_.Rows("SELECT * FROM 消费计费明细表 ORDER BY 序号"); }

  // ForMatCharge closing at `close` (the clock at kCalled) goes through when
  // `error` is empty, else fails with it and writes nothing; the bill is
  // `expected` after it.
  void ExpectRebuild(const std::string& close, const std::string& error, const Rows& expected) {
    const Rows before = Everything();
    FixedClock clock(kCalled);
    if (error.empty()) {
      EXPECT_EQ(Rebuild(close), 0);
    } else {
      EXPECT_EQ(testing::ErrorTextOf([&] { Rebuild(close); }), error);
      EXPECT_EQ(Everything(), before);
    }
    EXPECT_EQ(Bill(), expected);
  }

  TestDatabase db_;
  BusinessLogic logic_;
};

TEST_F(ForMatChargeTest, ReplacesTheSegmentsOfEveryRoomOfTheBillByTheirPricedPieces) {
  Segment("B02", "D", At("12:00:00"), At("14:00:00"), At("12:00:00"));
  Segment("B01", "D", At("14:00:00"), At("16:00:00"), At("14:00:00"));
  Segment("B01", "N", At("16:00:00"), At("16:00:00"), At("16:00:00"));  // still running
  Segment("B01", "X", At("10:00:00"), At("11:00:00"), At("10:00:00"));  // a mode not on record: not read
  Segment("B01", "D", At("12:00:00"), At("13:00:00"), At("12:00:00"), "M2");  // another bill
  FixedClock clock(kCalled);

  EXPECT_EQ(Rebuild("2026/12/14 20:00"), 0);

  EXPECT_EQ(Bill(), (Rows{{"B01", "X", At("10:00:00"), At("11:00:00"), "999"},
                          {"B02", "D", At("12:00:00"), At("14:00:00"), "30"},
                          {"B01", "D", At("14:00:00"), At("16:00:00"), "30"},
                          // the running segment, priced to the close time in two pieces
                          {"B01", "D", At("16:00:00"), At("18:00:00"), "30"},
                          {"B01", "N", At("18:00:00"), At("20:00:00"), "50"}}));
  EXPECT_EQ(Bill("M2").size(), 1u);
  // Every new row copies its stored row, takes the stored mode's 打折方式 and
  // the call's moment; the columns it does not set take their defaults.
  EXPECT_EQ(db_.Rows("SELECT 批次号, 买单号, 计费单号, 发生时间, 计费类型, 是否整体计时, 最低消费, 房费基价, 人数, "
                     "让时时间, 位置类型, 是否自动续房, 打折方式, 是否打折, 计费分组, 房费 FROM 消费计费明细表 "
                     "WHERE 买单号 = 'M1' AND 模式编号 <> 'X' ORDER BY 序号"),
            (Rows{{"P1", "M1", "J-B02", kCalled, "1", "1", "400", "90", "6", "5", "2", "1", "甲", "0", "1", "0"},
                  {"P1", "M1", "J-B01", kCalled, "1", "1", "400", "90", "6", "5", "2", "1", "甲", "0", "1", "0"},
                  {"P1", "M1", "J-B01", kCalled, "1", "1", "400", "90", "6", "5", "2", "1", "乙", "0", "1", "0"},
                  {"P1", "M1", "J-B01", kCalled, "1", "1", "400", "90", "6", "5", "2", "1", "乙", "0", "1", "0"}}));
  EXPECT_NE(CurrentThread().statement_builder, nullptr);
}

TEST_F(ForMatChargeTest, OnlyTheLastSegmentIsCarriedToTheCloseTime) {
  struct Case {
    std::string close;
    Rows expected;
  };
  const std::vector<Case> cases = {
      {At("17:00:00"),
       {{"B01", "D", At("10:00:00"), At("11:00:00"), "30"},
        {"B01", "D", At("11:30:00"), At("12:00:00"), "30"},
        {"B01", "D", At("12:00:00"), At("17:00:00"), "30"}}},
      // A last segment ending after the close keeps its end.
      {At("12:30:00"),
       {{"B01", "D", At("10:00:00"), At("11:00:00"), "30"},
        {"B01", "D", At("11:30:00"), At("12:00:00"), "30"},
        {"B01", "D", At("12:00:00"), At("13:00:00"), "30"}}},
      // No close time: every segment keeps its own end.
      {"",
       {{"B01", "D", At("10:00:00"), At("11:00:00"), "30"},
        {"B01", "D", At("11:30:00"), At("12:00:00"), "30"},
        {"B01", "D", At("12:00:00"), At("13:00:00"), "30"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close);
    db_.Execute("DELETE FROM 消费计费明细表");
    // Written out of order: the order of 发生时间 decides which is last.
    Segment("B01", "D", At("12:00:00"), At("13:00:00"), At("12:00:00"));
    Segment("B01", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
    Segment("B01", "D", At("11:30:00"), At("12:00:00"), At("11:30:00"));
    EXPECT_EQ(Rebuild(c.close), 0);
    EXPECT_EQ(Bill(), c.expected);
  }
}

TEST_F(ForMatChargeTest, ASegmentWithoutPiecesStaysAsItIs) {
  Segment("B01", "D", At("10:00:00"), "2026-12-15 10:00:00", At("10:00:00"));  // a whole day: no piece
  Segment("B01", "D", At("11:00:00"), At("12:00:00"), At("11:00:00"));
  EXPECT_EQ(Rebuild(At("12:00:00")), 0);
  EXPECT_EQ(Bill(), (Rows{{"B01", "D", At("10:00:00"), "2026-12-15 10:00:00", "999"},
                          {"B01", "D", At("11:00:00"), At("12:00:00"), "30"}}));

  // Nothing priced at all: nothing changes.
  db_.Execute("DELETE FROM 消费计费明细表 WHERE 开始时间 = ?", {Value(At("11:00:00"))});
  const Rows before = Everything();
  EXPECT_EQ(Rebuild(At("12:00:00")), 0);
  EXPECT_EQ(Everything(), before);
}

// A segment that the engine gives no piece for is refused, naming it, and
// nothing is written: left as it was while the other rows are rewritten, a
// running one would run on at no fee, and sort before them for every later
// close. The modes are in force from 10:00 to 02:00 only.
struct NoPieceCase {
  std::string name;
  std::vector<std::vector<std::string>> segments;  // mode, start, end
  std::string close;
  std::string priced_to;  // the period's end the refusal names
  std::string why;
};

void PrintTo(const NoPieceCase& c, std::ostream* out) { *out << c.name; }

class ForMatChargeNoPieceTest : public ForMatChargeTest, public ::testing::WithParamInterface<NoPieceCase> {};

TEST_P(ForMatChargeNoPieceTest, ASegmentThatGivesNoPieceIsRefusedWithNothingWritten) {
  const NoPieceCase& c = GetParam();
  Segment("B01", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
  for (const std::vector<std::string>& segment : c.segments) {
    Segment("B01", segment[0], segment[1], segment[2], segment[1]);
  }
  const Rows before = Bill();
  // The refused segment: the case's last, or the finished one carried on.
  const std::vector<std::string> refused =
      c.segments.empty() ? std::vector<std::string>{"D", At("10:00:00"), At("11:00:00")} : c.segments.back();
  const std::string number = c.segments.empty() ? "1" : "2";
  ExpectRebuild(c.close,
                "5: Invalid procedure call or argument: charge segment 序号 " + number +
                    " (\"房间编号\" = \"B01\", \"模式编号\" = \"" + refused[0] + "\", \"开始时间\" = \"" +
                    refused[1] + "\", \"结束时间\" = \"" + refused[2] +
                    "\") in \"批次号\" = \"P1\" cannot be priced from " + refused[1] + " to " + c.priced_to + ": " +
                    c.why + "; nothing is written",
                before);
}

const char kNoPiece[] = "the segment fee engine gives no fee piece for it";
const char kADayOrMore[] = "the segment fee engine prices less than a day";

INSTANTIATE_TEST_SUITE_P(
    Segments, ForMatChargeNoPieceTest,
    ::testing::Values(
        NoPieceCase{"RunningWhereNoModeIsInForce",
                    {{"N", "2026-12-15 03:00:00", "2026-12-15 03:00:00"}},
                    "2026-12-15 04:00:00",
                    "2026-12-15 04:00:00",
                    kNoPiece},
        NoPieceCase{"FinishedWhereNoModeIsInForce",
                    {{"N", "2026-12-15 03:00:00", "2026-12-15 04:00:00"}},
                    "2026-12-15 04:00:00",
                    "2026-12-15 04:00:00",
                    kNoPiece},
        NoPieceCase{"RunningForADay", {{"N", At("18:00:00"), At("18:00:00")}}, "2026-12-15 18:00:00",
                    "2026-12-15 18:00:00", kADayOrMore},
        NoPieceCase{"CarriedOnForADay", {}, "2026-12-15 10:00:00", "2026-12-15 10:00:00", kADayOrMore}),
    [](const ::testing::TestParamInfo<NoPieceCase>& info) { return info.param.name; });

TEST_F(ForMatChargeTest, ASegmentEndingAtTwentyFourHundredIsPricedToMidnight) {
  Segment("B01", "N", At("22:00:00"), At("24:00:00"), At("22:00:00"));
  Segment("B01", "N", "2026-12-15 00:00:00", "2026-12-15 01:00:00", "2026-12-15 00:00:00");
  EXPECT_EQ(Rebuild("2026-12-15 01:00:00"), 0);
  EXPECT_EQ(Bill(), (Rows{{"B01", "N", At("22:00:00"), "2026-12-15 00:00:00", "50"},
                          {"B01", "N", "2026-12-15 00:00:00", "2026-12-15 01:00:00", "50"}}));
}

TEST_F(ForMatChargeTest, ARoomWithoutABillWritesNothing) {
  Segment("B02", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
  const Rows before = Everything();
  EXPECT_EQ(Rebuild(At("12:00:00"), "B02"), 0);
  EXPECT_EQ(Rebuild(At("12:00:00"), "Z99"), 0);
  EXPECT_EQ(Everything(), before);
}

TEST_F(ForMatChargeTest, ARunningSegmentWithoutCloseTimeFailsTheCallWithNothingWritten) {
  Segment("B01", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
  Segment("B01", "D", At("11:00:00"), At("11:00:00"), At("11:00:00"));
  const Rows before = Everything();
  EXPECT_THROW(Rebuild(""), CallError);
  EXPECT_EQ(Everything(), before);
}

struct CloseCase {
  std::string name;
  std::string close;
  std::string error;  // "" when the call goes through
  Rows expected;      // the bill after the call
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class ForMatChargeCloseTest : public ForMatChargeTest, public ::testing::WithParamInterface<CloseCase> {};

// A finished segment from 10:00 to 11:00 and one running since 18:00. A close
// time at or before the running start is refused and nothing is written: at
// the start the segment would be stored from 18:00 to 18:00, which still reads
// as running and would be charged on up to the checkout.
TEST_P(ForMatChargeCloseTest, ARunningSegmentIsClosedOnlyAfterItsStart) {
  const CloseCase& c = GetParam();
  Segment("B01", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
  Segment("B01", "N", At("18:00:00"), At("18:00:00"), At("18:00:00"));
  ExpectRebuild(c.close, c.error, c.expected);
}

std::string NotAfterStart(const std::string& close) {
  return "13: Type mismatch: \"关房时间\" = \"" + close +
         "\" is not after the start of a running charge segment, column \"开始时间\" = \"2026-12-14 18:00:00\" in "
         "\"批次号\" = \"P1\"";
}

const Rows kStored = {{"B01", "D", At("10:00:00"), At("11:00:00"), "999"},
                      {"B01", "N", At("18:00:00"), At("18:00:00"), "999"}};

INSTANTIATE_TEST_SUITE_P(
    CloseTimes, ForMatChargeCloseTest,
    ::testing::Values(
        CloseCase{"AnHourBeforeTheStart", At("17:00:00"), NotAfterStart(At("17:00:00")), kStored},
        CloseCase{"ASecondBeforeTheStartWrittenOtherwise", "2026/12/14 17:59:59",
                  NotAfterStart("2026/12/14 17:59:59"), kStored},
        CloseCase{"TheDayBefore", "2026-12-13 20:00:00", NotAfterStart("2026-12-13 20:00:00"), kStored},
        CloseCase{"AtTheStart", At("18:00:00"), NotAfterStart(At("18:00:00")), kStored},
        CloseCase{"AtTheStartWrittenOtherwise", "2026/12/14 18:00", NotAfterStart("2026/12/14 18:00"), kStored},
        CloseCase{"ASecondAfterTheStart", At("18:00:01"), "",
                  {{"B01", "D", At("10:00:00"), At("11:00:00"), "30"},
                   {"B01", "N", At("18:00:00"), At("18:00:01"), "50"}}},
        CloseCase{"AfterTheStart", At("20:00:00"), "",
                  {{"B01", "D", At("10:00:00"), At("11:00:00"), "30"},
                   {"B01", "N", At("18:00:00"), At("20:00:00"), "50"}}},
        CloseCase{"AfterMidnightAsHour24", "2026-12-14 24:00:00", "",
                  {{"B01", "D", At("10:00:00"), At("11:00:00"), "30"},
                   {"B01", "N", At("18:00:00"), "2026-12-15 00:00:00", "50"}}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(ForMatChargeTest, AFinishedSegmentAfterTheCloseTimeKeepsItsOwnPeriod) {
  // Only a running segment is carried to the close time: a finished one that
  // starts after it is priced over its own period, as before.
  Segment("B01", "D", At("12:00:00"), At("13:00:00"), At("12:00:00"));
  EXPECT_EQ(Rebuild(At("11:00:00")), 0);
  EXPECT_EQ(Bill(), (Rows{{"B01", "D", At("12:00:00"), At("13:00:00"), "30"}}));
}

struct OccurredCase {
  std::string name;
  std::vector<std::string> occurred;  // 发生时间 of the segments 10-11, 11:30-12 and 12-13, stored in that order
  Rows expected;                      // the bill after the call
};

void PrintTo(const OccurredCase& c, std::ostream* out) { *out << c.name; }

class ForMatChargeOrderTest : public ForMatChargeTest, public ::testing::WithParamInterface<OccurredCase> {};

// The rows are priced and written again in the order they were recorded (by
// 发生时间 read as a moment, then in stored order), whatever form each
// 发生时间 is stored in; the room's latest segment is the one carried to the
// close time, in whatever order it was recorded.
TEST_P(ForMatChargeOrderTest, SegmentsAreTakenInTheOrderTheyWereRecorded) {
  const OccurredCase& c = GetParam();
  Segment("B01", "D", At("10:00:00"), At("11:00:00"), c.occurred[0]);
  Segment("B01", "D", At("11:30:00"), At("12:00:00"), c.occurred[1]);
  Segment("B01", "D", At("12:00:00"), At("13:00:00"), c.occurred[2]);
  ExpectRebuild(At("17:00:00"), "", c.expected);
}

const std::vector<std::string> k10 = {"B01", "D", At("10:00:00"), At("11:00:00"), "30"};
const std::vector<std::string> k1130 = {"B01", "D", At("11:30:00"), At("12:00:00"), "30"};
const std::vector<std::string> k12 = {"B01", "D", At("12:00:00"), At("17:00:00"), "30"};  // carried on

INSTANTIATE_TEST_SUITE_P(
    Occurred, ForMatChargeOrderTest,
    ::testing::Values(
        // One form: as the texts sort.
        OccurredCase{"OneFormInOrder", {At("10:00:00"), At("11:30:00"), At("12:00:00")}, {k10, k1130, k12}},
        OccurredCase{"OneFormOutOfOrder", {At("12:00:00"), At("10:00:00"), At("11:30:00")}, {k1130, k12, k10}},
        OccurredCase{"OneMomentInStoredOrder", {At("12:00:00"), At("12:00:00"), At("12:00:00")}, {k10, k1130, k12}},
        OccurredCase{"AnEmptyOneFirst", {At("10:00:00"), "", At("09:00:00")}, {k1130, k12, k10}},
        OccurredCase{"AnEmptyOneFirstTheLatestLast", {"", At("10:00:00"), At("11:00:00")}, {k10, k1130, k12}},
        // Other forms: by their moments, not their texts.
        OccurredCase{"SlashesBeforeDashes", {"2026/12/14 10:00:00", At("11:30:00"), At("09:00:00")}, {k12, k10, k1130}},
        OccurredCase{"ASlashedOneFirstByItsMoment", {"2026/12/14 09:00:00", At("09:30:00"), At("09:45:00")},
                     {k10, k1130, k12}},
        OccurredCase{"WithoutSecondsOrLeadingZero", {"2026-12-14 9:30", At("10:00:00"), "2026-12-14 9:45"},
                     {k10, k12, k1130}},
        OccurredCase{"WithoutSecondsOrLeadingZeroTheLatestLast", {"2026-12-14 9:30", "2026-12-14 9:45", At("09:50:00")},
                     {k10, k1130, k12}},
        OccurredCase{"OneMomentInTwoFormsInStoredOrder",
                     {At("12:00:00"), "2026/12/14 12:00:00", "2026-12-14 12:00"}, {k10, k1130, k12}}),
    [](const ::testing::TestParamInfo<OccurredCase>& info) { return info.param.name; });

// A stored segment: room, mode, start, end and 发生时间; its 序号 is its place
// in the list (from 1).
struct StoredSegment {
  std::string room, mode, start, end, occurred;
};

struct CarryCase {
  std::string name;
  std::vector<StoredSegment> stored;
  std::string close;
  std::string error;  // "" when the call goes through
  Rows expected;      // the bill after the call (stored order)
};

void PrintTo(const CarryCase& c, std::ostream* out) { *out << c.name; }

class ForMatChargeCarryTest : public ForMatChargeTest, public ::testing::WithParamInterface<CarryCase> {};

// The latest segment of a room still on the bill, where no segment of the
// room runs, is carried to the close only over time that no other segment of
// the bill holds, in its own room or where the stay went on after it;
// otherwise the call fails naming both and writes nothing. A room that is no
// longer on the bill (B02 and B03 here) is not carried; rooms of one party in
// use at the same time keep their figures.
TEST_P(ForMatChargeCarryTest, TheLastSegmentIsCarriedOnlyOverTimeNoOtherSegmentHolds) {
  const CarryCase& c = GetParam();
  for (const StoredSegment& segment : c.stored) {
    Segment(segment.room, segment.mode, segment.start, segment.end, segment.occurred);
  }
  ExpectRebuild(c.close, c.error, c.expected);
}

std::string Named(int number, const StoredSegment& s) {
  return "序号 " + std::to_string(number) + " (\"房间编号\" = \"" + s.room + "\", \"模式编号\" = \"" + s.mode +
         "\", \"开始时间\" = \"" + s.start + "\", \"结束时间\" = \"" + s.end + "\")";
}

// The refusal of carrying segment `carried` (序号) of `stored` over the time
// of segment `holder`, closing at 22:00.
std::string ChargedTwice(const std::vector<StoredSegment>& stored, int carried, int holder) {
  return "13: Type mismatch: carrying charge segment " + Named(carried, stored[carried - 1]) +
         ", the latest of its room, on to \"关房时间\" = \"" + At("22:00:00") +
         "\" would charge again the time of charge segment " + Named(holder, stored[holder - 1]) +
         " in \"批次号\" = \"P1\"";
}

Rows AsStored(const std::vector<StoredSegment>& stored) {
  Rows rows;
  for (const StoredSegment& s : stored) rows.push_back({s.room, s.mode, s.start, s.end, "999"});
  return rows;
}

// The day segment closed at 18:00 by a call whose clock read 18:00:05, and
// the evening one then written with the preview's 18:00:00.
const std::vector<StoredSegment> kChangeOfMode = {{"B01", "D", At("16:00:00"), At("18:00:00"), At("18:00:05")},
                                                  {"B01", "N", At("18:00:00"), At("18:00:00"), At("18:00:00")}};
// The stay closed at the move to B02 at 20:30 by a call at 20:30:02, the
// segment in B02 then written with 20:30:00.
const std::vector<StoredSegment> kMove = {{"B01", "D", At("16:00:00"), At("18:00:00"), At("20:30:02")},
                                          {"B01", "N", At("18:00:00"), At("20:30:00"), At("20:30:02")},
                                          {"B02", "N", At("20:30:00"), At("20:30:00"), At("20:30:00")}};
// The evening segment runs under a mode that "模式说明表" does not hold: the
// call does not price it, but it holds the room's time from 18:00.
const std::vector<StoredSegment> kModeNotOnRecord = {{"B01", "D", At("16:00:00"), At("18:00:00"), At("18:00:05")},
                                                     {"B01", "X", At("18:00:00"), At("18:00:00"), At("18:00:09")}};
// The party moved on to a room B03 that "房间表" does not hold.
const std::vector<StoredSegment> kRoomNotOnRecord = {{"B01", "N", At("18:00:00"), At("20:30:00"), At("20:30:02")},
                                                     {"B03", "N", At("20:30:00"), At("20:30:00"), At("20:30:00")}};
// A finished segment of the same room that carrying would run across.
const std::vector<StoredSegment> kSameRoomFinished = {{"B01", "N", At("19:00:00"), At("21:00:00"), At("19:00:00")},
                                                      {"B01", "D", At("16:00:00"), At("18:00:00"), At("21:00:00")}};
// The latest segment of the room stored inside an earlier one (19:00 to
// 21:00 inside 18:00 to 22:30): carrying it on runs across that one.
const std::vector<StoredSegment> kSameRoomHolds = {{"B01", "N", At("18:00:00"), At("22:30:00"), At("18:00:00")},
                                                   {"B01", "D", At("19:00:00"), At("21:00:00"), At("21:00:00")}};
// Rooms of one party in use at the same time: B02 taken as well from 19:00
// to 20:00 and recorded last; B01 runs on since 16:00.
const std::vector<StoredSegment> kSecondRoomForAnHour = {
    {"B01", "D", At("16:00:00"), At("16:00:00"), At("16:00:00")},
    {"B02", "N", At("19:00:00"), At("20:00:00"), At("20:00:00")}};
// Both rooms closed at 20:00 and the bill closed again later.
const std::vector<StoredSegment> kTwoRoomsClosedTogether = {
    {"B01", "N", At("18:00:00"), At("20:00:00"), At("20:00:05")},
    {"B02", "N", At("18:00:00"), At("20:00:00"), At("20:00:05")}};
// Two segments of one room stored overlapping (18:00 to 19:00); carrying the
// last on from 20:00 runs across neither.
const std::vector<StoredSegment> kStoredOverlap = {{"B01", "N", At("18:00:00"), At("19:00:00"), At("18:00:00")},
                                                   {"B01", "N", At("18:30:00"), At("20:00:00"), At("18:30:00")}};

INSTANTIATE_TEST_SUITE_P(
    Carrying, ForMatChargeCarryTest,
    ::testing::Values(
        // The evening segment runs: it is priced up to the close, and the day
        // segment keeps its end, whatever order the two were recorded in.
        CarryCase{"TheNextModeWrittenBeforeTheCloseOfThePrevious", kChangeOfMode, At("22:00:00"), "",
                  {{"B01", "N", At("18:00:00"), At("22:00:00"), "50"},
                   {"B01", "D", At("16:00:00"), At("18:00:00"), "30"}}},
        CarryCase{"TheNewRoomWrittenBeforeTheCloseOfTheOld", kMove, At("22:00:00"), ChargedTwice(kMove, 2, 3),
                  AsStored(kMove)},
        CarryCase{"ARunningSegmentWhoseModeIsNotOnRecord", kModeNotOnRecord, At("22:00:00"),
                  ChargedTwice(kModeNotOnRecord, 1, 2), AsStored(kModeNotOnRecord)},
        CarryCase{"TheRoomMovedToIsNotOnRecord", kRoomNotOnRecord, At("22:00:00"),
                  ChargedTwice(kRoomNotOnRecord, 1, 2), AsStored(kRoomNotOnRecord)},
        // The room's latest segment is carried on, though recorded first.
        CarryCase{"AFinishedSegmentOfTheSameRoomRecordedFirst", kSameRoomFinished, At("22:00:00"), "",
                  {{"B01", "N", At("19:00:00"), At("22:00:00"), "50"},
                   {"B01", "D", At("16:00:00"), At("18:00:00"), "30"}}},
        // Stored overlapping a later segment of its room, the latest one
        // cannot be carried on.
        CarryCase{"AFinishedSegmentOfTheSameRoomHoldsTheTime", kSameRoomHolds, At("22:00:00"),
                  ChargedTwice(kSameRoomHolds, 2, 1), AsStored(kSameRoomHolds)},
        // Written after the close, the evening segment is the last: the day
        // segment keeps its end.
        CarryCase{"TheNextModeWrittenAfterTheClose",
                  {{"B01", "D", At("16:00:00"), At("18:00:00"), At("18:00:05")},
                   {"B01", "N", At("18:00:00"), At("18:00:00"), At("18:00:09")}},
                  At("22:00:00"),
                  "",
                  {{"B01", "D", At("16:00:00"), At("18:00:00"), "30"},
                   {"B01", "N", At("18:00:00"), At("22:00:00"), "50"}}},
        // B02, left at 20:00, is not carried on though recorded last.
        CarryCase{"ASecondRoomForAnHourRecordedLast", kSecondRoomForAnHour, At("22:00:00"), "",
                  {{"B01", "D", At("16:00:00"), At("18:00:00"), "30"},
                   {"B01", "N", At("18:00:00"), At("22:00:00"), "50"},
                   {"B02", "N", At("19:00:00"), At("20:00:00"), "50"}}},
        // Of two rooms closed together, the one still on the bill is carried.
        CarryCase{"TwoRoomsClosedTogetherThenLater", kTwoRoomsClosedTogether, At("22:00:00"), "",
                  {{"B01", "N", At("18:00:00"), At("22:00:00"), "50"},
                   {"B02", "N", At("18:00:00"), At("20:00:00"), "50"}}},
        CarryCase{"AStoredOverlapThatCarryingDoesNotReach", kStoredOverlap, At("22:00:00"), "",
                  {{"B01", "N", At("18:00:00"), At("19:00:00"), "50"},
                   {"B01", "N", At("18:30:00"), At("22:00:00"), "50"}}}),
    [](const ::testing::TestParamInfo<CarryCase>& info) { return info.param.name; });

TEST_F(ForMatChargeTest, TwoRoomsRunningAtOnceAreBothClosed) {
  Segment("B01", "D", At("16:00:00"), At("16:00:00"), At("16:00:00"));
  Segment("B02", "D", At("17:00:00"), At("17:00:00"), At("17:00:00"));
  EXPECT_EQ(Rebuild(At("20:00:00")), 0);
  EXPECT_EQ(Bill(), (Rows{{"B01", "D", At("16:00:00"), At("18:00:00"), "30"},
                          {"B01", "N", At("18:00:00"), At("20:00:00"), "50"},
                          {"B02", "D", At("17:00:00"), At("18:00:00"), "30"},
                          {"B02", "N", At("18:00:00"), At("20:00:00"), "50"}}));
}

TEST_F(ForMatChargeTest, AMomentOfRecordingThatDoesNotReadFailsTheCallWithNothingWritten) {
  Segment("B01", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
  Segment("B01", "D", At("11:00:00"), At("12:00:00"), "yesterday");
  const Rows before = Everything();
  EXPECT_EQ(testing::ErrorTextOf([&] { Rebuild(At("13:00:00")); }),
            "13: Type mismatch: column \"发生时间\" = \"yesterday\" in \"批次号\" = \"P1\" is not a moment");
  EXPECT_EQ(Everything(), before);
}

TEST_F(ForMatChargeTest, AnInsertionThatFailsHalfwayLeavesEveryRowOfTheBill) {
  Segment("B02", "D", At("10:00:00"), At("11:00:00"), At("10:00:00"));
  Segment("B01", "D", At("11:00:00"), At("12:00:00"), At("11:00:00"));
  Segment("B01", "D", At("12:00:00"), At("12:00:00"), At("12:00:00"));
  // The third new row is refused.
  db_.Execute(std::string("CREATE TRIGGER refuse_third BEFORE INSERT ON 消费计费明细表 "
                          "WHEN (SELECT count(*) FROM 消费计费明细表 WHERE 发生时间 = '") +
              kCalled + "') >= 2 BEGIN SELECT RAISE(ABORT, 'x'); END");
  const Rows before = Everything();
  FixedClock clock(kCalled);
  EXPECT_EQ(Rebuild(At("13:00:00")), -1);
  EXPECT_EQ(Everything(), before);

  // Without the fault the same call goes through.
  db_.Execute("DROP TRIGGER refuse_third");
  EXPECT_EQ(Rebuild(At("13:00:00")), 0);
  EXPECT_EQ(Bill().size(), 3u);
  EXPECT_EQ(Bill().back(), (std::vector<std::string>{"B01", "D", At("12:00:00"), At("13:00:00"), "30"}));
}

}  // namespace
}  // namespace rovenna
