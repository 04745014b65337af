/*
 * Checks the slot price table built for each listed mode over five days, from two days before the
 * 现在时间 moment to two days after. Each day comes from the mode's row dated that day when one
 * exists, and from its weekday row otherwise. Each row carries that day's date in 比较日期. A
 * discounted or member price stored as 0 or empty is replaced by the base price times the matching
 * discount. SetUp gives mode A a weekday row for every day plus a dated Friday row, and gives mode
 * B only Thursday to Saturday, with prices to fill in.
 */
#include "functions/get_slot_price_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/entry_texts.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::CaptionsOf;
using testing::ModeListEntry;
using testing::RowsOf;

const std::vector<std::string> kCaptions = {
    "模式编号", "日期类型", "开始时间", "结束时间", "日期", "基价类型", "基价", "折后基价", "折扣",
    "最低消费类型", "最低消费金额", "时间类型", "最低消费时间", "标准消费时间", "最低人数", "会员折后基价",
    "会员折扣", "会员最低消费", "人数类型", "标准人数", "比较日期"};

class SlotPriceTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Bind();
    for (const char* day : {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"}) {
      Slot("A", day, 100, 100, 80);
    }
    Slot("A", "2024-03-01", 120, 120, 96);  // a dated row for the Friday
    Slot("B", "THURSDAY", 100, 0, 60);      // prices to fill in
    Slot("B", "FRIDAY", 100, 0, 0);
    // The stored discounted price "88元" has a leading number that is not 0, so it is kept as
    // written. The empty member price becomes 100 × 0.5 = 50.
    db_.Insert("时段价格表", {{"模式编号", "B"}, {"日期", "SATURDAY"}, {"基价", 100}, {"折扣", 0.8},
                              {"折后基价", "88元"}, {"会员折后基价", ""}, {"会员折扣", 0.5}});
  }

  void Slot(const std::string& mode, const std::string& day, double base, double discounted, double member) {
    db_.Insert("时段价格表", {{"模式编号", mode}, {"日期", day}, {"基价", base}, {"折扣", 0.8},
                              {"折后基价", discounted}, {"会员折后基价", member}, {"会员折扣", 0.6}});
  }

  // Per row: 日期, 比较日期, 折后基价, 会员折后基价.
  static std::vector<std::vector<std::string>> Summary(const Value& entry) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : RowsOf(entry)) out.push_back({row[4], row[20], row[7], row[15]});
    return out;
  }

  testing::TestDatabase db_;
};

TEST_F(SlotPriceTableTest, FiveDaysAroundTheMomentDatedRowsFirstPricesFilledIn) {
  using Rows = std::vector<std::vector<std::string>>;
  // Mode A on 2024-03-01: going two days back reaches 2024-02-28 across the leap day, and the
  // dated row with 120 and 96 takes the place of the Friday weekday row.
  const Rows mode_a = {{"WEDNESDAY", "2024-02-28", "100", "80"},
                       {"THURSDAY", "2024-02-29", "100", "80"},
                       {"2024-03-01", "2024-03-01", "120", "96"},
                       {"SATURDAY", "2024-03-02", "100", "80"},
                       {"SUNDAY", "2024-03-03", "100", "80"}};
  // Mode B has no Wednesday or Sunday row, so three days remain. Its zero prices become 100 × 0.8
  // = 80 for the discounted price and 100 × 0.6 = 60 for Friday's member price.
  const Rows mode_b = {{"THURSDAY", "2024-02-29", "80", "60"},
                       {"FRIDAY", "2024-03-01", "80", "60"},
                       {"SATURDAY", "2024-03-02", "88元", "50"}};
  Rows a_twice = mode_a;
  a_twice.insert(a_twice.end(), mode_a.begin(), mode_a.end());
  struct Case {
    const char* what;
    std::vector<std::string> modes;
    const char* now;
    Rows rows;
  };
  // The time of day has no effect on which five days are chosen, and a listed mode is expanded
  // again each time it appears.
  const Case cases[] = {
      {"across the leap day", {"A"}, "2024-03-01 10:00:00", mode_a},
      {"late in the day: the same days", {"A"}, "2024-03-01 23:59:59", mode_a},
      {"prices stored as 0, empty or as a leading number", {"B"}, "2024-03-01 00:00:00", mode_b},
      {"a mode without rows adds nothing", {"Z"}, "2024-03-01 10:00:00", {}},
      {"a mode listed twice is listed twice", {"A", "A"}, "2024-03-01 10:00:00", a_twice},
      {"an empty mode list: captions only", {}, "", {}},
  };
  for (const Case& c : cases) {
    DictionaryRef condition = Dictionary::New({{"模式列表", ModeListEntry(c.modes)}, {"现在时间", Value(c.now)}});
    GetSlotPriceTable(condition);
    ASSERT_TRUE(condition->Exists("时段价格表")) << c.what;
    const Value entry = condition->Item("时段价格表");
    EXPECT_EQ(CaptionsOf(entry), kCaptions) << c.what;
    EXPECT_EQ(Summary(entry), c.rows) << c.what;
  }
}

TEST_F(SlotPriceTableTest, AFilledInRowKeepsItsOtherValuesInCaptionOrder) {
  DictionaryRef condition =
      Dictionary::New({{"模式列表", ModeListEntry({"B"})}, {"现在时间", Value("2024-02-29 12:00:00")}});
  GetSlotPriceTable(condition);
  const auto rows = RowsOf(condition->Item("时段价格表"));
  ASSERT_EQ(rows.size(), 3u);  // Thursday, Friday, Saturday
  // Columns SetUp leaves unset read as 0, as 00:00:00 and 24:00:00 for the times, and as empty for
  // 时间类型. Of the stored values, only 折后基价 changes, from 0 to 80.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"B", "0", "00:00:00", "24:00:00", "THURSDAY", "0", "100", "80", "0.8",
                                               "0", "0", "", "0", "0", "0", "60", "0.6", "0", "0", "0",
                                               "2024-02-29"}));
}

TEST_F(SlotPriceTableTest, FailuresLeaveTheEntryOut) {
  // No mode list: the read adds it empty and the moment is not read.
  DictionaryRef no_list = Dictionary::New();
  EXPECT_NE(testing::ErrorOf([&] { GetSlotPriceTable(no_list); }), 0);
  EXPECT_EQ(no_list->Keys(), (std::vector<std::string>{"模式列表"}));
  // A moment that is not a date fails at the first day of a listed mode.
  DictionaryRef bad_moment = Dictionary::New({{"模式列表", ModeListEntry({"A"})}, {"现在时间", Value("soon")}});
  EXPECT_NE(testing::ErrorOf([&] { GetSlotPriceTable(bad_moment); }), 0);
  EXPECT_FALSE(bad_moment->Exists("时段价格表"));
  // An entry already present.
  DictionaryRef present = Dictionary::New({{"模式列表", ModeListEntry({})}, {"时段价格表", Value("x")}});
  EXPECT_NE(testing::ErrorOf([&] { GetSlotPriceTable(present); }), 0);
  // The existing entry keeps its value after the failure.
  EXPECT_EQ(present->Item("时段价格表").ToText(), "x");
}

}  // namespace
}  // namespace rovenna
