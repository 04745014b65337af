/*
 * Checks two previews for extending a stay. ExtendModeList builds 模式列表 from the modes of the
 * batch's stored segments, the new mode and the defaults of the room types involved.
 * ExtendRoomBaseInfo builds 房间基本信息 from the batch's charge numbers and ends with a row for the
 * extension being settled. ModeInputs gives the two inputs the mode list reads. The venue in each
 * test holds only the modes, rooms, movements and segments that the test inserts.
 */
#include "previews/extend_mode_list.h"

#include <gtest/gtest.h>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryColumn;
using testing::EntryColumnSortedFrom;
using testing::EntryRows;
using testing::MessageRecorder;
using testing::StayVenue;
using testing::Texts;

// The mode list reads only the new mode and the batch.
DictionaryRef ModeInputs(const std::string& mode, const std::string& batch) {
  return Dictionary::New({{"模式编号", Value(mode)}, {"批次号", Value(batch)}});
}

TEST(ExtendModeListTest, TheLatestModeIsListedAmongTheOthersAndBesideTheNewOne) {
  StayVenue venue;
  venue.Mode("M1", "T1");
  venue.Mode("M2", "T1");
  // The type name holds a single quote, and D3, its default, must still be found through it.
  venue.Mode("M3", "T'3");
  venue.Mode("D1", "T1", "1");
  venue.Mode("D3", "T'3", "1");
  // The segments are inserted out of order. The expected list still puts M1, which starts at
  // 18:00, before M2, which starts at 20:00.
  venue.Segment("A01", "C1", "M2", "2024-05-01 20:00:00", "2024-05-01 21:00:00");
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 20:00:00");

  DictionaryRef condition = ModeInputs("M3", "P1");
  EXPECT_EQ(ExtendModeList(condition), 0);
  // The first four rows are compared in order: the segment modes M1 and M2, then the latest mode
  // M2 and the new mode M3. The rows from the fifth on are compared sorted, so the order of D1 and
  // D3 is left open.
  EXPECT_EQ(EntryColumnSortedFrom(condition, "模式列表", "模式编号", 4), (Texts{"M1", "M2", "M2", "M3", "D1", "D3"}));
  EXPECT_TRUE(condition->Exists("原模式编号"));

  // When the new mode is the latest one, no further row is added for it and only T1's default
  // follows.
  DictionaryRef only_new = ModeInputs("M2", "P1");
  ExtendModeList(only_new);
  EXPECT_EQ(EntryColumn(only_new, "模式列表", "模式编号"), (Texts{"M1", "M2", "D1"}));
}

TEST(ExtendModeListTest, WithoutSegmentsTheNewModeAloneThenItsDefaults) {
  StayVenue venue;
  venue.Mode("M3", "T3");
  venue.Mode("D3", "T3", "1");
  // DX is the default of the empty type. It is left out whenever a mode names a type.
  venue.Mode("DX", "", "1");
  DictionaryRef condition = ModeInputs("M3", "P9");
  ExtendModeList(condition);
  EXPECT_EQ(EntryColumn(condition, "模式列表", "模式编号"), (Texts{"M3", "D3"}));

  // Nothing named: the single empty room type.
  DictionaryRef nothing = ModeInputs("", "");
  ExtendModeList(nothing);
  EXPECT_EQ(EntryColumn(nothing, "模式列表", "模式编号"), (Texts{"DX"}));
}

TEST(ExtendRoomBaseInfoTest, MovementsOfTheRoomsBatchThenTheExtensionBeingSettled) {
  StayVenue venue;
  MessageRecorder messages;
  venue.Room("A01", "T1", "2", "B1");
  venue.db.Insert("房间表", {{"房间编号", "A09"}, {"房间名称", ""}});
  venue.db.Insert("房间表", {{"房间编号", "A08"}, {"房间名称", ""}});
  venue.db.Insert("消费位置明细表", {{"批次号", "P1"},
                                      {"买单号", "B1"},
                                      {"房间编号", "A01"},
                                      {"操作类型", "开房"},
                                      {"发生时间", "2024-05-01 18:00:00"}});
  // A segment in room A02 is listed with the others, placed by its start.
  venue.Segment("A02", "C2", "M1", "2024-05-01 19:00:00", "2024-05-01 20:00:00");
  // C1 has two segments, and it appears once, at its earliest start of 18:00.
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:30:00", "2024-05-01 19:00:00");
  venue.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 18:30:00");

  // The room's current bill belongs to batch P1, whatever batch the host names.
  DictionaryRef condition = Dictionary::New({{"现在时间", Value("2024/05/01 21:00")},
                                             {"房间编号", Value("A01")},
                                             {"批次号", Value("P0")},
                                             {"买单号", Value("Bx")}});
  EXPECT_EQ(ExtendRoomBaseInfo(condition), 0);
  EXPECT_TRUE(messages.messages().empty());
  // The extension row comes last, with 结帐房间 1 and 计费单号 000000. Its start is now, rewritten with
  // dashes and seconds.
  EXPECT_EQ(EntryRows(condition, "房间基本信息"),
            (std::vector<Texts>{{"P1", "B1", "A01", "0", "2024-05-01 18:00:00", "C1"},
                                {"P1", "B1", "A02", "0", "2024-05-01 19:00:00", "C2"},
                                {"P1", "B1", "A01", "1", "2024-05-01 21:00:00", "000000"}}));

  // For an unknown room with no now, the host's batch and bill are kept and the start is empty.
  DictionaryRef unknown = Dictionary::New({{"房间编号", Value("Z9")}, {"批次号", Value("P0")}, {"买单号", Value("Bx")}});
  ExtendRoomBaseInfo(unknown);
  EXPECT_EQ(EntryRows(unknown, "房间基本信息"), (std::vector<Texts>{{"P0", "Bx", "Z9", "1", "", "000000"}}));
}

}  // namespace
}  // namespace rovenna
