/*
 * Tests the slot-price look-ups against a temporary database holding the 时段价格表 table.
 * GetSlotRowsAt lists the rows in force at a moment, and GetSlotPriceOn places the chosen row's
 * window around that moment and reports its price and minimum. The lower-level SlotRowsOfDay,
 * SlotRowsHolding and HasSlotRowsDated are checked against the database's own SQL answers, and the
 * price-type helpers against a per-call cache. The fixture binds a TestDatabase before each test
 * and clears the thread's member pricing flag around it, because GetSlotPriceOn reads that flag.
 */
#include "common/slot_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::TestDatabase;

// 2026-12-14 is a Monday.
class SmallBillSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Bind();
    // The flag lives on the current thread rather than in the fixture, so a value left by an
    // earlier test would change which price and minimum GetSlotPriceOn reports; it is cleared here
    // and again in TearDown.
    CurrentThread().member_pricing_flag = "";
  }
  void TearDown() override { CurrentThread().member_pricing_flag = ""; }

  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end,
            double price = 60, double member_price = 48) {
    // Every row gets minimum 100 and member minimum 80, so a returned min_amount of 100 or 80
    // shows which column the call read.
    db_.Insert("时段价格表", {{"模式编号", mode},
                              {"日期", day},
                              {"开始时间", start},
                              {"结束时间", end},
                              {"折后基价", price},
                              {"会员折后基价", member_price},
                              {"最低消费金额", 100.0},
                              {"会员最低消费", 80.0}});
  }

  // "start-end" of each row in force, by its stored times.
  std::vector<std::string> RowsAt(const std::string& mode, const std::string& at) {
    CollectionRef rows = Collection::New();
    EXPECT_EQ(GetSlotRowsAt(mode, at, rows), 0);
    std::vector<std::string> out;
    // Collections are 1-based, so the loop runs from 1 up to Count inclusive.
    for (int i = 1; i <= rows->Count(); ++i) {
      out.push_back(rows->Item(i).Item("开始时间").ToText() + "-" + rows->Item(i).Item("结束时间").ToText());
    }
    return out;
  }

  // The fields start at the sentinels -1 and "unset", so a field still holding one shows that
  // GetSlotPriceOn left it unwritten.
  struct Slotted {
    double price = -1;
    double min_amount = -1;
    std::string start = "unset";
    std::string end = "unset";
  };
  Slotted PriceOn(const std::string& mode, const std::string& at) {
    Slotted s;
    EXPECT_EQ(GetSlotPriceOn(mode, at, s.price, s.min_amount, s.start, s.end), 0);
    return s;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(SmallBillSlotsTest, SlotRowsAtPreferDatedThenWeekdayThenStartedRows) {
  Slot("D", "2026-12-14", "10:00:00", "12:00:00");
  Slot("D", "MONDAY", "00:00:00", "24:00:00");
  Slot("D", "2026-12-14", "11:00:00", "13:00:00");
  // At 11:30 both dated rows hold and come back in insertion order; the MONDAY row also covers
  // 11:30 but is left out, because dated rows win.
  EXPECT_EQ(RowsAt("D", "2026-12-14 11:30:00"), (std::vector<std::string>{"10:00:00-12:00:00", "11:00:00-13:00:00"}));
  // At 10:00 only the first row holds, since a start time is inclusive.
  EXPECT_EQ(RowsAt("D", "2026-12-14 10:00:00"), (std::vector<std::string>{"10:00:00-12:00:00"}));
  // The end is excluded: at 13:00 no dated row holds, the weekday row does.
  EXPECT_EQ(RowsAt("D", "2026-12-14 13:00:00"), (std::vector<std::string>{"00:00:00-24:00:00"}));

  // Rows whose end is not after their start hold every moment of their day.
  Slot("N", "MONDAY", "22:00:00", "06:00:00");
  // The 22:00-06:00 row holds at 23:00, 03:00 and even 15:00, because its end is not after its
  // start.
  for (const char* at : {"2026-12-14 23:00:00", "2026-12-14 03:00:00", "2026-12-14 15:00:00"}) {
    EXPECT_EQ(RowsAt("N", at), (std::vector<std::string>{"22:00:00-06:00:00"})) << at;
  }
  // Started rows are the fall-back; a row not yet started is not.
  Slot("W", "MONDAY", "08:00:00", "10:00:00");
  Slot("W", "MONDAY", "14:00:00", "16:00:00");
  // At 12:00 neither W row holds, so the row that has already started (08:00) is returned and the
  // 14:00 row is not.
  EXPECT_EQ(RowsAt("W", "2026-12-14 12:00:00"), (std::vector<std::string>{"08:00:00-10:00:00"}));
  Slot("L", "MONDAY", "14:00:00", "16:00:00");
  EXPECT_TRUE(RowsAt("L", "2026-12-14 12:00:00").empty());
  // Exact weekday names and date forms only.
  Slot("C", "monday", "00:00:00", "24:00:00");
  Slot("C", "2026/12/14", "00:00:00", "24:00:00");
  // A lowercase weekday and a slash-separated date match nothing, so the call returns nothing.
  EXPECT_TRUE(RowsAt("C", "2026-12-14 12:00:00").empty());
  EXPECT_TRUE(RowsAt("none", "2026-12-14 12:00:00").empty());
}

TEST_F(SmallBillSlotsTest, SlotRecordCopiesEighteenColumnsInOrder) {
  Slot("D", "MONDAY", "10:00:00", "12:00:00");
  CollectionRef rows;
  GetSlotRowsAt("D", "2026-12-14 11:00:00", rows);
  ASSERT_EQ(rows->Count(), 1);
  const CollectionRef record = rows->Item(1).AsCollection();
  const std::vector<std::string> keys = {"基价类型", "基价",     "折扣",     "最低消费金额", "最低消费时间", "最低消费类型",
                                         "开始时间", "结束时间", "折后基价", "会员折后基价", "会员折扣",     "会员最低消费",
                                         "人数类型", "标准人数", "模式编号", "时间类型",     "标准消费时间", "最低人数"};
  // The stored row set only eight columns, yet the record carries all eighteen keys in this fixed
  // order; KeyAt is 1-based.
  ASSERT_EQ(record->Count(), 18);
  for (int i = 1; i <= 18; ++i) EXPECT_EQ(record->KeyAt(i), keys[static_cast<size_t>(i - 1)]);
  EXPECT_EQ(record->Item("开始时间").ToText(), "10:00:00");
}

TEST_F(SmallBillSlotsTest, SlotPriceOnPlacesTheSlotAroundTheMoment) {
  // The end 00:00:00 is not after the 22:00 start, so at 23:00 the window ends on the next day,
  // 2026-12-15 00:00:00. The dated row beats the MONDAY row.
  Slot("E", "2026-12-14", "22:00:00", "00:00:00", 150);
  Slot("E", "MONDAY", "00:00:00", "24:00:00", 90);
  Slotted dated = PriceOn("E", "2026-12-14 23:00:00");
  EXPECT_EQ(dated.price, 150);
  EXPECT_EQ(dated.start, "2026-12-14 22:00:00");
  EXPECT_EQ(dated.end, "2026-12-15 00:00:00");

  Slot("N", "MONDAY", "22:00:00", "06:00:00", 180);
  // At 02:00 the overnight window is placed from the previous evening, 2026-12-13 22:00, to 06:00
  // on the asked day. With no member flag, min_amount takes the non-member 100.
  Slotted early = PriceOn("N", "2026-12-14 02:00:00");
  EXPECT_EQ(early.start, "2026-12-13 22:00:00");
  EXPECT_EQ(early.end, "2026-12-14 06:00:00");
  EXPECT_EQ(early.min_amount, 100);

  Slot("M", "MONDAY", "18:00:00", "24:00:00", 120);
  Slotted evening = PriceOn("M", "2026-12-14 20:00:00");
  EXPECT_EQ(evening.start, "2026-12-14 18:00:00");
  // An end stored as 24:00:00 is reported as 00:00:00 of the next day.
  EXPECT_EQ(evening.end, "2026-12-15 00:00:00");

  // The fall-back: a window that lies before the moment.
  Slot("F", "MONDAY", "08:00:00", "12:00:00");
  // At 20:00 the 08:00-12:00 window is already over; it is the fall-back and is placed on the same
  // day.
  Slotted before = PriceOn("F", "2026-12-14 20:00:00");
  EXPECT_EQ(before.start, "2026-12-14 08:00:00");
  EXPECT_EQ(before.end, "2026-12-14 12:00:00");

  Slotted nothing = PriceOn("none", "2026-12-14 20:00:00");
  EXPECT_EQ(nothing.start, "unset");
  EXPECT_EQ(nothing.price, -1);
  // Both a mode with no rows and an empty moment still return 0 (PriceOn expects 0), but leave
  // every output at its sentinel.
  EXPECT_EQ(PriceOn("F", "").start, "unset");
}

TEST_F(SmallBillSlotsTest, SlotPriceOnFollowsTheMemberFlag) {
  Slot("W", "MONDAY", "10:00:00", "18:00:00", 60, 0);
  // Flag "1" takes the member columns: a member price of 0 comes back as 0, and the minimum is 80.
  CurrentThread().member_pricing_flag = "1";
  Slotted member = PriceOn("W", "2026-12-14 12:00:00");
  EXPECT_EQ(member.price, 0);  // a stored 0 is taken as it is
  EXPECT_EQ(member.min_amount, 80);
  // Flag "2" selects neither price column, so price and minimum stay at -1, yet the window is
  // still placed.
  CurrentThread().member_pricing_flag = "2";
  Slotted neither = PriceOn("W", "2026-12-14 12:00:00");
  EXPECT_EQ(neither.price, -1);
  EXPECT_EQ(neither.min_amount, -1);
  EXPECT_EQ(neither.start, "2026-12-14 10:00:00");
}

// The slot look-ups that stand for the database's own questions find the
// rows its statements find, a day, start or end stored as a BLOB included:
// a BLOB equals no day asked for (the case-blind one neither) and orders
// after every time of day.
TEST(SlotRowsAsTheDatabaseFindsThemTest, DayStartAndEndStoredAsBlobs) {
  TestDatabase db;
  const char* const rows[] = {
      "'MONDAY', '10:00:00', '18:00:00'",
      "'monday', '06:00:00', '08:00:00'",
      "CAST('MONDAY' AS BLOB), '10:00:00', '18:00:00'",
      "'MONDAY', CAST('12:00:00' AS BLOB), '20:00:00'",
      "'MONDAY', '14:00:00', CAST('16:00:00' AS BLOB)",
      "'MONDAY', '15:00:00', NULL",
      "CAST('2026-12-14' AS BLOB), '00:00:00', '24:00:00'",
      "'2026-12-14', '09:00:00', '11:00:00'",
  };
  for (const char* row : rows) {
    db.Execute(std::string("INSERT INTO 时段价格表 (模式编号, 日期, 开始时间, 结束时间) VALUES ('M', ") + row + ")");
  }
  // A CallReads is built over the test gateway, and each look-up below goes through it.
  const CallReads reads(*db.gateway());
  auto texts = [](const std::vector<const SlotRow*>& found) {
    std::vector<std::vector<std::string>> out;
    for (const SlotRow* row : found) out.push_back({row->record.day, row->record.start, row->record.end});
    return out;
  };
  // The reference query; each look-up must return exactly the rows, and the row order, that this
  // statement returns.
  const std::string select = "SELECT 日期, 开始时间, 结束时间 FROM 时段价格表 WHERE 模式编号 = 'M' AND 日期 = ?";
  for (const std::string day : {"MONDAY", "Monday", "2026-12-14", "2026-12-15"}) {
    EXPECT_EQ(texts(SlotRowsOfDay(reads, "M", day)), db.Rows(select, {Value(day)})) << day;
    EXPECT_EQ(HasSlotRowsDated(reads, "M", day), !db.Rows(select, {Value(day)}).empty()) << day;
    // The times fall before, inside and across the edges of the stored windows, so that both the
    // start and the end comparisons are exercised.
    for (const std::string time : {"07:00:00", "09:30:00", "12:30:00", "15:30:00", "17:00:00", "19:00:00"}) {
      EXPECT_EQ(texts(SlotRowsHolding(reads, "M", day, time)),
                db.Rows(select + " AND 开始时间 <= ? AND 结束时间 > ?", {Value(day), Value(time), Value(time)}))
          << day << " " << time;
    }
  }
}

// A mode's price types are read once per call, row by row: each row holds its
// type after the first question about the mode; a row that holds none
// refuses the mode at every question, the rows read before it standing.
TEST(SlotPriceTypesTest, EachRowIsReadOnceAndARefusalStandsAtEveryQuestion) {
  TestDatabase db;
  db.Execute(
      "INSERT INTO 时段价格表 (模式编号, 日期, 开始时间, 结束时间, 基价类型) VALUES "
      "('N', 'MONDAY', '10:00:00', '18:00:00', '0'), ('N', 'MONDAY', '18:00:00', '24:00:00', '9'), "
      "('M', 'MONDAY', '10:00:00', '18:00:00', '1'), ('M', 'MONDAY', '18:00:00', '24:00:00', '0.0')");
  const CallReads reads(*db.gateway());
  const std::vector<SlotRow>& n = reads.SlotRowsOf("N");
  ASSERT_EQ(n.size(), 2u);
  // Before any question about N, no row holds a type.
  EXPECT_FALSE(n[0].price_type);
  EXPECT_EQ(SlotPriceType(reads, "N", n[1]), PriceType::kBlockTier);
  // Asking about the second row also filled in the first, since rows are read in order up to the
  // one asked.
  EXPECT_EQ(n[0].price_type, PriceType::kPerMinute);
  EXPECT_EQ(FirstSlotPriceType(reads, "N", PriceType::kOther), PriceType::kPerMinute);

  const std::vector<SlotRow>& m = reads.SlotRowsOf("M");
  ASSERT_EQ(m.size(), 2u);
  // M's second row ('0.0') holds no type, so every question fails, both the first time and again.
  // The first row keeps kFlat and the second stays empty.
  for (int question = 1; question <= 2; ++question) {
    EXPECT_EQ(testing::ErrorOf([&] { SlotPriceType(reads, "M", m[0]); }), kErrInvalidCall) << question;
    EXPECT_EQ(testing::ErrorOf([&] { RequirePriceTypes(reads, "M"); }), kErrInvalidCall) << question;
  }
  EXPECT_EQ(m[0].price_type, PriceType::kFlat);
  EXPECT_FALSE(m[1].price_type);
  // A mode with no rows yields the fallback passed in.
  EXPECT_EQ(FirstSlotPriceType(reads, "Z", PriceType::kOther), PriceType::kOther);
}

}  // namespace
}  // namespace rovenna
