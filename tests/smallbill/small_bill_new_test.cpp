/*
 * Tests BusinessLogic::SmallBillNew, which prices a batch's charge segments into 房间消费列表 with the
 * totals 房间费用 and 最低消费费用. It also tests SmallReckon, which prices one range under a mode or under
 * a room type's default mode. SmallBillNewTest stores a windowed cycling mode and a default mode;
 * Charge adds segments, and Call runs the bill into a dictionary that starts as host_out_, so a
 * refusal can be seen to leave it in place. DemoVenueTest loads the demo script and checks
 * results, refusals and the number of statements a bill sends. Refusals return -1 and leave a
 * message for LastFailure, which a later priced bill clears.
 */
#include "smallbill/small_bill_new.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/thread_state.h"
#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "smallbill/small_reckon.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::TestDatabase;

// 2026-12-14 is a Monday. Mode 0301 alternates 40 paid and 20 free minutes
// (60 an hour); 0109 is the default mode (30 an hour).
class SmallBillNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentThread().member_pricing_flag = "";
    logic_.SetLocalConnect(db_.LocalConnect());
    // These are the starting values; GateTopUpAndInputEnd changes both to show their effect.
    db_.SetParameter("房费算法", "0");
    db_.SetParameter("最低消费算法", "387");
    Mode("0109", "1", 0);
    Slot("0109", 30, "1", 0, 0);
    // 0301 is in force only from 10:00 to 12:00 and has a minimum use of 40 minutes.
    Mode("0301", "0", 40, "10:00:00", "12:00:00");
    // Time type 3 with 标准消费时间 60 and 最低消费时间 40 gives 40 paid, then 20 free minutes, per 60-minute
    // cycle.
    Slot("0301", 60, "3", 60, 40);
    // B1 has 4 guests in R01.
    db_.Insert("消费位置明细表", {{"批次号", "B1"}, {"房间编号", "R01"}, {"进场人数", 4}});
  }
  void TearDown() override { CurrentThread().member_pricing_flag = ""; }

  void Mode(const std::string& mode, const std::string& is_default, double minimum_use,
            const std::string& from = "00:00:00", const std::string& to = "24:00:00") {
    db_.Insert("模式说明表", {{"模式编号", mode},
                              {"房间类型编号", "R"},
                              {"有效开始时间", from},
                              {"有效结束时间", to},
                              {"是否默认使用", is_default},
                              {"最低使用时间", minimum_use}});
  }
  // Every slot row is for Monday with minimum 200. cycle and paid go to 标准消费时间 and 最低消费时间.
  void Slot(const std::string& mode, double price, const std::string& time_type, double cycle, double paid) {
    db_.Insert("时段价格表", {{"模式编号", mode},
                              {"日期", "MONDAY"},
                              {"折后基价", price},
                              {"基价", price},
                              {"最低消费金额", 200.0},
                              {"时间类型", time_type},
                              {"标准消费时间", cycle},
                              {"最低消费时间", paid}});
  }
  void Charge(const std::string& mode, const std::string& start, const std::string& end,
              const std::string& room = "R01") {
    db_.Insert("消费计费明细表",
               {{"批次号", "B1"}, {"房间编号", room}, {"模式编号", mode}, {"开始时间", start}, {"结束时间", end}});
  }

  DictionaryRef Call(int16_t expected, const std::string& end = "") {
    DictionaryRef in = Dictionary::New({{"批次号", Value("B1")}, {"结束时间", Value(end)}});
    // Resetting out_ to host_out_ before each call lets tests tell a replaced dictionary from the
    // host's own.
    out_ = host_out_;
    EXPECT_EQ(logic_.SmallBillNew(in, out_), expected);
    return out_;
  }

  // "start | end | fee | mode" of each item.
  static std::vector<std::string> Lines(const DictionaryRef& out) {
    std::vector<std::string> lines;
    const CollectionRef items = out->Item("房间消费列表").AsCollection();
    for (int i = 1; i <= items->Count(); ++i) {
      const Value& item = items->Item(i);
      lines.push_back(item.Item("开始时间").ToText() + " | " + item.Item("结束时间").ToText() + " | " +
                      item.Item("房间费用").ToText() + " | " + item.Item("模式编号").ToText());
    }
    return lines;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
  BusinessLogic logic_;
  DictionaryRef host_out_ = Dictionary::New({{"host", Value("kept")}});
  DictionaryRef out_;
};

TEST_F(SmallBillNewTest, TimeTypeThreeAlternatesPaidAndFreePieces) {
  Charge("0301", "2026-12-14 10:00:00", "2026-12-14 12:30:00");
  // The window ends at 12:00: the cycle stops there and the rest goes to 0109.
  DictionaryRef out = Call(0);
  // Paid pieces cost 40 (40 minutes at 60 an hour) and carry slash dates. Free pieces cost 0 and
  // carry dash dates. 12:00-12:30 under 0109 costs 15.
  EXPECT_EQ(Lines(out), (std::vector<std::string>{
                            "2026/12/14 10:00:00 | 2026/12/14 10:40:00 | 40 | 0301",
                            "2026-12-14 10:40:00 | 2026-12-14 11:00:00 | 0 | 0301",
                            "2026/12/14 11:00:00 | 2026/12/14 11:40:00 | 40 | 0301",
                            "2026-12-14 11:40:00 | 2026-12-14 12:00:00 | 0 | 0301",
                            "2026/12/14 12:00:00 | 2026/12/14 12:30:00 | 15 | 0109",
                        }));
  // 40 + 40 + 15 = 95.
  EXPECT_EQ(out->Item("房间费用").ToDouble(), 95);
  // The segment's minimum once, not once per priced piece.
  EXPECT_EQ(out->Item("最低消费费用").ToDouble(), 200);
  // Only the three bill keys are present and the host's key is gone, so the call replaced the
  // dictionary.
  EXPECT_EQ(out->Keys(), (std::vector<std::string>{"房间消费列表", "房间费用", "最低消费费用"}));
}

TEST_F(SmallBillNewTest, TheCycleWithinTheWindowEndsAtTheSegmentEnd) {
  // Moving 0301's window end to 18:00 keeps 12:00-12:30 under 0301.
  db_.Execute("UPDATE 模式说明表 SET 有效结束时间 = '18:00:00' WHERE 模式编号 = '0301'");
  Charge("0301", "2026-12-14 10:00:00", "2026-12-14 12:30:00");
  DictionaryRef out = Call(0);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 5u);
  // The third cycle's paid piece is cut at the segment end: 30 minutes at 60 an hour is 30, for 40
  // + 40 + 30 = 110 in all.
  EXPECT_EQ(lines[4], "2026/12/14 12:00:00 | 2026/12/14 12:30:00 | 30 | 0301");
  // Item 2 is the free piece 10:40-11:00; its keys come in this order, with 最低消费金额 before 是否打折.
  const CollectionRef free_item = out->Item("房间消费列表").AsCollection()->Item(2).AsCollection();
  std::vector<std::string> keys;
  for (int k = 1; k <= free_item->Count(); ++k) keys.push_back(*free_item->KeyAt(k));
  EXPECT_EQ(keys, (std::vector<std::string>{"开始时间", "结束时间", "房间费用", "最低消费金额", "是否打折", "房间编号",
                                            "模式编号"}));
  EXPECT_EQ(out->Item("房间费用").ToDouble(), 110);
}

TEST_F(SmallBillNewTest, RefusalsKeepTheHostsDictionary) {
  // A cycle of no length would never end.
  db_.Execute("UPDATE 时段价格表 SET 标准消费时间 = 0 WHERE 模式编号 = '0301'");
  Charge("0109", "2026-12-14 09:00:00", "2026-12-14 10:00:00");
  Charge("0301", "2026-12-14 10:00:00", "2026-12-14 11:00:00");
  // On refusal, out still points to the host's dictionary, whose single key is untouched.
  EXPECT_EQ(Call(-1).get(), host_out_.get());
  EXPECT_EQ(host_out_->Count(), 1);
  // The message places the failing segment as 2 of 2 and names the field and value that stop it.
  EXPECT_EQ(LastFailure(),
            "charge segment 2 of 2 of \"批次号\" = \"B1\" (\"模式编号\" = \"0301\", \"开始时间\" = \"2026-12-14 "
            "10:00:00\") cannot be priced: \"标准消费时间\" = \"0\" of \"模式编号\" = \"0301\" gives a cycle of no length");
  // A segment of a mode without a slot in force at its start.
  db_.Execute("UPDATE 消费计费明细表 SET 模式编号 = '0999' WHERE 模式编号 = '0301'");
  // 0999 has no slot row, so the refusal happens at the segment's start.
  EXPECT_EQ(Call(-1).get(), host_out_.get());
  EXPECT_EQ(LastFailure(),
            "charge segment 2 of 2 of \"批次号\" = \"B1\" (\"模式编号\" = \"0999\", \"开始时间\" = \"2026-12-14 "
            "10:00:00\") cannot be priced: \"模式编号\" = \"0999\" has no slot in force at 2026-12-14 10:00:00");
  // A bill that is priced says nothing of the refusal before it.
  db_.Execute("DELETE FROM 消费计费明细表 WHERE 模式编号 = '0999'");
  Call(0);
  EXPECT_EQ(LastFailure(), "");
}

TEST_F(SmallBillNewTest, GateTopUpAndInputEnd) {
  // 0109 is stored with start equal to end at 09:00, and 00 runs 08:00-09:00.
  Charge("0109", "2026-12-14 09:00:00", "2026-12-14 09:00:00");
  Charge("00", "2026-12-14 08:00:00", "2026-12-14 09:00:00");
  // With 房费算法 1 the bill still returns 0, but lists nothing and charges 0.
  db_.SetParameter("房费算法", "1");
  DictionaryRef closed = Call(0);
  EXPECT_TRUE(closed->Item("房间消费列表").IsNothing());
  EXPECT_EQ(closed->Item("房间费用").ToDouble(), 0);

  // With 103 the list is written in start order. The 00 row costs 0 and keeps dash dates, and 0109
  // ends at the input end, 10:00: 60 minutes at 30 an hour is 30.
  db_.SetParameter("房费算法", "103");
  DictionaryRef open = Call(0, "2026-12-14 10:00:00");
  EXPECT_EQ(Lines(open), (std::vector<std::string>{"2026-12-14 08:00:00 | 2026-12-14 09:00:00 | 0 | 00",
                                                   "2026/12/14 09:00:00 | 2026/12/14 10:00:00 | 30 | 0109"}));
  // 最低消费算法 0 makes the minimum 0, where 387 gave 200.
  db_.SetParameter("最低消费算法", "0");
  EXPECT_EQ(Call(0, "2026-12-14 10:00:00")->Item("最低消费费用").ToDouble(), 0);

  // Topped up to the mode's minimum use by the flag "是否补时" 1.
  db_.Execute("UPDATE 模式说明表 SET 最低使用时间 = 90 WHERE 模式编号 = '0109'");
  db_.Execute("UPDATE 消费计费明细表 SET 是否补时 = '1' WHERE 模式编号 = '0109'");
  // The flagged 0109 segment is topped up to 90 minutes, 09:00-10:30: at 30 an hour that is 45.
  EXPECT_EQ(Lines(Call(0, "2026-12-14 10:00:00")).back(), "2026/12/14 09:00:00 | 2026/12/14 10:30:00 | 45 | 0109");
}

// The demo venue in English, bound, with no member pricing left on the thread.
class DemoVenueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zero means the whole demo script ran.
    ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
    CurrentThread().member_pricing_flag = "";
    logic.SetLocalConnect(db.LocalConnect());
  }
  void TearDown() override { CurrentThread().member_pricing_flag = ""; }

  TestDatabase db;
  LanguageScope english{"en"};
  BusinessLogic logic;
};

TEST_F(DemoVenueTest, SmallReckonPricesARangeUnderAModeOrTheDefaultMode) {
  const DictionaryRef host_out = Dictionary::New();

  DictionaryRef out = host_out;
  DictionaryRef in = Dictionary::New({{"模式编号", Value("0202")},
                                      {"开始时间", Value("2026-12-14 18:00:00")},
                                      {"结束时间", Value("2026-12-14 20:00")}});
  // Under 0202, two hours cost 360 in the demo data.
  EXPECT_EQ(logic.SmallReckon(in, out), 0);
  EXPECT_EQ(out->Keys(), (std::vector<std::string>{"模式编号", "开始时间", "结束时间", "费用"}));
  // The end is returned as given, without seconds.
  EXPECT_EQ(out->Item("结束时间").ToText(), "2026-12-14 20:00");
  EXPECT_EQ(out->Item("费用").ToDouble(), 360);

  // The default mode of room type 02; a room type without one refuses.
  out = host_out;
  in = Dictionary::New({{"房间类型编号", Value("02")},
                        {"开始时间", Value("2026-12-14 16:00:00")},
                        {"结束时间", Value("2026-12-14 17:00:00")}});
  EXPECT_EQ(logic.SmallReckon(in, out), 0);
  EXPECT_EQ(out->Item("模式编号").ToText(), "0201");
  EXPECT_EQ(out->Item("费用").ToDouble(), 90);
  // Each refusal pairs an input with its LastFailure text: a room type with no default mode, a
  // missing start, a missing end, and both missing.
  const std::pair<DictionaryRef, std::string> refusals[] = {
      {Dictionary::New({{"房间类型编号", Value("09")},
                        {"开始时间", Value("2026-12-14 16:00:00")},
                        {"结束时间", Value("2026-12-14 17:00:00")}}),
       "no mode to price with: no default mode (\"是否默认使用\" 1) of \"房间类型编号\" = \"09\" in \"模式说明表\""},
      {Dictionary::New({{"模式编号", Value("0201")}, {"结束时间", Value("2026-12-14 17:00:00")}}),
       "no range to price: \"开始时间\" = \"\", \"结束时间\" = \"2026-12-14 17:00:00\""},
      {Dictionary::New({{"模式编号", Value("0201")}, {"开始时间", Value("2026-12-14 17:00:00")}}),
       "no range to price: \"开始时间\" = \"2026-12-14 17:00:00\", \"结束时间\" = \"\""},
      {Dictionary::New(), "no range to price: \"开始时间\" = \"\", \"结束时间\" = \"\""}};
  for (const auto& [refused, why] : refusals) {
    out = host_out;
    EXPECT_EQ(logic.SmallReckon(refused, out), -1);
    // A refusal keeps out pointing at the host's dictionary.
    EXPECT_EQ(out.get(), host_out.get());
    EXPECT_EQ(LastFailure(), why);
  }
  DictionaryRef empty = Dictionary::New();
  logic.SmallReckon(empty, out);
  // SmallReckon adds the four keys it reads to the input dictionary, even when none were given.
  EXPECT_EQ(empty->Keys(), (std::vector<std::string>{"模式编号", "房间类型编号", "开始时间", "结束时间"}));

  // After a member checkout on the thread the range costs the member price.
  DictionaryRef figures = Dictionary::New();
  // The member reckoning leaves member pricing on the thread, so the same range now costs 288;
  // TearDown clears the flag afterwards.
  ASSERT_EQ(logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                                Dictionary::New({{"是否会员消费", Value("1")},
                                                 {"现在时间", Value("2026-12-14 20:00:00")},
                                                 {"预置时间", Value("2026-12-14 20:00:00")}}),
                                figures),
            0);
  in = Dictionary::New({{"模式编号", Value("0202")},
                        {"开始时间", Value("2026-12-14 18:00:00")},
                        {"结束时间", Value("2026-12-14 20:00:00")}});
  EXPECT_EQ(logic.SmallReckon(in, out), 0);
  EXPECT_EQ(out->Item("费用").ToDouble(), 288);
}

// The demo's small bill reads what it needs once: the visit's segments, the
// call's mode rows, parameters, slot rows and per-mode settings, the visit's
// position rows, and the bill's movements (which rooms the party has left).
TEST_F(DemoVenueTest, TheDemoSmallBillSendsSevenStatements) {
  DictionaryRef out = Dictionary::New();
  // The count is taken as a difference around one call, so statements sent by SetUp's script are
  // not included.
  const int64_t before = db.gateway()->StatementCount();
  ASSERT_EQ(logic.SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")},
                                                {"结束时间", Value("2026-12-14 20:00:00")}}),
                               out),
            0);
  EXPECT_EQ(db.gateway()->StatementCount() - before, 7);
  // The demo visit's bill lists two items.
  EXPECT_EQ(out->Item("房间消费列表").AsCollection()->Count(), 2);
}

}  // namespace
}  // namespace rovenna
