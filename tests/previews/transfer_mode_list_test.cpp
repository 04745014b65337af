/*
 * Tests four preview calls for a room transfer, each filling one entry of a condition dictionary
 * from rows a StayVenue stores. TransferModeList lists the modes to offer, and
 * TransferPositionDetail closes every movement at now and appends the move into the target.
 * TransferRoomTable lists one room per segment plus the target, and TransferRoomBaseInfo lists
 * segments by start, then the target room. Tests read each entry back by captions and rows and
 * check order as well as content. A condition that already holds the entry a call fills makes that
 * call fail.
 */
#include "previews/transfer_mode_list.h"

#include <gtest/gtest.h>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryCaptions;
using testing::EntryColumn;
using testing::EntryColumnSortedFrom;
using testing::EntryRows;
using testing::StayVenue;
using testing::Texts;

// Builds TransferModeList's input: the old and target mode codes of batch P1.
DictionaryRef Modes(const std::string& old_mode, const std::string& target_mode) {
  return Dictionary::New(
      {{"原模式编号", Value(old_mode)}, {"目标模式编号", Value(target_mode)}, {"批次号", Value("P1")}});
}

// Batch P1 runs M9, then M0; M0 is the old mode and M1 the target. The expected list starts with
// the batch's other mode M9, then M0 and M1, then D1 and D2, the defaults of T1 and T'2. D3, the
// default of T3, is left out, since neither named mode has room type T3.
TEST(TransferModeListTest, NamedModesFollowTheBatchsOthersAndDefaultsOfTheirRoomTypesComeLast) {
  StayVenue venue;
  venue.Mode("M0", "T1");
  venue.Mode("M1", "T'2");  // a code with a quote travels as a bound value
  venue.Mode("M9", "T1");
  venue.Mode("D1", "T1", "1");
  venue.Mode("D2", "T'2", "1");
  venue.Mode("D3", "T3", "1");
  venue.Segment("A01", "C1", "M9", "2024-05-01 18:00:00", "2024-05-01 19:00:00");
  venue.Segment("A01", "C2", "M0", "2024-05-01 19:00:00", "2024-05-01 20:00:00");

  DictionaryRef condition = Modes("M0", "M1");
  // Zero is the success code.
  EXPECT_EQ(TransferModeList(condition), 0);
  EXPECT_EQ(EntryCaptions(condition, "模式列表"), (Texts{"模式编号", "是否默认使用"}));
  EXPECT_EQ(EntryColumnSortedFrom(condition, "模式列表", "模式编号", 3), (Texts{"M9", "M0", "M1", "D1", "D2"}));
}

// D1 is stored with is-default 1.0 and comes in through the batch's segment. With it listed, D9,
// another default of T1, is not added. M0, given as both old and target, appears once.
TEST(TransferModeListTest, AnyDefaultModeEndsTheListAndEqualModesAreListedOnce) {
  StayVenue venue;
  venue.Mode("M0", "T1");
  venue.Mode("D1", "T1", "1.0");
  venue.Mode("D9", "T1", "1");
  venue.Segment("A01", "C1", "D1", "2024-05-01 18:00:00", "2024-05-01 19:00:00");
  DictionaryRef condition = Modes("M0", "M0");
  TransferModeList(condition);
  EXPECT_EQ(EntryColumn(condition, "模式列表", "模式编号"), (Texts{"D1", "M0"}));
}

// Neither X1 nor X2 exists and the batch has no segment, so even the stored default D1 is not
// offered.
TEST(TransferModeListTest, UnknownModesAndNoSegmentsGiveNoRows) {
  StayVenue venue;
  venue.Mode("D1", "T1", "1");
  DictionaryRef condition = Modes("X1", "X2");
  TransferModeList(condition);
  EXPECT_TRUE(EntryRows(condition, "模式列表").empty());
}

TEST(TransferPositionDetailTest, EveryMovementLeavesAtNowAndTheMoveIntoTheTargetFollows) {
  StayVenue venue;
  venue.db.Insert("消费位置明细表", {{"批次号", "P1"},
                                      {"买单号", "B1"},
                                      {"房间编号", "A01"},
                                      {"计费单号", "C1"},
                                      {"操作类型", "开房"},
                                      {"进房时间", "2024-05-01 18:00:00"},
                                      {"出房时间", "2024-05-01 19:00:00"},
                                      {"是否首次开房", "1"},
                                      {"进场人数", 3}});
  // Each pass gives a different 人数. 4 is taken as is, while abc and an empty text both give 进场人数 0
  // on the new row.
  for (const auto& [persons, head_count] : std::vector<std::pair<std::string, std::string>>{
           {"4", "4"}, {"abc", "0"}, {"", "0"}}) {
    // Now comes with slashes and no seconds and appears in the rows as 2024-05-01 20:30:00.
    DictionaryRef condition = Dictionary::New({{"现在时间", Value("2024/05/01 20:30")},
                                               {"人数", Value(persons)},
                                               {"批次号", Value("P1")},
                                               {"买单号", Value("B1")},
                                               {"目标房间编号", Value("A05")}});
    EXPECT_EQ(TransferPositionDetail(condition), 0);
    EXPECT_EQ(EntryCaptions(condition, "消费位置明细表"),
              (Texts{"计费单号", "进房时间", "出房时间", "操作类型", "是否首次开房", "进场人数", "房间编号"}));
    // The stored movement's 出房时间 of 19:00 is replaced by now, 20:30. The new 转入 row into A05
    // starts at now with no end, charge number 000000, 是否首次开房 0 and the stored row's columns in
    // the same order.
    EXPECT_EQ(EntryRows(condition, "消费位置明细表"),
              (std::vector<Texts>{
                  {"C1", "2024-05-01 18:00:00", "2024-05-01 20:30:00", "开房", "1", "3", "A01"},
                  {"000000", "2024-05-01 20:30:00", "", "转入", "0", head_count, "A05"}}));
    EXPECT_TRUE(condition->Exists("最后开始时间"));
  }
}

// Two segments in A01 give two identical rows. The target A05 is stored with status 1 but listed
// with status 3.
TEST(TransferRoomTableTest, OneRowPerSegmentThenTheTargetRoomWithStatusThree) {
  StayVenue venue;
  venue.db.Insert("房间类型表", {{"房间类型编号", "T1"}, {"房间类型名称", "小包"}});
  venue.Room("A01", "T1", "2");
  venue.Room("A05", "T1", "1");
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 19:00:00");
  venue.Segment("A01", "C1", "M1", "2024-05-01 19:00:00", "2024-05-01 20:00:00");
  DictionaryRef condition = Dictionary::New({{"目标房间编号", Value("A05")}, {"批次号", Value("P1")}});
  EXPECT_EQ(TransferRoomTable(condition), 0);
  EXPECT_EQ(EntryRows(condition, "房间表"), (std::vector<Texts>{{"A01", "房A01", "T1", "2", "小包"},
                                                               {"A01", "房A01", "T1", "2", "小包"},
                                                               {"A05", "房A05", "T1", "3", "小包"}}));
  EXPECT_TRUE(condition->Exists("原房间编号"));

  DictionaryRef unknown = Dictionary::New({{"目标房间编号", Value("Z9")}, {"批次号", Value("P1")}});
  TransferRoomTable(unknown);
  // An unknown target Z9 adds no row, leaving only the two segment rows.
  EXPECT_EQ(EntryRows(unknown, "房间表").size(), 2u);
}

// At now 21:00 the rows follow start time, and C1's two segments give a single row. A03,
// 20:00-23:00, crosses now and is the stored row with 结帐房间 1. The target row copies its end,
// 23:00, starts at now, and takes the input bill B7, while the stored rows show B1.
TEST(TransferRoomBaseInfoTest, MovementsByStartEachCrossingOneFollowedByTheTargetRoom) {
  StayVenue venue;
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 19:00:00");
  venue.Segment("A01", "C1", "M1", "2024-05-01 19:00:00", "2024-05-01 22:00:00");
  venue.Segment("A02", "C0", "M1", "2024-05-01 17:00:00", "2024-05-01 17:00:00");  // still running
  venue.Segment("A03", "C2", "M1", "2024-05-01 20:00:00", "2024-05-01 23:00:00");
  DictionaryRef condition = Dictionary::New({{"现在时间", Value("2024-05-01 21:00:00")},
                                             {"目标房间编号", Value("A05")},
                                             {"批次号", Value("P1")},
                                             {"买单号", Value("B7")}});
  EXPECT_EQ(TransferRoomBaseInfo(condition), 0);
  EXPECT_EQ(EntryCaptions(condition, "房间基本信息"),
            (Texts{"批次号", "买单号", "房间编号", "结帐房间", "开始时间", "结束时间", "计费单号"}));
  // C1's earliest end (19:00) lies before now: no target row after it.
  EXPECT_EQ(EntryRows(condition, "房间基本信息"),
            (std::vector<Texts>{
                {"P1", "B1", "A02", "0", "2024-05-01 17:00:00", "2024-05-01 17:00:00", "C0"},
                {"P1", "B1", "A01", "0", "2024-05-01 18:00:00", "2024-05-01 19:00:00", "C1"},
                {"P1", "B1", "A03", "1", "2024-05-01 20:00:00", "2024-05-01 23:00:00", "C2"},
                {"P1", "B7", "A05", "1", "2024-05-01 21:00:00", "2024-05-01 23:00:00", "000000"}}));
}

// The condition already holds 房间基本信息, so the call raises an error, which ErrorOf reports as a
// nonzero code.
TEST(TransferRoomBaseInfoTest, APresentEntryFails) {
  StayVenue venue;
  DictionaryRef condition = Dictionary::New({{"房间基本信息", Value("x")}});
  EXPECT_NE(testing::ErrorOf([&] { TransferRoomBaseInfo(condition); }), 0);
}

}  // namespace
}  // namespace rovenna
