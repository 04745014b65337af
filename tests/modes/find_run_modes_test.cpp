/*
 * Tests FindRunModes, which appends to a collection one record per run mode in force at a given
 * moment. The tests cover the record's keys and prices, where a slot's start and end fall around
 * midnight, which slot row is chosen, when the search stops, filtering by room type, and the error
 * on a price that is no number. Several tests also ask the host's GetRunModeOn on the same rows
 * and pin down where its answer differs. Each test starts with the test database bound and the
 * host logic pointed at the same local connection.
 */
#include "modes/find_run_modes.h"

#include <gtest/gtest.h>

#include "modes/mode_venue.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

using testing::Column;
using testing::ModeVenue;
using testing::Texts;

// The fee engines' search, side by side with the host's GetRunModeOn where
// the two differ.
class FindRunModesTest : public ::testing::Test, protected ModeVenue {
 protected:
  FindRunModesTest() {
    // Bind first so the engines' calls read the test database; the host logic then gets the same
    // connection, so both sides see the same rows.
    db.Bind();
    logic_.SetLocalConnect(db.LocalConnect());
  }

  CollectionRef Find(const std::string& now, const std::string& mode = "", const std::string& room_type = "",
                     int16_t expected = 0) {
    CollectionRef info = Collection::New();
    // Only the moment, mode and room type are passed; the other two strings stay empty. The return
    // code must equal expected, which is 0 by default and -1 where the search stops early. The
    // moment is printed on a mismatch.
    EXPECT_EQ(FindRunModes(now, info, "", mode, "", room_type), expected) << now;
    return info;
  }

  CollectionRef AskHost(const std::string& now) {
    CollectionRef info = Collection::New();
    logic_.GetRunModeOn(now, info);
    // Rebinds the test database after the host call, so a later Find in the same test runs on the
    // test binding again.
    db.Bind();
    return info;
  }

  BusinessLogic logic_;
};

TEST_F(FindRunModesTest, BuildsTheShortRecordWithStoredPrices) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00", "1");
  // 2024-05-01 is a Wednesday, so this weekday row applies; its 100 and 0.8 come out as a slot
  // price of 80.
  Slot("M1", "WEDNESDAY", "10:00:00", "18:00:00", 100, 0.8, {{"会员折扣", 0.7}, {"最低消费时间", 30}});
  const CollectionRef info = Find("2024-05-01 12:00:00");
  ASSERT_EQ(info->Count(), 1);
  const CollectionRef record = info->Item(1).AsCollection();
  ASSERT_EQ(record->Count(), 26);
  EXPECT_EQ(record->KeyAt(26), "是否条件");
  EXPECT_FALSE(record->HasKey("日期类型"));
  EXPECT_DOUBLE_EQ(record->Item("时段价格").ToDouble(), 80);
  // The stored zero is reported as zero and is not recomputed from the base price.
  EXPECT_DOUBLE_EQ(record->Item("折后基价").ToDouble(), 0);  // stored 0 stays 0
  EXPECT_DOUBLE_EQ(record->Item("会员折后基价").ToDouble(), 0);
  EXPECT_DOUBLE_EQ(record->Item("最低消费时间").ToDouble(), 30);
  EXPECT_DOUBLE_EQ(record->Item("是否默认使用").ToDouble(), 1);
  EXPECT_EQ(record->Item("开始时间").ToText(), "2024-05-01 10:00:00");
  EXPECT_EQ(record->Item("结束时间").ToText(), "2024-05-01 18:00:00");
}

TEST_F(FindRunModesTest, PlacesWeekdaySlotsAroundTheMoment) {
  struct Case {
    const char* valid_from;
    const char* valid_to;
    const char* slot_start;
    const char* slot_end;
    const char* now;
    const char* start;  // "" when no record is expected
    const char* end;
  };
  // The cases in order: the end is exclusive, so 18:00 gives nothing; a slot past midnight seen at
  // 01:00 started the day before; the same slot seen at 23:00 ends the next day; an end of
  // 24:00:00 is kept as written.
  const Case cases[] = {
      {"10:00:00", "18:00:00", "10:00:00", "18:00:00", "2024-05-01 12:00:00", "2024-05-01 10:00:00",
       "2024-05-01 18:00:00"},
      {"10:00:00", "18:00:00", "10:00:00", "18:00:00", "2024-05-01 18:00:00", "", ""},
      {"22:00:00", "02:00:00", "22:00:00", "02:00:00", "2024-05-01 01:00:00", "2024-04-30 22:00:00",
       "2024-05-01 02:00:00"},
      {"22:00:00", "02:00:00", "22:00:00", "02:00:00", "2024-05-01 23:00:00", "2024-05-01 22:00:00",
       "2024-05-02 02:00:00"},
      {"18:00:00", "24:00:00", "20:00:00", "24:00:00", "2024-05-01 23:30:00", "2024-05-01 20:00:00",
       "2024-05-01 24:00:00"},
  };
  for (const Case& c : cases) {
    OnlyMode(c.valid_from, c.valid_to, c.slot_start, c.slot_end);
    const CollectionRef info = Find(c.now);
    SCOPED_TRACE(std::string(c.slot_start) + "-" + c.slot_end + " at " + c.now);
    // An empty start marks a case with no record expected.
    if (std::string(c.start).empty()) {
      EXPECT_EQ(info->Count(), 0);
      continue;
    }
    ASSERT_EQ(info->Count(), 1);
    EXPECT_EQ(info->Item(1).Item("开始时间").ToText(), c.start);
    EXPECT_EQ(info->Item(1).Item("结束时间").ToText(), c.end);
  }
}

TEST_F(FindRunModesTest, TakesTheFirstDatedRowThatHoldsTheTimeWithinTheDay) {
  MappedMode("M1", "T1", "00:00:00", "00:00:00");
  WeekSlot("M1", "00:00:00", "24:00:00", 100);
  Slot("M1", "2024-05-01", "10:00:00", "14:00:00", 200);
  Slot("M1", "2024-05-01", "22:00:00", "02:00:00", 300);  // past midnight: never holds a time here

  // At 11:00 the dated 10:00-14:00 row wins over the all-day weekday row.
  const CollectionRef at_eleven = Find("2024-05-01 11:00:00");
  ASSERT_EQ(at_eleven->Count(), 1);
  EXPECT_EQ(at_eleven->Item(1).Item("开始时间").ToText(), "2024-05-01 10:00:00");
  EXPECT_EQ(at_eleven->Item(1).Item("结束时间").ToText(), "2024-05-01 14:00:00");

  // No dated row holds 15:00 and the weekday rows are not read: no record,
  // for the engines as for the host.
  EXPECT_EQ(Find("2024-05-01 15:00:00")->Count(), 0);
  EXPECT_EQ(AskHost("2024-05-01 15:00:00")->Count(), 0);

  // At 23:00 the host places the dated row past midnight; the engines do not.
  EXPECT_EQ(Find("2024-05-01 23:00:00")->Count(), 0);
  // The host returns the 300 row for 23:00, while the engines return nothing.
  EXPECT_EQ(Column(AskHost("2024-05-01 23:00:00"), "基价"), (Texts{"300"}));
}

TEST_F(FindRunModesTest, TakesTheFirstWeekdayRowWhereTheHostTakesTheLatest) {
  MappedMode("M1", "T1", "10:00:00", "24:00:00");
  Slot("M1", "WEDNESDAY", "18:00:00", "24:00:00", 100);
  Slot("M1", "WEDNESDAY", "20:00:00", "24:00:00", 200);
  // Both Wednesday rows hold 21:00. The engines keep the first row inserted (100), and the host
  // keeps the later one (200).
  EXPECT_EQ(Column(Find("2024-05-01 21:00:00"), "基价"), (Texts{"100"}));
  EXPECT_EQ(Column(AskHost("2024-05-01 21:00:00"), "基价"), (Texts{"200"}));
}

TEST_F(FindRunModesTest, StopsAtAModeInForceWithoutAnySlotRow) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  MappedMode("M2", "T1", "10:00:00", "18:00:00");  // no slot row at all
  MappedMode("M3", "T1", "10:00:00", "18:00:00");
  WeekSlot("M1", "10:00:00", "18:00:00");
  WeekSlot("M3", "10:00:00", "18:00:00");
  // M2 is in force but has no slot row, so the engines stop there and return -1 with only M1; the
  // host skips M2 and goes on to M3.
  EXPECT_EQ(Column(Find("2024-05-01 12:00:00", "", "", -1), "模式编号"), (Texts{"M1"}));
  EXPECT_EQ(Column(AskHost("2024-05-01 12:00:00"), "模式编号"), (Texts{"M1", "M3"}));

  // Weekday rows that exist but do not hold the moment: no record, and on.
  db.Execute("DELETE FROM 模式说明表 WHERE 模式编号 = 'M2'");
  Mode("M2", "T1", "00:00:00", "00:00:00");
  Slot("M2", "WEDNESDAY", "20:00:00", "22:00:00");
  // M2's slot 20:00-22:00 does not hold 12:00, so M2 yields no record, the search goes on and
  // returns 0.
  EXPECT_EQ(Column(Find("2024-05-01 12:00:00"), "模式编号"), (Texts{"M1", "M3"}));
}

TEST_F(FindRunModesTest, ListsTheModesOfARoomTypeInCandidateOrder) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  MappedMode("M2", "T1", "10:00:00", "18:00:00", "1");
  MappedMode("M3", "T2", "10:00:00", "18:00:00", "1");
  for (const char* mode : {"M1", "M2", "M3"}) WeekSlot(mode, "10:00:00", "18:00:00");
  // Filtering on T1 leaves out M3; M1 and M2 come back in candidate order with their default flags
  // 0 and 1.
  const CollectionRef info = Find("2024-05-01 12:00:00", "", "T1");
  EXPECT_EQ(Column(info, "模式编号"), (Texts{"M1", "M2"}));
  EXPECT_EQ(Column(info, "是否默认使用"), (Texts{"0", "1"}));

  // Items already in the list stay in front.
  CollectionRef list = Collection::New();
  list->Add(Value("before"));
  FindRunModes("2024-05-01 12:00:00", list, "", "M3", "", "");
  // The existing item stays first and one record for M3 is appended after it.
  EXPECT_EQ(list->Count(), 2);
}

TEST_F(FindRunModesTest, FailsOnAPriceThatIsNoNumber) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  Slot("M1", "WEDNESDAY", "10:00:00", "18:00:00");
  // A NULL base price makes the engines throw CallError.
  db.Execute("UPDATE 时段价格表 SET 基价 = NULL");
  CollectionRef info = Collection::New();
  EXPECT_THROW(FindRunModes("2024-05-01 12:00:00", info, "", "", "", ""), CallError);
  // The host reads the leading number: 0.
  EXPECT_EQ(Column(AskHost("2024-05-01 12:00:00"), "时段价格"), (Texts{"0"}));
}

}  // namespace
}  // namespace rovenna
