#include "modes/get_run_mode_on.h"

#include <gtest/gtest.h>

#include "common/thread_state.h"
#include "modes/mode_venue.h"
#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

using testing::Column;
using testing::ErrorOf;
using testing::ModeVenue;
using testing::Texts;

class GetRunModeOnTest : public ::testing::Test, protected ModeVenue {
 protected:
  GetRunModeOnTest() { logic_.SetLocalConnect(db.LocalConnect()); }

  CollectionRef Ask(const std::string& now, const std::string& room = "", const std::string& mode = "",
                    const std::string& fashion = "", const std::string& room_type = "") {
    CollectionRef info = Collection::New();
    EXPECT_EQ(logic_.GetRunModeOn(now, info, room, mode, fashion, room_type), 0);
    return info;
  }

  BusinessLogic logic_;
};

TEST_F(GetRunModeOnTest, PlacesTheSlotAndTheWindowAroundTheMoment) {
  struct Case {
    const char* valid_from;
    const char* valid_to;
    const char* slot_start;
    const char* slot_end;
    const char* now;
    // Empty when no record is expected.
    const char* start;
    const char* end;
    const char* window_start;
    const char* window_end;
  };
  const Case cases[] = {
      // A slot past midnight, after midnight and before it.
      {"22:00:00", "02:00:00", "22:00:00", "02:00:00", "2024-05-01 01:00:00", "2024-04-30 22:00:00",
       "2024-05-01 02:00:00", "2024-04-30 22:00:00", "2024-05-01 02:00:00"},
      {"22:00:00", "02:00:00", "22:00:00", "02:00:00", "2024-05-01 23:00:00", "2024-05-01 22:00:00",
       "2024-05-02 02:00:00", "2024-05-01 22:00:00", "2024-05-02 02:00:00"},
      // An end at "24:00:00" stays that text in the slot's end.
      {"18:00:00", "24:00:00", "18:00:00", "24:00:00", "2024-05-01 23:30:00", "2024-05-01 18:00:00",
       "2024-05-01 24:00:00", "2024-05-01 18:00:00", "2024-05-02 00:00:00"},
      // The window holds both its ends; a slot holds its start, not its end.
      {"10:00:00", "18:00:00", "10:00:00", "18:00:00", "2024-05-01 10:00:00", "2024-05-01 10:00:00",
       "2024-05-01 18:00:00", "2024-05-01 10:00:00", "2024-05-01 18:00:00"},
      {"10:00:00", "18:00:00", "10:00:00", "18:00:00", "2024-05-01 18:00:00", "", "", "", ""},
      {"10:00:00", "18:00:00", "10:00:00", "24:00:00", "2024-05-01 18:00:01", "", "", "", ""},
      // A whole-day slot is found by the third try only.
      {"00:00:00", "00:00:00", "06:00:00", "06:00:00", "2024-05-01 05:00:00", "2024-04-30 06:00:00",
       "2024-05-01 06:00:00", "2024-05-01 00:00:00", "2024-05-02 00:00:00"},
  };
  for (const Case& c : cases) {
    OnlyMode(c.valid_from, c.valid_to, c.slot_start, c.slot_end);
    const CollectionRef info = Ask(c.now);
    SCOPED_TRACE(std::string(c.slot_start) + "-" + c.slot_end + " at " + c.now);
    if (std::string(c.start).empty()) {
      EXPECT_EQ(info->Count(), 0);
      continue;
    }
    ASSERT_EQ(info->Count(), 1);
    const Value record = info->Item(1);
    EXPECT_EQ(record.Item("开始时间").ToText(), c.start);
    EXPECT_EQ(record.Item("结束时间").ToText(), c.end);
    EXPECT_EQ(record.Item("有效开始时间").ToText(), c.window_start);
    EXPECT_EQ(record.Item("有效结束时间").ToText(), c.window_end);
  }
}

// A slot split at midnight into two rows of each weekday runs past no
// midnight, so nothing of the day before places the window after midnight:
// it starts at that day's 00:00:00 and ends the next day, while the slot in
// force (the new day's row) ends where the mode does.
TEST_F(GetRunModeOnTest, AfterMidnightASlotSplitThereLeavesTheWindowOnTheMomentsOwnDay) {
  MappedMode("M1", "T1", "22:00:00", "02:00:00");
  WeekSlot("M1", "22:00:00", "24:00:00", 100);
  WeekSlot("M1", "00:00:00", "02:00:00", 100);
  db.Execute("UPDATE 时段价格表 SET 基价 = 200 WHERE 日期 = 'WEDNESDAY' AND 开始时间 = '00:00:00'");

  const Value after = Ask("2024-05-01 00:30:00")->Item(1);
  EXPECT_DOUBLE_EQ(after.Item("基价").ToDouble(), 200);
  EXPECT_EQ(after.Item("开始时间").ToText(), "2024-05-01 00:00:00");
  EXPECT_EQ(after.Item("结束时间").ToText(), "2024-05-01 02:00:00");
  EXPECT_EQ(after.Item("有效开始时间").ToText(), "2024-05-01 00:00:00");
  EXPECT_EQ(after.Item("有效结束时间").ToText(), "2024-05-02 02:00:00");

  // Before midnight the slot ends at midnight and the window is the evening's.
  const Value before = Ask("2024-04-30 23:30:00")->Item(1);
  EXPECT_EQ(before.Item("结束时间").ToText(), "2024-04-30 24:00:00");
  EXPECT_EQ(before.Item("有效开始时间").ToText(), "2024-04-30 22:00:00");
  EXPECT_EQ(before.Item("有效结束时间").ToText(), "2024-05-01 02:00:00");
  // At its first second the window starts at that day's 00:00:00.
  EXPECT_EQ(Ask("2024-04-30 22:00:00")->Item(1).Item("有效开始时间").ToText(), "2024-04-30 00:00:00");
}

TEST_F(GetRunModeOnTest, BuildsTheFullRecordWithItsFallbackPrices) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00", "1");
  db.Execute("UPDATE 模式说明表 SET 是否段内 = '1', 最低使用时间 = 60, 详细描述 = '白天', 模式类型编号 = '07'");
  Slot("M1", "WEDNESDAY", "10:00:00", "18:00:00", 100, 0.8,
       {{"会员折扣", 0.7}, {"最低消费金额", "300元"}, {"基价类型", "1"}, {"标准人数", 6}});
  const CollectionRef info = Ask("2024-05-01 12:00:00");
  ASSERT_EQ(info->Count(), 1);
  const CollectionRef record = info->Item(1).AsCollection();
  ASSERT_EQ(record->Count(), 31);
  EXPECT_EQ(record->KeyAt(1), "模式编号");
  EXPECT_EQ(record->KeyAt(26), "是否条件");
  EXPECT_EQ(record->KeyAt(31), "模式类型编号");
  EXPECT_EQ(record->Item("模式描述").ToText(), "模式M1");
  EXPECT_DOUBLE_EQ(record->Item("最低消费金额").ToDouble(), 300);  // the leading number
  EXPECT_DOUBLE_EQ(record->Item("时段价格").ToDouble(), 80);
  EXPECT_DOUBLE_EQ(record->Item("折后基价").ToDouble(), 80);       // stored 0: 基价 × 折扣
  EXPECT_DOUBLE_EQ(record->Item("会员折后基价").ToDouble(), 70);   // stored 0: 基价 × 会员折扣
  EXPECT_DOUBLE_EQ(record->Item("基价类型").ToDouble(), 1);
  EXPECT_DOUBLE_EQ(record->Item("是否默认使用").ToDouble(), 1);
  EXPECT_DOUBLE_EQ(record->Item("是否段内").ToDouble(), 1);
  EXPECT_DOUBLE_EQ(record->Item("最低使用时间").ToDouble(), 60);
  EXPECT_EQ(record->Item("日期类型").ToText(), "0");
  EXPECT_EQ(record->Item("详细描述").ToText(), "白天");
  EXPECT_EQ(record->Item("模式类型编号").ToText(), "07");

  // A stored discounted price is used as it stands.
  db.Execute("UPDATE 时段价格表 SET 折后基价 = 75, 会员折后基价 = 60");
  const Value again = Ask("2024-05-01 12:00:00")->Item(1);
  EXPECT_DOUBLE_EQ(again.Item("折后基价").ToDouble(), 75);
  EXPECT_DOUBLE_EQ(again.Item("会员折后基价").ToDouble(), 60);
}

TEST_F(GetRunModeOnTest, ListsModesDatedForTheDayFirstAndDatedRowsWinOverWeekdayRows) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  MappedMode("M2", "T1", "10:00:00", "18:00:00");
  WeekSlot("M1", "10:00:00", "18:00:00", 100);
  WeekSlot("M2", "10:00:00", "18:00:00", 100);
  Slot("M2", "2024-05-01", "10:00:00", "14:00:00", 200);

  const CollectionRef at_noon = Ask("2024-05-01 12:00:00");
  EXPECT_EQ(Column(at_noon, "模式编号"), (Texts{"M2", "M1"}));
  EXPECT_EQ(Column(at_noon, "日期类型"), (Texts{"1", "0"}));
  EXPECT_EQ(Column(at_noon, "时段价格"), (Texts{"200", "100"}));
  EXPECT_EQ(Column(at_noon, "结束时间"), (Texts{"2024-05-01 14:00:00", "2024-05-01 18:00:00"}));

  // Once dated rows exist for the day, the weekday rows are not read, even
  // when no dated row is in force.
  EXPECT_EQ(Column(Ask("2024-05-01 15:00:00"), "模式编号"), (Texts{"M1"}));
  // Another day: the weekday rows again.
  EXPECT_EQ(Column(Ask("2024-05-02 15:00:00"), "日期类型"), (Texts{"0", "0"}));
}

TEST_F(GetRunModeOnTest, LooksForSlotsOnTheDayTheWindowBegan) {
  // The window began the evening before: the dated rows and the weekday are
  // those of 30 April, while "日期类型" still looks at 1 May.
  MappedMode("M1", "T1", "20:00:00", "04:00:00");
  Slot("M1", "TUESDAY", "20:00:00", "04:00:00", 100);
  Slot("M1", "WEDNESDAY", "20:00:00", "04:00:00", 300);
  Slot("M1", "2024-04-30", "20:00:00", "04:00:00", 150);
  Slot("M1", "2024-05-01", "08:00:00", "09:00:00", 999);

  const CollectionRef info = Ask("2024-05-01 01:00:00");
  ASSERT_EQ(info->Count(), 1);
  EXPECT_DOUBLE_EQ(info->Item(1).Item("基价").ToDouble(), 150);
  EXPECT_EQ(info->Item(1).Item("日期类型").ToText(), "1");
  EXPECT_EQ(info->Item(1).Item("开始时间").ToText(), "2024-04-30 20:00:00");
}

TEST_F(GetRunModeOnTest, TakesTheSlotInForceThatStartedLast) {
  MappedMode("M1", "T1", "10:00:00", "24:00:00");
  Slot("M1", "WEDNESDAY", "18:00:00", "24:00:00", 100);
  Slot("M1", "WEDNESDAY", "20:00:00", "24:00:00", 200);
  Slot("M1", "WEDNESDAY", "20:00:00", "23:00:00", 300);  // same start, read later: loses the tie
  const CollectionRef info = Ask("2024-05-01 21:00:00");
  ASSERT_EQ(info->Count(), 1);
  EXPECT_DOUBLE_EQ(info->Item(1).Item("基价").ToDouble(), 200);
  EXPECT_EQ(info->Item(1).Item("开始时间").ToText(), "2024-05-01 20:00:00");
}

TEST_F(GetRunModeOnTest, ReportsOnlyMappedModesThatPassTheFilters) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  Map("M1", "R2");  // mapped to two rooms: still one record
  Mode("M2", "T2", "10:00:00", "18:00:00", "2");
  Map("M2", "R2");
  Mode("M3", "T1", "10:00:00", "18:00:00");  // mapped to no room
  for (const char* mode : {"M1", "M2", "M3"}) WeekSlot(mode, "10:00:00", "18:00:00");
  // A mode in its window without any slot row is passed over silently.
  MappedMode("M4", "T1", "10:00:00", "18:00:00");

  const char* now = "2024-05-01 12:00:00";
  EXPECT_EQ(Column(Ask(now), "模式编号"), (Texts{"M1", "M2"}));
  EXPECT_EQ(Column(Ask(now, "R1"), "模式编号"), (Texts{"M1"}));
  EXPECT_EQ(Column(Ask(now, "R2"), "模式编号"), (Texts{"M1", "M2"}));
  EXPECT_EQ(Column(Ask(now, "", "M2"), "模式编号"), (Texts{"M2"}));
  EXPECT_EQ(Column(Ask(now, "", "", "2"), "模式编号"), (Texts{"M2"}));
  EXPECT_EQ(Column(Ask(now, "", "", "", "T1"), "模式编号"), (Texts{"M1"}));
  EXPECT_EQ(Column(Ask(now, "R1", "", "", "T2"), "模式编号"), (Texts{}));
  // A filter value is a bound value, never SQL.
  EXPECT_EQ(Ask(now, "R1' OR '1'='1")->Count(), 0);
}

TEST_F(GetRunModeOnTest, AppendsAfterWhatTheListHeldAndFailsOnAnUnsetList) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  WeekSlot("M1", "10:00:00", "18:00:00");
  CollectionRef info = Collection::New();
  info->Add(Value("before"));
  EXPECT_EQ(logic_.GetRunModeOn("2024-05-01 12:00:00", info), 0);
  ASSERT_EQ(info->Count(), 2);
  EXPECT_EQ(info->Item(1).ToText(), "before");

  // Nothing in force leaves an unset list alone; a record to append fails.
  CollectionRef unset;
  EXPECT_EQ(logic_.GetRunModeOn("2024-05-01 20:00:00", unset), 0);
  EXPECT_EQ(ErrorOf([&] { logic_.GetRunModeOn("2024-05-01 12:00:00", unset); }), kErrObjectNotSet)
      << "appended to an unset list";
}

TEST_F(GetRunModeOnTest, ALateBoundCallWritesTheListBack) {
  MappedMode("M1", "T1", "10:00:00", "18:00:00");
  WeekSlot("M1", "10:00:00", "18:00:00");
  std::vector<Value> args = {Value("2024-05-01 12:00:00"), Value(Collection::New())};
  const Value result = logic_.Invoke("GetRunModeOn", args);
  EXPECT_EQ(result.ToInt16(), 0);
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1].AsCollection()->Count(), 1);
  std::vector<Value> by_id = {Value("2024-05-01 12:00:00"), Value(Collection::New()), Value(), Value("M9")};
  logic_.Invoke(1, by_id);
  EXPECT_EQ(by_id[1].AsCollection()->Count(), 0);
}

}  // namespace
}  // namespace rovenna

namespace rovenna {
namespace {

// The demo venue, as `rovenna init --demo` creates it, called late bound.
TEST(GetRunModeOnDemo, ListsTheNightModesAfterMidnightAndTheDayModesInTheAfternoon) {
  testing::LanguageScope english("en");
  testing::TempDir dir;
  const std::string path = dir.File("demo.db");
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(path, true), 0);
    ASSERT_EQ(gateway.ExecuteScript(kSchemaSql), 0);
    ASSERT_EQ(gateway.ExecuteScript(kDemoSql), 0);
  }
  BusinessLogic logic;
  logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}}));
  auto ask = [&](const char* now) {
    std::vector<Value> args = {Value(now), Value(Collection::New()), Value(""), Value(""), Value(""), Value("")};
    EXPECT_EQ(logic.Invoke("GetRunModeOn", args).ToInt16(), 0);
    const CollectionRef info = args[1].AsCollection();
    testing::Texts lines;
    for (int i = 1; i <= info->Count(); ++i) {
      const Value r = info->Item(i);
      lines.push_back(r.Item("模式描述").ToText() + " " + r.Item("时段价格").ToText() + " " + r.Item("开始时间").ToText() +
                      "-" + r.Item("结束时间").ToText());
    }
    return lines;
  };
  EXPECT_EQ(ask("2026-12-15 01:00:00"), (testing::Texts{"小包夜场 120 2026-12-14 18:00:00-2026-12-15 02:00:00",
                                                          "大包夜场 180 2026-12-14 18:00:00-2026-12-15 02:00:00"}));
  EXPECT_EQ(ask("2026-12-15 15:00:00"), (testing::Texts{"小包白天场 60 2026-12-15 10:00:00-2026-12-15 18:00:00",
                                                          "大包白天场 90 2026-12-15 10:00:00-2026-12-15 18:00:00"}));
  CurrentThread().gateway.reset();
}

}  // namespace
}  // namespace rovenna
