/*
 * Tests PlanChargeDetail, which turns the condition's 消费模式 plan, a collection of segment
 * dictionaries, into a 消费计费明细表 entry of one 21-field row per segment in plan order, and sets 时段价格
 * and 最低消费金额 from the last segment's slot. Segment and Plan build the input, and SetUp registers
 * four priced modes mapped to room A01 with a single slot on 2024-05-01. The cases cover the start
 * shifted by 开房忽略时间, package end times, the top-up flag at field 18, placeholder ids, a day
 * without a slot and an empty plan.
 */
#include "previews/plan_charge_detail.h"

#include <gtest/gtest.h>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryCaptions;
using testing::EntryRows;
using testing::StayVenue;
using testing::Texts;

// The optional id fields go in before the mode and times; a segment left without 房间编号 is shown
// with a room taken from elsewhere.
DictionaryRef Segment(const std::string& mode, const std::string& start, const std::string& end,
                      std::vector<std::pair<std::string, std::string>> ids = {}) {
  DictionaryRef segment = Dictionary::New();
  for (const auto& [key, value] : ids) segment->Add(key, Value(value));
  segment->Add("模式编号", Value(mode));
  segment->Add("开始时间", Value(start));
  segment->Add("结束时间", Value(end));
  return segment;
}

// 现在时间 is given with slashes and no seconds; the rows show it as "2024-05-01 19:00:00".
DictionaryRef Plan(std::vector<DictionaryRef> segments, const std::string& stay_start = "2024-05-01 20:00:00",
                   const std::string& stay_end = "2024-05-01 23:00:00") {
  CollectionRef plan = Collection::New();
  for (DictionaryRef& segment : segments) plan->Add(Value(segment));
  return Dictionary::New({{"人数", Value("6")},
                          {"房间编号", Value("A01")},
                          {"开始时间", Value(stay_start)},
                          {"结束时间", Value(stay_end)},
                          {"现在时间", Value("2024/05/01 19:00")},
                          {"消费模式", Value(plan)}});
}

// MP by the minute, topping a stay up to 60 minutes and ignoring its first
// 10; MQ a 120-minute package ending 120 minutes after the planned start;
// M9 priced in blocks; MS a package ending with its slot at 22:00.
class PlanChargeDetailTest : public ::testing::Test {
 protected:
  // PricedMode fills 基价 100 and 最低消费金额 300 unless the slot row names them, which is why MP's rows
  // show 300 and M9's show 80.
  void SetUp() override {
    venue_.PricedMode("MP", {{"开房忽略时间", 10}, {"是否段内", "1"}, {"最低使用时间", 60}, {"是否打折", "1"}},
                      {{"基价类型", "0"}, {"基价", 120}});
    venue_.PricedMode("MQ", {{"开房忽略时间", 15}}, {{"基价类型", "1"}, {"时间类型", "1"}, {"最低消费时间", 120}});
    venue_.PricedMode("M9", {}, {{"基价类型", "9"}, {"基价", 50}, {"最低消费金额", 80}});
    venue_.PricedMode("MS", {}, {{"基价类型", "2"}, {"时间类型", "4"}}, "18:00:00", "22:00:00");
  }
  StayVenue venue_;
};

TEST_F(PlanChargeDetailTest, OneRowPerSegmentInPlanOrderAndTheLastSegmentsPrices) {
  DictionaryRef condition = Plan({Segment("MP", "2024-05-01 20:00:00", "2024-05-01 20:20:00",
                                          {{"房间编号", "A02"}, {"计费单号", "C1"}, {"批次号", "P1"}, {"买单号", "B1"}}),
                                  Segment("M9", "2024-05-01 20:20:00", "2024-05-01 21:00:00")});
  EXPECT_EQ(PlanChargeDetail(condition), 0);
  EXPECT_EQ(EntryCaptions(condition, "消费计费明细表").size(), 21u);
  // MP's 10 ignored minutes move the start from 20:00 to 20:10; 300 is the slot minimum, 120 the
  // base price and 6 the persons.
  EXPECT_EQ(EntryRows(condition, "消费计费明细表"),
            (std::vector<Texts>{{"P1", "B1", "A02", "C1", "2024-05-01 19:00:00", "0", "MP", "2024/05/01 20:10:00",
                                 "2024/05/01 20:20:00", "0", "300", "120", "6", "0", "0", "0", "0", "1", "0", "0", "1"},
                                // No room of its own: the last one a segment gave, and ids not yet issued.
                                {"000000", "000000", "A02", "000000", "2024-05-01 19:00:00", "0", "M9", "", "", "0",
                                 "80", "50", "6", "0", "0", "0", "0", "0", "", "0", "1"}}));
  // Both values come from the last segment, M9: 基价 50 and 最低消费金额 80.
  EXPECT_EQ(condition->Item("时段价格").ToText(), "50");
  EXPECT_EQ(condition->Item("最低消费金额").ToText(), "80");
}

TEST_F(PlanChargeDetailTest, TheStartIsShiftedOnlyWhileTheVenueIgnoresNoTime) {
  // With the venue parameter unset or "0" MP's start is shifted 10 minutes; with "1" it stays at
  // 20:00.
  for (const auto& [parameter, start] : std::vector<std::pair<std::string, std::string>>{
           {"", "2024/05/01 20:10:00"}, {"0", "2024/05/01 20:10:00"}, {"1", "2024/05/01 20:00:00"}}) {
    // The parameter persists across iterations, so the unset case must come first.
    if (!parameter.empty()) venue_.db.SetParameter("开房忽略时间", parameter);
    DictionaryRef condition = Plan({Segment("MP", "2024-05-01 20:00:00", "2024-05-01 21:00:00")});
    PlanChargeDetail(condition);
    EXPECT_EQ(EntryRows(condition, "消费计费明细表")[0][7], start) << parameter;
  }
}

TEST_F(PlanChargeDetailTest, PackageEndsFollowTheTimeType) {
  DictionaryRef condition = Plan({Segment("MQ", "2024-05-01 20:00:00", "2024-05-01 20:30:00"),
                                  Segment("MS", "2024-05-01 20:00:00", "2024-05-01 20:30:00")});
  PlanChargeDetail(condition);
  const std::vector<Texts> rows = EntryRows(condition, "消费计费明细表");
  // MQ's 15 ignored minutes shift only the start; its end is taken from the unshifted 20:00 plus
  // 最低消费时间 120.
  EXPECT_EQ(rows[0][7], "2024/05/01 20:15:00");
  EXPECT_EQ(rows[0][8], "2024-05-01 22:00:00");  // the unshifted start plus 120 minutes
  EXPECT_EQ(rows[1][8], "2024-05-01 22:00:00");  // the slot's end on the segment's day
  // MS, a package ending with its slot, is not topped up.
  EXPECT_EQ(rows[1][18], "0");
}

// MP tops a stay up to 60 minutes: the 20-minute segment in a 20:00–23:00 stay gives "0", while a
// stay ending 20:30, only 30 minutes, gives "1".
TEST_F(PlanChargeDetailTest, TheTopUpTestSpansTheWholePlannedStay) {
  for (const auto& [stay_end, top_up] :
       std::vector<std::pair<std::string, std::string>>{{"2024-05-01 23:00:00", "0"}, {"2024-05-01 20:30:00", "1"}}) {
    DictionaryRef condition =
        Plan({Segment("MP", "2024-05-01 20:00:00", "2024-05-01 20:20:00")}, "2024-05-01 20:00:00", stay_end);
    PlanChargeDetail(condition);
    EXPECT_EQ(EntryRows(condition, "消费计费明细表")[0][18], top_up) << stay_end;
  }
}

TEST_F(PlanChargeDetailTest, ARoomWithoutAChargeNumberShowsIdsNotYetIssued) {
  DictionaryRef condition =
      Plan({Segment("MP", "2024-05-01 20:00:00", "2024-05-01 21:00:00",
                    {{"房间编号", "A03"}, {"计费单号", ""}, {"批次号", "P1"}, {"买单号", "B1"}}),
            Segment("MP", "2024-05-01 21:00:00", "2024-05-01 22:00:00", {{"房间编号", "A04"}, {"计费单号", "C2"}})});
  PlanChargeDetail(condition);
  const std::vector<Texts> rows = EntryRows(condition, "消费计费明细表");
  // An empty 计费单号 turns the batch, bill and charge numbers into "000000" while the room stays A03.
  EXPECT_EQ((Texts{rows[0][0], rows[0][1], rows[0][2], rows[0][3]}), (Texts{"000000", "000000", "A03", "000000"}));
  // This segment has no batch or bill of its own, so only those two show "000000" and C2 is kept.
  EXPECT_EQ((Texts{rows[1][0], rows[1][1], rows[1][2], rows[1][3]}), (Texts{"000000", "000000", "A04", "C2"}));

  // The first segment has no room, so the row falls back to the condition's 房间编号, A01.
  DictionaryRef first_without_room = Plan({Segment("MP", "2024-05-01 20:00:00", "2024-05-01 21:00:00")});
  PlanChargeDetail(first_without_room);
  EXPECT_EQ(EntryRows(first_without_room, "消费计费明细表")[0][2], "A01");
}

TEST_F(PlanChargeDetailTest, ASegmentWithoutAModeInForceAddsNothingAtAll) {
  DictionaryRef condition = Plan({Segment("MP", "2024-05-01 20:00:00", "2024-05-01 21:00:00"),
                                  Segment("MP", "2024-05-02 20:00:00", "2024-05-02 21:00:00")});  // no slot that day
  // MP's only slot is dated 2024-05-01, so the second segment fails, and nothing from the first
  // segment is left behind either.
  EXPECT_NE(testing::ErrorOf([&] { PlanChargeDetail(condition); }), 0);
  EXPECT_FALSE(condition->Exists("消费计费明细表"));
  EXPECT_FALSE(condition->Exists("时段价格"));
}

TEST_F(PlanChargeDetailTest, AnEmptyPlanAddsAnEmptyEntryAndEmptyPrices) {
  DictionaryRef condition = Plan({});
  // An empty plan still succeeds, adding an entry with neither rows nor captions.
  EXPECT_EQ(PlanChargeDetail(condition), 0);
  EXPECT_TRUE(EntryRows(condition, "消费计费明细表").empty());
  EXPECT_TRUE(EntryCaptions(condition, "消费计费明细表").empty());
  EXPECT_EQ(condition->Item("时段价格").ToText(), "");
}

}  // namespace
}  // namespace rovenna
