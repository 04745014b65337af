/*
 * Tests four providers that read the condition's 消费模式 plan: PlanModeList, PlanPositionDetail,
 * PlanRoomTable and PlanRoomBaseInfo, each appending one entry. PlannedSegment and WithPlan build
 * the plan, and ThreeSegments is a shared plan over rooms A01 and A02 whose middle segment has an
 * empty charge number. Each test fills its own StayVenue database with the modes and rooms that
 * the provider looks up.
 */
#include "previews/plan_mode_list.h"

#include <gtest/gtest.h>

#include "stay_venue.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

using testing::EntryCaptions;
using testing::EntryColumn;
using testing::EntryRows;
using testing::StayVenue;
using testing::Texts;

DictionaryRef PlannedSegment(const std::string& room, const std::string& charge_no, const std::string& mode,
                             const std::string& start, const std::string& end) {
  return Dictionary::New({{"房间编号", Value(room)},
                          {"计费单号", Value(charge_no)},
                          {"批次号", Value("P1")},
                          {"买单号", Value("B1")},
                          {"模式编号", Value(mode)},
                          {"开始时间", Value(start)},
                          {"结束时间", Value(end)}});
}

DictionaryRef WithPlan(std::vector<DictionaryRef> segments, const std::string& persons = "") {
  CollectionRef plan = Collection::New();
  for (DictionaryRef& segment : segments) plan->Add(Value(segment));
  return Dictionary::New({{"消费模式", Value(plan)}, {"人数", Value(persons)}});
}

// Persons are given as "4人"; the position rows show "4".
DictionaryRef ThreeSegments() {
  return WithPlan({PlannedSegment("A01", "C1", "M1", "2024-05-01 18:00", "2024-05-01 19:00"),
                   PlannedSegment("A02", "", "M2", "2024-05-01 19:00", "2024-05-01 20:00"),
                   PlannedSegment("A01", "C3", "M1", "2024-05-01 20:00", "2024-05-01 21:00")},
                  "4人");
}

TEST(PlanModeListTest, EverySegmentsModeThenTheDefaultsOfTheLastSegmentsRoomTypes) {
  StayVenue venue;
  venue.Mode("M1", "T1");
  venue.Mode("M2", "T2");
  venue.Mode("D1", "T1", "1");
  venue.Mode("D2", "T2", "1");
  DictionaryRef two = WithPlan({PlannedSegment("A01", "C1", "M1", "2024-05-01 18:00", "2024-05-01 19:00"),
                                PlannedSegment("A01", "C1", "M2", "2024-05-01 19:00", "2024-05-01 20:00")});
  EXPECT_EQ(PlanModeList(two), 0);
  // The segments' modes M1 and M2 come first, then D2, the default of T2, which is the room type
  // of the last segment's mode.
  EXPECT_EQ(EntryColumn(two, "模式列表", "模式编号"), (Texts{"M1", "M2", "D2"}));
  EXPECT_EQ(EntryCaptions(two, "模式列表"), (Texts{"模式编号", "是否默认使用"}));

  DictionaryRef with_default = WithPlan({PlannedSegment("A01", "C1", "D1", "2024-05-01 18:00", "2024-05-01 19:00"),
                                         PlannedSegment("A01", "C1", "M2", "2024-05-01 19:00", "2024-05-01 20:00"),
                                         PlannedSegment("A01", "C1", "D1", "2024-05-01 20:00", "2024-05-01 21:00")});
  PlanModeList(with_default);
  // Repeated segment modes are kept, but D1, already listed, is not appended again as T1's
  // default.
  EXPECT_EQ(EntryColumn(with_default, "模式列表", "模式编号"), (Texts{"D1", "M2", "D1"}));
}

TEST(PlanModeListTest, AnEmptyPlanGivesEachEntryWithoutRowsOrCaptions) {
  StayVenue venue;
  venue.Mode("D1", "", "1");
  // The default mode D1 has an empty room type, and even so PlanModeList adds no row for an empty
  // plan.
  for (auto provider : {PlanModeList, PlanPositionDetail, PlanRoomTable, PlanRoomBaseInfo}) {
    DictionaryRef condition = WithPlan({});
    EXPECT_EQ(provider(condition), 0);
    ASSERT_EQ(condition->Count(), 3);
    const std::string key = condition->Keys()[2];
    EXPECT_TRUE(EntryRows(condition, key).empty()) << key;
    EXPECT_TRUE(EntryCaptions(condition, key).empty()) << key;
  }
}

TEST(PlanPositionDetailTest, EverySegmentIsAFirstOpeningWithItsOwnIdentifiers) {
  StayVenue venue;
  DictionaryRef condition = ThreeSegments();
  EXPECT_EQ(PlanPositionDetail(condition), 0);
  EXPECT_EQ(EntryCaptions(condition, "消费位置明细表"),
            (Texts{"房间编号", "计费单号", "进房时间", "出房时间", "操作类型", "是否首次开房", "进场人数"}));
  // Every segment is an opening (操作类型 开房, 是否首次开房 1) with seconds appended to its times; the empty
  // charge number is kept as is.
  EXPECT_EQ(EntryRows(condition, "消费位置明细表")[1],
            (Texts{"A02", "", "2024-05-01 19:00:00", "2024-05-01 20:00:00", "开房", "1", "4"}));
  EXPECT_EQ(EntryRows(condition, "消费位置明细表").size(), 3u);
}

TEST(PlanRoomTableTest, TheRoomOfEverySegmentWithStatusThree) {
  StayVenue venue;
  venue.db.Insert("房间类型表", {{"房间类型编号", "T1"}, {"房间类型名称", "小包"}});
  venue.Room("A01", "T1", "2");
  DictionaryRef condition = ThreeSegments();
  PlanRoomTable(condition);
  // Only A01 is in 房间表, so there are rows for segments 1 and 3 but none for A02; both show status
  // 3, not the stored 2.
  EXPECT_EQ(EntryRows(condition, "房间表"), (std::vector<Texts>{{"A01", "房A01", "T1", "3", "小包"},
                                                               {"A01", "房A01", "T1", "3", "小包"}}));
}

TEST(PlanRoomBaseInfoTest, OnlyTheLastSegmentIsSettled) {
  StayVenue venue;
  DictionaryRef condition = ThreeSegments();
  EXPECT_EQ(PlanRoomBaseInfo(condition), 0);
  // Each row keeps its own room, start and charge number, but only the last has the settled flag
  // "1".
  EXPECT_EQ(EntryRows(condition, "房间基本信息"),
            (std::vector<Texts>{{"P1", "B1", "A01", "0", "2024-05-01 18:00:00", "C1"},
                                {"P1", "B1", "A02", "0", "2024-05-01 19:00:00", ""},
                                {"P1", "B1", "A01", "1", "2024-05-01 20:00:00", "C3"}}));
}

TEST(PlanModeListTest, ASegmentWithoutAKeyTheProviderReadsFails) {
  StayVenue venue;
  DictionaryRef segment = PlannedSegment("A01", "C1", "M1", "2024-05-01 18:00", "2024-05-01 19:00");
  segment->Remove("房间编号");
  for (auto provider : {PlanPositionDetail, PlanRoomTable, PlanRoomBaseInfo}) {
    DictionaryRef condition = WithPlan({segment});
    // Without 房间编号 each of these three providers fails with kErrInvalidCall, and the shared
    // segment is left as it was.
    EXPECT_EQ(testing::ErrorOf([&] { provider(condition); }), kErrInvalidCall);
    EXPECT_FALSE(segment->Exists("房间编号"));
  }
  DictionaryRef no_plan = Dictionary::New();
  // A condition without 消费模式 makes PlanModeList fail with kErrTypeMismatch instead.
  EXPECT_EQ(testing::ErrorOf([&] { PlanModeList(no_plan); }), kErrTypeMismatch);
}

}  // namespace
}  // namespace rovenna
