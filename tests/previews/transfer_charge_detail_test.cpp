/*
 * Tests TransferChargeDetail, which writes the 消费计费明细表 entry of a condition dictionary for moving
 * a party to a target room at 现在时间. A parameterised walk stores segments of room A01 in a
 * StayVenue and runs the call. It reduces each written row to room, mode and clock times, and
 * compares the rows in order. Two plain tests then check a new row's full columns and its price
 * from the target mode. They also check what is written when the target mode has no priced entry.
 */
#include "previews/transfer_charge_detail.h"

#include <gtest/gtest.h>

#include <ostream>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryCaptions;
using testing::EntryRows;
using testing::StayVenue;
using testing::Texts;

// One stored segment of room A01: its mode, and its start and end as full date-times.
struct Stored {
  std::string mode, start, end;
};

// One walk case. The stored segments are inserted as listed, so a case can show that the walk
// orders them by start and not by storage order. expected is empty when nothing is stored.
struct TransferCase {
  std::string name;
  std::vector<Stored> stored;  // in the order they are stored
  std::string target_mode;
  Texts expected;  // "room mode start~end" of every row, in order
};

// A case prints as its name in the test log.
void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

// Runs the single walk test once for each TransferCase value below.
class TransferWalkTest : public ::testing::TestWithParam<TransferCase> {};

// Now is 2024-05-01 21:00:00. MF is priced as a package (基价类型 1), M1 by
// the minute; MT, the target mode, costs 100 with a minimum of 300.
TEST_P(TransferWalkTest, WalksTheBillInTimeOrderUpToTheCut) {
  const TransferCase& c = GetParam();
  StayVenue venue;
  // The expected rows show a cut or running-last MF segment as mode 00, but a running MF segment
  // that is not last as MF. The mode a row shows therefore depends on timing as well as on this
  // price type.
  venue.Slot("MF", {{"基价类型", "1.0"}});
  venue.Slot("M1", {{"基价类型", "0"}});
  venue.PricedMode("MT");
  int n = 0;
  // Segments get charge numbers C1, C2, … in stored order, because n is incremented before it is
  // used.
  for (const Stored& s : c.stored) venue.Segment("A01", "C" + std::to_string(++n), s.mode, s.start, s.end);
  // 现在时间 comes with slashes and no seconds, yet the rows show 21:00:00, so the call accepts this
  // form and rewrites it.
  DictionaryRef condition = Dictionary::New({{"人数", Value("5")},
                                             {"目标房间编号", Value("A05")},
                                             {"模式编号", Value(c.target_mode)},
                                             {"现在时间", Value("2024/05/01 21:00")},
                                             {"批次号", Value("P1")},
                                             {"买单号", Value("B1")}});
  // Zero is the success code; the rows are then read back from the same dictionary the call
  // filled.
  EXPECT_EQ(TransferChargeDetail(condition), 0);
  Texts rows;
  for (const Texts& row : EntryRows(condition, "消费计费明细表")) {
    // Columns 2, 6, 7 and 8 hold room, mode, start and end. substr(11) drops the date and its
    // space, so 2024-05-01 20:00:00 becomes 20:00:00.
    rows.push_back(row[2] + " " + row[6] + " " + row[7].substr(11) + "~" + row[8].substr(11));
  }
  EXPECT_EQ(rows, c.expected);
}

// In the first case MF 20:00-22:00 crosses now, 21:00, and is cut to 20:00-21:00. A05 under MT
// takes the rest, 21:00-22:00, and the later M1 segment 22:00-23:00 is not listed at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferWalkTest,
    ::testing::Values(
        TransferCase{"CrossingSegmentIsCutAndTheTargetTakesOverToItsEnd",
                     {{"M1", "2024-05-01 18:00:00", "2024-05-01 20:00:00"},
                      {"MF", "2024-05-01 20:00:00", "2024-05-01 22:00:00"},
                      {"M1", "2024-05-01 22:00:00", "2024-05-01 23:00:00"}},
                     "MT",
                     {"A01 M1 18:00:00~20:00:00", "A01 00 20:00:00~21:00:00", "A05 MT 21:00:00~22:00:00"}},
        TransferCase{"RunningLastSegmentKeepsItsTimesAndGetsNoSuccessor",
                     {{"M1", "2024-05-01 18:00:00", "2024-05-01 19:00:00"},
                      {"MF", "2024-05-01 20:00:00", "2024-05-01 20:00:00"}},
                     "MT",
                     {"A01 M1 18:00:00~19:00:00", "A01 00 20:00:00~20:00:00"}},
        TransferCase{"RunningSegmentThatIsNotLastKeepsItsMode",
                     {{"MF", "2024-05-01 19:00:00", "2024-05-01 19:00:00"},
                      {"M1", "2024-05-01 19:30:00", "2024-05-01 20:30:00"}},
                     "MT",
                     {"A01 MF 19:00:00~19:00:00", "A01 M1 19:30:00~20:30:00"}},
        // Starting exactly at the cut is not starting before it: no new
        // segment, and the walk goes on.
        TransferCase{"SegmentStartingAtTheCutShowsNowToNow",
                     {{"MF", "2024-05-01 21:00:00", "2024-05-01 22:00:00"},
                      {"M1", "2024-05-01 22:00:00", "2024-05-01 23:00:00"}},
                     "MT",
                     {"A01 00 21:00:00~21:00:00", "A01 M1 21:00:00~21:00:00"}},
        TransferCase{"StoredOutOfOrderIsWalkedByStart",
                     {{"M1", "2024-05-01 20:00:00", "2024-05-01 22:00:00"},
                      {"M1", "2024-05-01 18:00:00", "2024-05-01 21:30:00"}},
                     "MT",
                     {"A01 M1 18:00:00~21:00:00", "A05 MT 21:00:00~21:30:00"}},
        TransferCase{"NoSegment", {}, "MT", {}}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

// MT has 是否打折 1, 基价 88 and 折扣 0.5, so the new row's price is 88 × 0.5 = 44. Its minimum 250 is
// carried over as stored.
TEST(TransferChargeDetailTest, TheNewSegmentCarriesTheInputsAndTheTargetModesPrice) {
  StayVenue venue;
  venue.PricedMode("MT", {{"是否打折", "1"}}, {{"基价", 88}, {"折扣", 0.5}, {"最低消费金额", 250}});
  venue.Segment("A01", "C1", "M1", "2024-05-01 20:00:00", "2024-05-01 22:00:00", {{"人数", 4}});
  DictionaryRef condition = Dictionary::New({{"人数", Value("5")},
                                             {"目标房间编号", Value("A05")},
                                             {"模式编号", Value("MT")},
                                             {"现在时间", Value("2024-05-01 21:00:00")},
                                             {"批次号", Value("P1")},
                                             {"买单号", Value("B1")}});
  TransferChargeDetail(condition);
  // Every row of the entry, old or new, has 21 columns.
  EXPECT_EQ(EntryCaptions(condition, "消费计费明细表").size(), 21u);
  const std::vector<Texts> rows = EntryRows(condition, "消费计费明细表");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][18], "0");  // the stored top-up flag is never shown
  // The stored row keeps its own 人数 4, while the new row takes the input's 5.
  EXPECT_EQ(rows[0][12], "4");
  // The target row has batch, bill, room A05 and charge number 000000. Its span runs from now to
  // the cut segment's end, 22:00, under MT. Columns 10 to 12 hold minimum 250, price 44 and 人数 5.
  EXPECT_EQ(rows[1], (Texts{"P1", "B1", "A05", "000000", "2024-05-01 21:00:00", "0", "MT", "2024-05-01 21:00:00",
                            "2024-05-01 22:00:00", "0", "250", "44", "5", "0", "0", "0", "0", "0", "0", "0", "1"}));
  // The price and minimum are also left in the condition itself for the caller.
  EXPECT_EQ(condition->Item("时段价格").ToText(), "44");
  EXPECT_EQ(condition->Item("最低消费金额").ToText(), "250");
  EXPECT_TRUE(condition->Exists("最后开始时间"));
}

// Mode XX has no priced entry. The price fields stay empty, but the cut row and the new row are
// still written.
TEST(TransferChargeDetailTest, WithoutAModeInForceThePricesAreEmptyAndTheRowsStay) {
  StayVenue venue;
  venue.Segment("A01", "C1", "M1", "2024-05-01 20:00:00", "2024-05-01 22:00:00");
  DictionaryRef condition = Dictionary::New({{"模式编号", Value("XX")},
                                             {"现在时间", Value("2024-05-01 21:00:00")},
                                             {"批次号", Value("P1")},
                                             {"买单号", Value("B1")}});
  // The return code is not checked here, only what the call leaves behind.
  TransferChargeDetail(condition);
  EXPECT_EQ(condition->Item("时段价格").ToText(), "");
  const std::vector<Texts> rows = EntryRows(condition, "消费计费明细表");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][10], "");
  EXPECT_EQ(rows[1][11], "");
}

}  // namespace
}  // namespace rovenna
