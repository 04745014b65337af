/*
 * Tests ReckonSmallBillItems, which splits a charge segment of a mode into priced items and
 * appends them to a collection. It also tests GetRunModeList, which adds the modes in force at a
 * time, each with its slot price. The fixture binds a TestDatabase, stores mode and slot rows
 * through Mode and Slot, and gives visit B1 four guests in room R01. Items runs one call, reduces
 * each item to start, end, fee and mode, and records its key order in keys_. A refused walk
 * returns -1 and leaves no items; member pricing set on the thread is cleared before and after
 * each test.
 */
#include "smallbill/reckon_small_bill_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_mode_record.h"
#include "common/thread_state.h"
#include "rovenna/error.h"
#include "smallbill/get_run_mode_list.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::LanguageScope;
using testing::TestDatabase;

// Fields of one 时段价格表 row. The defaults give an all-day Monday slot of price type 0 at 60 an hour
// with minimum 200.
struct SlotSpec {
  std::string day = "MONDAY";
  std::string start = "00:00:00";
  std::string end = "24:00:00";
  std::string price_type = "0";
  double price = 60;  // 基价 and 折后基价
  std::string time_type = "1";
  // Package length in minutes, stored as 最低消费时间.
  double package_minutes = 0;
  // Stored as 最低消费金额; the member minimum stored beside it is always half of this.
  double minimum = 200;
  std::string person_type = "0";
};

// 2026-12-14 is a Monday. Room type R has the default mode X (30 an hour,
// all day); visit B1 has four guests.
class ReckonSmallBillItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Bind();
    // Clearing the flag keeps member pricing set by an earlier test out of this one.
    CurrentThread().member_pricing_flag = "";
    Mode("X", "1");
    // X costs 30 an hour, or half a unit per minute, so 30 minutes continued under X give 15.
    Slot("X", {.price = 30, .minimum = 50});
    db_.Insert("消费位置明细表", {{"批次号", "B1"}, {"房间编号", "R01"}, {"进场人数", 4}});
    db_.Insert("房间表", {{"房间编号", "R01"}, {"房间名称", "一号"}, {"房间逻辑号", "1"}});
  }
  void TearDown() override { CurrentThread().member_pricing_flag = ""; }

  // minimum_use becomes 最低使用时间 in minutes. 是否打折 is always 1, and the items echo it.
  void Mode(const std::string& mode, const std::string& is_default = "0", double minimum_use = 0,
            const std::string& room_type = "R") {
    db_.Insert("模式说明表", {{"模式编号", mode},
                              {"房间类型编号", room_type},
                              {"是否默认使用", is_default},
                              {"是否打折", "1"},
                              {"最低使用时间", minimum_use}});
  }
  void Slot(const std::string& mode, const SlotSpec& s) {
    db_.Insert("时段价格表", {{"模式编号", mode},
                              {"日期", s.day},
                              {"开始时间", s.start},
                              {"结束时间", s.end},
                              {"基价类型", s.price_type},
                              {"基价", s.price},
                              {"折后基价", s.price},
                              {"会员折后基价", s.price},
                              {"最低消费金额", s.minimum},
                              {"会员最低消费", s.minimum / 2},
                              {"最低消费时间", s.package_minutes},
                              {"时间类型", s.time_type},
                              {"人数类型", s.person_type}});
  }

  // Each item as "start | end | fee | mode" (a fee held as text in quotes,
  // "-" when the item has none), and its keys in order as "keys".
  std::vector<std::string> Items(const std::string& mode, const std::string& start, const std::string& end,
                                 int16_t expected = 0, const std::string& room = "R01") {
    CollectionRef rows = Collection::New();
    // The default expected code is 0; refusal cases pass -1.
    EXPECT_EQ(ReckonSmallBillItems(mode, start, end, rows, "B1", "", room), expected);
    std::vector<std::string> lines;
    // The collections here are indexed from 1.
    for (int i = 1; i <= rows->Count(); ++i) {
      const CollectionRef item = rows->Item(i).AsCollection();
      const Value* fee = item->Find("房间费用");
      // A fee held as text is quoted so a package fee, which keeps the stored text, can be told
      // apart from a computed number.
      std::string fee_text = fee == nullptr ? "-" : fee->IsText() ? "\"" + fee->ToText() + "\"" : fee->ToText();
      lines.push_back(item->Item("开始时间").ToText() + " | " + item->Item("结束时间").ToText() + " | " + fee_text +
                      " | " + item->Item("模式编号").ToText());
      std::string keys;
      // Keys are joined by commas with none in front, for comparison with kOrderA or kOrderB.
      for (int k = 1; k <= item->Count(); ++k) keys += (k > 1 ? "," : "") + *item->KeyAt(k);
      keys_.push_back(keys);
    }
    return lines;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
  std::vector<std::string> keys_;
};

// kOrderA is the key order of package items and of items from the minimum-use path. kOrderB moves
// 房间编号 before 最低消费金额 and is carried by plain minute items and by a segment shorter than its
// minimum use.
constexpr char kOrderA[] = "开始时间,结束时间,房间费用,是否打折,最低消费金额,模式编号,房间编号";
constexpr char kOrderB[] = "开始时间,结束时间,房间费用,是否打折,房间编号,最低消费金额,模式编号";

TEST_F(ReckonSmallBillItemsTest, PlainMinutePathCutsAtSlotEnds) {
  Mode("M");
  Slot("M", {.start = "08:00:00", .end = "18:00:00", .price = 60});
  Slot("M", {.start = "18:00:00", .end = "24:00:00", .price = 120});
  // 17:00-19:00 spans two slots. 17-18 at 60 an hour gives 60, and 18-19 at 120 an hour gives 120.
  // Minute items write dates with slashes.
  EXPECT_EQ(Items("M", "2026-12-14 17:00:00", "2026-12-14 19:00:00"),
            (std::vector<std::string>{"2026/12/14 17:00:00 | 2026/12/14 18:00:00 | 60 | M",
                                      "2026/12/14 18:00:00 | 2026/12/14 19:00:00 | 120 | M"}));
  EXPECT_EQ(keys_.front(), kOrderB);
  // The probe a minute after the slot's end is not before the end: one item.
  EXPECT_EQ(Items("M", "2026-12-14 17:00:00", "2026-12-14 18:01:00"),
            (std::vector<std::string>{"2026/12/14 17:00:00 | 2026/12/14 18:01:00 | 62 | M"}));
  // Without a room code the items carry none.
  CollectionRef rows = Collection::New();
  ReckonSmallBillItems("M", "2026-12-14 17:00:00", "2026-12-14 17:30:00", rows, "B1", "", "");
  EXPECT_FALSE(rows->Item(1).AsCollection()->HasKey("房间编号"));
  // 200 is the SlotSpec default minimum; 是否打折 1 comes from the mode row.
  EXPECT_EQ(rows->Item(1).Item("最低消费金额").ToDouble(), 200);
  EXPECT_EQ(rows->Item(1).Item("是否打折").ToText(), "1");
}

TEST_F(ReckonSmallBillItemsTest, MinimumUsePathContinuesInTheDefaultMode) {
  Mode("T", "0", 30);
  Slot("T", {.price = 60, .time_type = "3"});
  // T's 30-minute minimum use is priced at 60 an hour, giving 30. The other 30 minutes go to
  // default X at 30 an hour, giving 15.
  EXPECT_EQ(Items("T", "2026-12-14 10:00:00", "2026-12-14 11:00:00"),
            (std::vector<std::string>{"2026/12/14 10:00:00 | 2026/12/14 10:30:00 | 30 | T",
                                      "2026/12/14 10:30:00 | 2026/12/14 11:00:00 | 15 | X"}));
  EXPECT_EQ(keys_[0], kOrderA);
  EXPECT_EQ(keys_[1], kOrderA);
  keys_.clear();
  // A 20-minute segment, shorter than the 30-minute minimum, is priced as it stands: 20 minutes at
  // 60 an hour is 20, not topped up to 30.
  EXPECT_EQ(Items("T", "2026-12-14 10:00:00", "2026-12-14 10:20:00"),
            (std::vector<std::string>{"2026/12/14 10:00:00 | 2026/12/14 10:20:00 | 20 | T"}));
  EXPECT_EQ(keys_[0], kOrderB);
  // No mode of the room type in force at the end: the segment is refused.
  Mode("Q", "0", 30, "alone");
  Slot("Q", {.time_type = "3"});
  // Q's room type has no default mode, so the call returns -1 and appends nothing.
  EXPECT_TRUE(Items("Q", "2026-12-14 10:00:00", "2026-12-14 11:00:00", -1).empty());
}

TEST_F(ReckonSmallBillItemsTest, PackagePaths) {
  Mode("P");
  // P is a 120-minute package at 300 with time type 1; P2 is the same with time type 2.
  Slot("P", {.price_type = "1", .price = 300, .time_type = "1", .package_minutes = 120});
  Mode("P2");
  Slot("P2", {.price_type = "1", .price = 300, .time_type = "2", .package_minutes = 120});
  // Shorter than the package: billed whole, at the stored price text.
  EXPECT_EQ(Items("P2", "2026-12-14 18:00:00", "2026-12-14 19:30:00"),
            (std::vector<std::string>{"2026-12-14 18:00:00 | 2026-12-14 20:00:00 | \"300\" | P2"}));
  // Package items carry kOrderA and keep dates with dashes, unlike minute items. 18:00 plus 120
  // minutes ends at 20:00.
  EXPECT_EQ(keys_[0], kOrderA);
  // Exactly the package.
  EXPECT_EQ(Items("P", "2026-12-14 18:00:00", "2026-12-14 20:00:00").size(), 1u);
  // Longer: the default mode goes on by its own price type.
  EXPECT_EQ(Items("P", "2026-12-14 18:00:00", "2026-12-14 21:20:00"),
            (std::vector<std::string>{"2026-12-14 18:00:00 | 2026-12-14 20:00:00 | \"300\" | P",
                                      "2026/12/14 20:00:00 | 2026/12/14 21:20:00 | 40 | X"}));

  // Time type 4 ends at the slot's end clock time.
  Mode("P4");
  Slot("P4", {.start = "18:00:00", .end = "22:00:00", .price_type = "1", .price = 200, .time_type = "4"});
  // Starting at 19:00 inside the 18:00-22:00 slot, the package runs to 22:00, later than the
  // segment's own end of 21:00.
  EXPECT_EQ(Items("P4", "2026-12-14 19:00:00", "2026-12-14 21:00:00"),
            (std::vector<std::string>{"2026-12-14 19:00:00 | 2026-12-14 22:00:00 | \"200\" | P4"}));
  // The 90 minutes from 22:00 to 23:30 go to X, giving 45.
  EXPECT_EQ(Items("P4", "2026-12-14 19:00:00", "2026-12-14 23:30:00"),
            (std::vector<std::string>{"2026-12-14 19:00:00 | 2026-12-14 22:00:00 | \"200\" | P4",
                                      "2026/12/14 22:00:00 | 2026/12/14 23:30:00 | 45 | X"}));
  Mode("PN");
  Slot("PN", {.start = "22:00:00", .end = "02:00:00", .price_type = "1", .price = 200, .time_type = "4"});
  // PN's slot ends at 02:00 past midnight. From 23:00 that end falls on the next day; from 01:00
  // it falls on the same day.
  EXPECT_EQ(Items("PN", "2026-12-14 23:00:00", "2026-12-14 23:30:00"),
            (std::vector<std::string>{"2026-12-14 23:00:00 | 2026-12-15 02:00:00 | \"200\" | PN"}));
  EXPECT_EQ(Items("PN", "2026-12-14 01:00:00", "2026-12-14 01:30:00"),
            (std::vector<std::string>{"2026-12-14 01:00:00 | 2026-12-14 02:00:00 | \"200\" | PN"}));
  // Other time types are not itemised.
  Mode("P5");
  Slot("P5", {.price_type = "1", .time_type = "5", .package_minutes = 60});
  // Time type 5 yields no item, yet the call still returns 0, the default expected code.
  EXPECT_TRUE(Items("P5", "2026-12-14 18:00:00", "2026-12-14 19:00:00").empty());
}

TEST_F(ReckonSmallBillItemsTest, PerPersonPathAndMemberMinimum) {
  Mode("H");
  // Price type 2 multiplies 基价 50 by B1's 4 guests in R01, giving 200. The item runs to the slot's
  // end, 22:00.
  Slot("H", {.start = "18:00:00", .end = "22:00:00", .price_type = "2", .price = 50, .minimum = 300});
  EXPECT_EQ(Items("H", "2026-12-14 19:00:00", "2026-12-14 21:00:00"),
            (std::vector<std::string>{"2026/12/14 19:00:00 | 2026/12/14 22:00:00 | 200 | H"}));
  // With member flag 1 the minimum becomes 会员最低消费, stored as half of 300. With flag 2 the minimum
  // is 0, and TearDown clears the flag.
  CurrentThread().member_pricing_flag = "1";
  CollectionRef rows = Collection::New();
  ReckonSmallBillItems("H", "2026-12-14 19:00:00", "2026-12-14 21:00:00", rows, "B1", "", "R01");
  EXPECT_EQ(rows->Item(1).Item("房间费用").ToDouble(), 200);  // still 基价 per person
  EXPECT_EQ(rows->Item(1).Item("最低消费金额").ToDouble(), 150);
  CurrentThread().member_pricing_flag = "2";
  rows = Collection::New();
  ReckonSmallBillItems("H", "2026-12-14 19:00:00", "2026-12-14 21:00:00", rows, "B1", "", "R01");
  EXPECT_EQ(rows->Item(1).Item("最低消费金额").ToDouble(), 0);
}

TEST_F(ReckonSmallBillItemsTest, WalksThatCannotMoveOnAreRefused) {
  // Only a weekday slot 08:00-12:00: at 20:00 its fall-back window lies
  // before the probe.
  Mode("F");
  Slot("F", {.start = "08:00:00", .end = "12:00:00"});
  EXPECT_TRUE(Items("F", "2026-12-14 20:00:00", "2026-12-14 21:00:00", -1).empty());
  // A piece of a whole day stops the pricing: nothing of the segment is kept.
  Mode("A");
  Slot("A", {});
  Slot("A", {.day = "TUESDAY"});
  Slot("A", {.day = "WEDNESDAY"});
  // The segment spans two whole days across three covered days and comes back as -1 with no items.
  EXPECT_TRUE(Items("A", "2026-12-14 10:00:00", "2026-12-16 10:00:00", -1).empty());
  // No slot at the start.
  EXPECT_TRUE(Items("none", "2026-12-14 10:00:00", "2026-12-14 11:00:00", -1).empty());
}

// Modes A and B of room type R1 are defaults priced 18:00-24:00 on Monday. C belongs to r1, which
// the call for R1 does not match.
TEST(GetRunModeListTest, ListsModesInForceWithTheirSlotPrice) {
  TestDatabase db;
  db.Bind();
  LanguageScope english("en");
  struct Case {
    std::string mode;
    double base, discount, expected;
  };
  // The slot price is 基价 × 折扣: 58 × 0.95 = 55.1, and 100 × 0.07 = 7.
  for (const Case& c : {Case{"A", 58, 0.95, 55.1}, Case{"B", 100, 0.07, 7}}) {
    db.Insert("模式说明表", {{"模式编号", c.mode}, {"房间类型编号", "R1"}, {"是否默认使用", "1"}});
    db.Insert("时段价格表", {{"模式编号", c.mode},
                             {"日期", "MONDAY"},
                             {"开始时间", "18:00:00"},
                             {"结束时间", "24:00:00"},
                             {"基价", c.base},
                             {"折扣", c.discount}});
  }
  db.Insert("模式说明表", {{"模式编号", "C"}, {"房间类型编号", "r1"}});
  db.Insert("时段价格表", {{"模式编号", "C"}, {"日期", "MONDAY"}});
  CollectionRef list = Collection::New();
  // The held K1 entry stays, and the new records are keyed K2 and K3 after it.
  list->Add(Value("kept"), "K1");
  EXPECT_EQ(GetRunModeList("2026-12-14 20:00:00", list, "", "", "R1"), 0);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Item("K2").Item("时段价格").ToDouble(), 55.1);
  EXPECT_EQ(list->Item("K3").Item("时段价格").ToDouble(), 7);
  // The slot's 24:00:00 end is given as midnight of the next day.
  EXPECT_EQ(list->Item("K2").Item("结束时间").ToText(), "2026-12-15 00:00:00");
  // Each listed record holds 18 entries.
  EXPECT_EQ(list->Item("K2").AsCollection()->Count(), 18);
  EXPECT_EQ(ReadRunModeRecord(list->Item("K2")).is_default, 1);
  // Out of the slot: no record.
  CollectionRef none = Collection::New();
  // 12:00 lies outside the 18:00-24:00 slot, so nothing is added.
  GetRunModeList("2026-12-14 12:00:00", none, "", "", "R1");
  EXPECT_EQ(none->Count(), 0);
}

}  // namespace
}  // namespace rovenna
