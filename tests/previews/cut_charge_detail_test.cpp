/*
 * Checks two cut previews that read a stay's stored charge segments at the cut time 现在时间 and write
 * entries into the condition. CutChargeDetail lists segments as 消费计费明细表 rows, and CutRoomBaseInfo
 * lists rooms as 房间基本信息 rows. A parameterized walk test stores segments in a given order and
 * compares each listed start~end. The other tests check captions, stored values and the failure
 * when an entry is already present.
 */
#include "previews/cut_charge_detail.h"

#include <gtest/gtest.h>

#include <ostream>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryCaptions;
using testing::EntryColumn;
using testing::EntryRows;
using testing::StayVenue;
using testing::Texts;

struct StoredSegment {
  std::string start, end;
};

struct CutCase {
  std::string name;
  std::vector<StoredSegment> stored;  // in the order they are stored
  std::string now;
  Texts expected;  // "start~end" of every listed record, in order
};

// A case prints as its name in the test log.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutWalkTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutWalkTest, ListsTheSegmentsAtTheCutInTimeOrder) {
  const CutCase& c = GetParam();
  StayVenue venue;
  int n = 0;
  // Charge numbers run C1, C2, and so on in storing order, so each stored segment stays
  // identifiable.
  for (const StoredSegment& s : c.stored) venue.Segment("A01", "C" + std::to_string(++n), "M1", s.start, s.end);
  DictionaryRef condition = Dictionary::New({{"现在时间", Value(c.now)}, {"批次号", Value("P1")}});

  EXPECT_EQ(CutChargeDetail(condition), 0);
  Texts listed;
  for (const Texts& row : EntryRows(condition, "消费计费明细表")) listed.push_back(row[7] + "~" + row[8]);
  EXPECT_EQ(listed, c.expected);
  EXPECT_TRUE(condition->Exists("买单号"));
  EXPECT_FALSE(condition->Exists("时段价格"));
}

// Walking by start, a segment running past the cut ends at the cut and stops the walk, and one
// with equal start and end before the cut keeps its times. One starting at the cut is listed as
// cut~cut, and so is the segment after it. An empty cut time lists every segment with empty times.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutWalkTest,
    ::testing::Values(
        CutCase{"CrossingSegmentEndsAtTheCutAndStopsTheWalk",
                {{"2024-05-01 18:00:00", "2024-05-01 20:00:00"}, {"2024-05-01 20:00:00", "2024-05-01 22:00:00"}},
                "2024-05-01 21:00:00",
                {"2024-05-01 18:00:00~2024-05-01 20:00:00", "2024-05-01 20:00:00~2024-05-01 21:00:00"}},
        // Stored in the opposite order: still walked by start, so the later
        // segment is never listed at the cut.
        CutCase{"StoredOutOfOrderIsWalkedByStart",
                {{"2024-05-01 20:00:00", "2024-05-01 22:00:00"}, {"2024-05-01 18:00:00", "2024-05-01 20:00:00"}},
                "2024-05-01 19:00:00",
                {"2024-05-01 18:00:00~2024-05-01 19:00:00"}},
        CutCase{"RunningSegmentBeforeTheCutIsListedAndTheWalkGoesOn",
                {{"2024-05-01 18:00:00", "2024-05-01 18:00:00"}, {"2024-05-01 19:00:00", "2024-05-01 20:00:00"}},
                "2024-05-01 21:00:00",
                {"2024-05-01 18:00:00~2024-05-01 18:00:00", "2024-05-01 19:00:00~2024-05-01 20:00:00"}},
        CutCase{"SegmentStartingExactlyAtTheCutDoesNotStopTheWalk",
                {{"2024-05-01 21:00:00", "2024-05-01 22:00:00"}, {"2024-05-01 22:00:00", "2024-05-01 23:00:00"}},
                "2024-05-01 21:00:00",
                {"2024-05-01 21:00:00~2024-05-01 21:00:00", "2024-05-01 21:00:00~2024-05-01 21:00:00"}},
        CutCase{"EmptyNowListsEverySegmentWithEmptyTimes",
                {{"2024-05-01 18:00:00", "2024-05-01 20:00:00"}, {"2024-05-01 20:00:00", "2024-05-01 22:00:00"}},
                "",
                {"~", "~"}},
        CutCase{"NoSegment", {}, "2024-05-01 21:00:00", {}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(CutChargeDetailTest, RecordsKeepEveryStoredValueAndTheStatementsCaptions) {
  StayVenue venue;
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 20:00:00", {{"人数", 4}, {"是否续房", "1"}});
  // The cut is given with slashes and no seconds and comes out as 2024-05-01 19:30:00. The row's
  // 买单号 reads B1 rather than the condition's Bx.
  DictionaryRef condition =
      Dictionary::New({{"现在时间", Value("2024/05/01 19:30")}, {"批次号", Value("P1")}, {"买单号", Value("Bx")}});
  CutChargeDetail(condition);
  EXPECT_EQ(EntryCaptions(condition, "消费计费明细表"),
            (Texts{"批次号", "买单号", "房间编号", "计费单号", "发生时间", "计费类型", "模式编号", "开始时间",
                   "结束时间", "是否整体计时", "最低消费", "房费基价", "人数", "让时时间", "位置类型",
                   "是否自动续房", "房间费应收", "是否打折", "是否补时", "是否续房", "计费分组"}));
  // 人数 and 是否续房 keep the stored 4 and 1.
  EXPECT_EQ(EntryRows(condition, "消费计费明细表"),
            (std::vector<Texts>{{"P1", "B1", "A01", "C1", "2024-05-01 18:00:00", "0", "M1", "2024-05-01 18:00:00",
                                 "2024-05-01 19:30:00", "0", "0", "0", "4", "0", "0", "0", "0", "0", "1", "1", "1"}}));
}

TEST(CutChargeDetailTest, AnEntryAlreadyPresentFails) {
  StayVenue venue;
  DictionaryRef condition = Dictionary::New({{"消费计费明细表", Value("x")}});
  EXPECT_NE(testing::ErrorOf([&] { CutChargeDetail(condition); }), 0);
}

TEST(CutRoomBaseInfoTest, TheSettledRoomKeepsOnlyTheSegmentsStartedBeforeTheCut) {
  StayVenue venue;
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 19:00:00");
  venue.Segment("A01", "C3", "M1", "2024-05-01 21:00:00", "2024-05-01 22:00:00");
  venue.Segment("A01", "C2", "M1", "2024-05-01 20:00:00", "2024-05-01 21:00:00");  // exactly at the cut
  venue.Segment("A02", "C4", "M1", "2024-05-01 22:00:00", "2024-05-01 23:00:00");
  // With the cut at 20:00, the settled room A01 keeps only C1, since C2 starts exactly at the cut
  // and C3 after it. Other rooms are listed first, with 结帐房间 set to 0.
  DictionaryRef condition = Dictionary::New(
      {{"批次号", Value("P1")}, {"房间编号", Value("A01")}, {"现在时间", Value("2024-05-01 20:00")}});
  EXPECT_EQ(CutRoomBaseInfo(condition), 0);
  EXPECT_EQ(EntryCaptions(condition, "房间基本信息"),
            (Texts{"批次号", "买单号", "房间编号", "结帐房间", "开始时间", "计费单号"}));
  EXPECT_EQ(EntryRows(condition, "房间基本信息"),
            (std::vector<Texts>{{"P1", "B1", "A02", "0", "2024-05-01 22:00:00", "C4"},
                                {"P1", "B1", "A01", "1", "2024-05-01 18:00:00", "C1"}}));

  // Without a cut time, a single row is listed, and it is not marked as settled.
  DictionaryRef no_now = Dictionary::New({{"批次号", Value("P1")}, {"房间编号", Value("A01")}});
  CutRoomBaseInfo(no_now);
  EXPECT_EQ(EntryColumn(no_now, "房间基本信息", "结帐房间"), (Texts{"0"}));
}

}  // namespace
}  // namespace rovenna
