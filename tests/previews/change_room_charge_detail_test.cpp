/*
 * Checks the room change preview, which lists a stay's charge segments into the 消费计费明细表 entry of a
 * condition dictionary. The fixture venue holds one segment in room A02 and three in A01: one
 * ended, one running with equal start and end, and one starting later. Each test builds a
 * condition for a move at 21:00 and reads the entry back as one summary line per row.
 */
#include "previews/change_room_charge_detail.h"

#include <gtest/gtest.h>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryRows;
using testing::StayVenue;
using testing::Texts;

// "room charge mode start~end persons" of every row.
Texts Summary(const DictionaryRef& condition) {
  // Columns 7 and 8 hold full date-times; substr(11) drops the 11-character date and blank,
  // leaving the time of day.
  Texts rows;
  for (const Texts& row : EntryRows(condition, "消费计费明细表")) {
    rows.push_back(row[2] + " " + row[3] + " " + row[6] + " " + row[7].substr(11) + "~" + row[8].substr(11) + " " +
                   row[12]);
  }
  return rows;
}

DictionaryRef Change(const std::string& old_room, const std::string& target_room) {
  return Dictionary::New({{"目标房间编号", Value(target_room)},
                          {"模式编号", Value("MT")},
                          {"现在时间", Value("2024-05-01 21:00")},
                          {"批次号", Value("P1")},
                          {"买单号", Value("B1")},
                          {"原房间编号", Value(old_room)}});
}

class ChangeRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    venue_.PricedMode("MT");
    venue_.Segment("A02", "C0", "M2", "2024-05-01 17:00:00", "2024-05-01 18:00:00", {{"人数", 2}});
    venue_.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 19:00:00", {{"人数", 3}});  // ended
    venue_.Segment("A01", "C1", "M1", "2024-05-01 20:00:00", "2024-05-01 20:00:00", {{"人数", 4}});  // running
    venue_.Segment("A01", "C1", "M1", "2024-05-01 21:30:00", "2024-05-01 23:00:00", {{"人数", 5}});  // later
  }
  StayVenue venue_;
};

TEST_F(ChangeRoomTest, OtherRoomsStayOldRoomEndsNowAndEachOldSegmentIsCarriedOver) {
  DictionaryRef condition = Change("A01", "A05");
  // Every old-room segment takes mode 00 and ends at 21:00. Each copy in A05 starts at 21:00 under
  // charge number 000000 and mode MT, and keeps the persons of its segment.
  EXPECT_EQ(ChangeRoomChargeDetail(condition), 0);
  // A copy never ends before it starts: one whose segment ended before the
  // change, or still runs, ends at the change.
  EXPECT_EQ(Summary(condition), (Texts{"A02 C0 M2 17:00:00~18:00:00 2",
                                       "A01 C1 00 18:00:00~21:00:00 3",
                                       "A01 C1 00 20:00:00~21:00:00 4",
                                       "A01 C1 00 21:30:00~21:00:00 5",
                                       "A05 000000 MT 21:00:00~21:00:00 3",
                                       "A05 000000 MT 21:00:00~21:00:00 4",
                                       "A05 000000 MT 21:00:00~23:00:00 5"}));
  EXPECT_EQ(EntryRows(condition, "消费计费明细表")[4][4], "2024-05-01 21:00:00");
  EXPECT_EQ(EntryRows(condition, "消费计费明细表")[4][18], "1");  // stored fields are kept
  // Besides the entry, the run leaves 时段价格, 最低消费金额 and 人数 in the condition.
  EXPECT_EQ(condition->Item("时段价格").ToText(), "100");
  EXPECT_EQ(condition->Item("最低消费金额").ToText(), "300");
  EXPECT_TRUE(condition->Exists("人数"));
}

TEST_F(ChangeRoomTest, EmptyOldRoomCarriesNothingOver) {
  DictionaryRef condition = Change("", "A05");
  ChangeRoomChargeDetail(condition);
  // With no old room, nothing is copied or ended, and the four stored segments come back as
  // stored.
  EXPECT_EQ(Summary(condition).size(), 4u);
  EXPECT_EQ(Summary(condition)[1], "A01 C1 M1 18:00:00~19:00:00 3");
}

TEST_F(ChangeRoomTest, TheSameRoomShowsItsSegmentsThenTheirCopies) {
  DictionaryRef condition = Change("A02", "A02");
  ChangeRoomChargeDetail(condition);
  // Here the rows of A01 come before those of A02, and the copy follows its own old segment.
  EXPECT_EQ(Summary(condition), (Texts{"A01 C1 M1 18:00:00~19:00:00 3", "A01 C1 M1 20:00:00~20:00:00 4",
                                       "A01 C1 M1 21:30:00~23:00:00 5", "A02 C0 00 17:00:00~21:00:00 2",
                                       "A02 000000 MT 21:00:00~21:00:00 2"}));
}

TEST_F(ChangeRoomTest, APresentEntryAddsNothing) {
  DictionaryRef condition = Change("A01", "A05");
  condition->Add("消费计费明细表", Value("x"));
  // The call fails, and 时段价格 is never added to the condition.
  EXPECT_NE(testing::ErrorOf([&] { ChangeRoomChargeDetail(condition); }), 0);
  EXPECT_FALSE(condition->Exists("时段价格"));
}

}  // namespace
}  // namespace rovenna
