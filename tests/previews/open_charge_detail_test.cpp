/*
 * Checks the charge previews run by code: FA0003S opens and FC0003S continues. Each adds a 消费计费明细表
 * entry with the kChargeCaptions columns and one row, then the texts 时段价格 and 最低消费金额. The segment
 * cases show how the base price type, the time type, the ignored minutes and the minimum use place
 * the row's start and end and set its 是否补时. The other tests cover the keys added and their order,
 * inputs that are missing, failures that add nothing, an empty end, and keys the host already
 * holds.
 */
#include "previews/open_charge_detail.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Texts;
using testing::TextRows;

// The tests read the row by index in this order: 7 is the start, 8 the end, 12 人数, 17 是否打折 and 18
// 是否补时.
const Texts kChargeCaptions = {"批次号", "买单号", "房间编号", "计费单号", "发生时间", "计费类型", "模式编号",
                               "开始时间", "结束时间", "是否整体计时", "最低消费", "房费基价", "人数", "让时时间",
                               "位置类型", "是否自动续房", "房间费应收", "是否打折", "是否补时", "是否续房",
                               "计费分组"};

// PreviewVenue supplies db, Mode, Slot, RunCode and the readers Rows, Captions, Keys and Entry.
class ChargePreviewTest : public ::testing::Test, protected PreviewVenue {
 protected:
  // A condition opening R1 for four guests under M1 at 2024-05-01 19:00.
  DictionaryRef Condition(const std::string& start, const std::string& end) {
    // The unpadded now text comes out in the row's 发生时间 as 2024-05-01 19:00:00.
    return Dictionary::New({{"人数", "4"},
                            {"房间编号", "R1"},
                            {"模式编号", "M1"},
                            {"开始时间", start},
                            {"结束时间", end},
                            {"现在时间", "2024/5/1 19:00"}});
  }
};

// One case of the segment rules: the mode and slot settings, the planned
// stay, and the row's 开始时间, 结束时间 and 是否补时 (Open; Continue writes
// "0" in 是否补时 always).
struct SegmentCase {
  const char* name;
  // The 基价类型 of the slot. The cases use 0 to 3, plus 9, which places nothing.
  const char* base_price_type;
  // The 时间类型 of the slot. The cases use 1, 4 and empty.
  const char* time_type;
  int ignore_minutes;  // 开房忽略时间
  int in_segment;      // 是否段内
  int min_use;         // 最低使用时间
  int fixed_minutes;   // 最低消费时间
  // An empty start or end means the host gives no such time.
  const char* start;
  const char* end;
  Texts expected;  // 开始时间, 结束时间, 是否补时
};

TEST_F(ChargePreviewTest, PlacesAndFlagsTheSegmentByBasePriceAndTimeType) {
  // Type 0 shifts the start by the ignored minutes, so 20:00 plus 10 gives 20:10. Time type 1 for
  // types 1 and 2 sets the end to the unshifted start plus 最低消费时间, so 20:00 plus 120 gives 22:00.
  // Time type 4 and the empty time type take the slot's end of 23:00. Type 3 tops up when the stay
  // from 20:15 to 22:00 lasts 105 minutes against 120. From 22:00, 120 minutes reach midnight, and
  // the end keeps only the next day's date.
  const SegmentCase cases[] = {
      {"type 0 shifted, planned end", "0", "1", 10, 0, 0, 0, "2024-05-01 20:00:00", "2024-05-01 22:00:00",
       {"2024/05/01 20:10:00", "2024/05/01 22:00:00", "0"}},
      {"type 0 open stay ends at the shifted start", "0", "", 10, 1, 60, 0, "2024-05-01 20:00:00",
       "2024-05-01 20:00:00", {"2024/05/01 20:10:00", "2024/05/01 20:10:00", "1"}},
      {"type 0 stay of 90 minutes is long enough", "0", "", 0, 1, 60, 0, "2024-05-01 20:00:00",
       "2024-05-01 21:30:00", {"2024/05/01 20:00:00", "2024/05/01 21:30:00", "0"}},
      {"type 0 stay of 45 minutes is topped up", "0", "", 0, 1, 60, 0, "2024-05-01 20:00:00",
       "2024-05-01 20:45:00", {"2024/05/01 20:00:00", "2024/05/01 20:45:00", "1"}},
      {"type 0 without 是否段内 never tops up", "0", "", 0, 0, 60, 0, "2024-05-01 20:00:00", "2024-05-01 20:45:00",
       {"2024/05/01 20:00:00", "2024/05/01 20:45:00", "0"}},
      {"type 1 time type 1: fixed length from the unshifted start", "1", "1", 15, 1, 600, 120,
       "2024-05-01 20:00:00", "", {"2024/05/01 20:15:00", "2024-05-01 22:00:00", "0"}},
      {"type 2 time type 1", "2", "1", 0, 0, 0, 90, "2024-05-01 20:00:00", "", {"2024/05/01 20:00:00",
                                                                                 "2024-05-01 21:30:00", "0"}},
      {"type 1 time type 4: the slot's end on the stay's day", "1", "4", 15, 1, 600, 120, "2024-05-01 20:00:00",
       "", {"2024/05/01 20:15:00", "2024-05-01 23:00:00", "0"}},
      {"type 2 empty time type: the slot's end", "2", "", 0, 0, 0, 120, "2024-05-01 20:00:00", "",
       {"2024/05/01 20:00:00", "2024-05-01 23:00:00", "0"}},
      {"type 3: 105 minutes are short of 120", "3", "", 15, 1, 120, 120, "2024-05-01 20:00:00", "",
       {"2024/05/01 20:15:00", "2024-05-01 22:00:00", "1"}},
      {"type 3 reaching midnight leaves the time out", "3", "", 0, 1, 60, 120, "2024-05-01 22:00:00", "",
       {"2024/05/01 22:00:00", "2024-05-02", "0"}},
      {"type 9: no placing at all", "9", "1", 15, 1, 600, 120, "", "", {"", "", ""}},
  };
  // Each case clears the three mode tables, so no settings from the previous case carry over.
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    db.Execute("DELETE FROM 模式说明表");
    db.Execute("DELETE FROM 模式对应表");
    db.Execute("DELETE FROM 时段价格表");
    Mode("M1", {{"开房忽略时间", c.ignore_minutes},
                {"是否段内", std::to_string(c.in_segment)},
                {"最低使用时间", c.min_use},
                {"是否打折", "1"}});
    Slot("M1", {{"基价类型", c.base_price_type}, {"时间类型", c.time_type}, {"最低消费时间", c.fixed_minutes}});

    DictionaryRef open = Condition(c.start, c.end);
    ASSERT_EQ(RunCode("FA0003S", open), 0);
    const TextRows rows = Rows(open, "消费计费明细表");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ((Texts{rows[0][7], rows[0][8], rows[0][18]}), c.expected);
    // The mode sets 是否打折 to 1, and Open copies it.
    EXPECT_EQ(rows[0][17], "1");  // the mode's discount flag

    // Continue places the row exactly as Open does, but writes 0 in both 是否打折 and 是否补时.
    DictionaryRef proceed = Condition(c.start, c.end);
    ASSERT_EQ(RunCode("FC0003S", proceed), 0);
    const TextRows continued = Rows(proceed, "消费计费明细表");
    ASSERT_EQ(continued.size(), 1u);
    EXPECT_EQ((Texts{continued[0][7], continued[0][8], continued[0][17], continued[0][18]}),
              (Texts{c.expected[0], c.expected[1], "0", "0"}));
  }
}

TEST_F(ChargePreviewTest, AddsTheRowAndTheModesTwoTexts) {
  Mode("M1", {{"开房忽略时间", 10}});
  // The slot's 基价 and 最低消费金额 appear in the row as 房费基价 and 最低消费 and again as the two texts.
  Slot("M1", {{"基价", 95.5}, {"折扣", 1}, {"最低消费金额", 0.5}});
  DictionaryRef condition = Condition("2024-05-01 20:00", "2024-05-01 22:00");
  ASSERT_EQ(RunCode("FA0003S", condition), 0);

  // The three keys are added after the host's inputs, in this order.
  EXPECT_EQ(Keys(condition), (Texts{"人数", "房间编号", "模式编号", "开始时间", "结束时间", "现在时间",
                                    "消费计费明细表", "时段价格", "最低消费金额"}));
  EXPECT_EQ(Entry(condition, "消费计费明细表")->Item("维数").ToText(), "2");
  EXPECT_EQ(Captions(condition, "消费计费明细表"), kChargeCaptions);
  // With no batch or bill in the condition, both read 000000. The start is shifted by 10 minutes,
  // and 计费类型, 位置类型 and the flags read 0.
  EXPECT_EQ(Rows(condition, "消费计费明细表"),
            (TextRows{{"000000", "000000", "R1", "000000", "2024-05-01 19:00:00", "0", "M1", "2024/05/01 20:10:00",
                       "2024/05/01 22:00:00", "0", "0.5", "95.5", "4", "0", "0", "0", "0", "0", "0", "0", "1"}}));
  EXPECT_EQ(condition->Item("时段价格").ToText(), "95.5");
  EXPECT_EQ(condition->Item("最低消费金额").ToText(), "0.5");
}

// 基价类型 9 places nothing, so the absent start and end cause no failure. They are added empty after
// the present keys, and 人数 reads empty in the row. The values 80 and 300 are what the venue's
// default slot yields.
TEST_F(ChargePreviewTest, MissingInputsAreAddedEmpty) {
  Mode("M1");
  Slot("M1", {{"基价类型", "9"}});
  DictionaryRef condition = Dictionary::New({{"模式编号", "M1"}, {"现在时间", "2024-05-01 19:00:00"}});
  ASSERT_EQ(RunCode("FA0003S", condition), 0);
  EXPECT_EQ(Keys(condition), (Texts{"模式编号", "现在时间", "人数", "房间编号", "开始时间", "结束时间",
                                    "消费计费明细表", "时段价格", "最低消费金额"}));
  EXPECT_EQ(Rows(condition, "消费计费明细表")[0][12], "");
  EXPECT_EQ(condition->Item("时段价格").ToText(), "80");
  EXPECT_EQ(condition->Item("最低消费金额").ToText(), "300");
}

TEST_F(ChargePreviewTest, FailsBeforeAddingAnything) {
  // 是否段内 with 60 minutes of minimum use makes the end needed, which sets up the case where the end
  // is not a moment.
  Mode("M1", {{"是否段内", "1"}, {"最低使用时间", 60}});
  Slot("M1");
  struct Failure {
    const char* name;
    const char* mode;
    const char* start;
    const char* end;
    const char* now;
  } failures[] = {
      {"no such mode", "M9", "2024-05-01 20:00:00", "2024-05-01 22:00:00", "2024-05-01 19:00:00"},
      {"no slot in force", "M1", "2024-05-01 20:00:00", "2024-05-01 22:00:00", "2024-05-01 23:30:00"},
      {"start not a moment", "M1", "", "2024-05-01 22:00:00", "2024-05-01 19:00:00"},
      {"end not a moment while topping up", "M1", "2024-05-01 20:00:00", "soon", "2024-05-01 19:00:00"},
  };
  // Both codes must fail for every case and add neither the entry nor 时段价格.
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    for (const char* code : {"FA0003S", "FC0003S"}) {
      DictionaryRef condition = Dictionary::New(
          {{"模式编号", f.mode}, {"开始时间", f.start}, {"结束时间", f.end}, {"现在时间", f.now}});
      EXPECT_NE(RunCode(code, condition), 0) << code;
      EXPECT_FALSE(condition->Exists("消费计费明细表")) << code;
      EXPECT_FALSE(condition->Exists("时段价格")) << code;
    }
  }
}

// The default settings do not top up, so an empty end stays empty.
TEST_F(ChargePreviewTest, AnEmptyEndIsKeptWhenNothingIsTopped) {
  Mode("M1");
  Slot("M1");
  DictionaryRef condition = Condition("2024-05-01 20:00:00", "");
  ASSERT_EQ(RunCode("FA0003S", condition), 0);
  EXPECT_EQ(Rows(condition, "消费计费明细表")[0][8], "");
}

// If the entry's key is already present, the preview fails with kErrDuplicateKey, keeps the host's
// value and adds none of the texts.
TEST_F(ChargePreviewTest, PresentKeysKeepTheirValues) {
  Mode("M1");
  Slot("M1");
  DictionaryRef condition = Condition("2024-05-01 20:00:00", "2024-05-01 21:00:00");
  condition->Add("消费计费明细表", Value("host"));
  EXPECT_EQ(RunCode("FA0003S", condition), kErrDuplicateKey);
  EXPECT_EQ(condition->Item("消费计费明细表").ToText(), "host");
  EXPECT_FALSE(condition->Exists("时段价格"));

  // Only the plain text is there: the entry is added, the texts after it not.
  DictionaryRef later = Condition("2024-05-01 20:00:00", "2024-05-01 21:00:00");
  // 时段价格 is present, so the entry is added first and the preview fails on the price text.
  later->Add("时段价格", Value(""));
  EXPECT_EQ(RunCode("FC0003S", later), kErrDuplicateKey);
  EXPECT_TRUE(later->Exists("消费计费明细表"));
  EXPECT_FALSE(later->Exists("最低消费金额"));
}

}  // namespace
}  // namespace rovenna
