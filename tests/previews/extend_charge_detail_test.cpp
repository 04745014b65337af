/*
 * Checks that ExtendChargeDetail adds to a host condition a 21-caption 消费计费明细表 entry: the stored
 * segments of the room's batch, then one extension row priced by the slot in force. It also adds
 * the slot's price and minimum as the texts 时段价格 and 最低消费金额. Extension builds each condition and
 * the fixture's venue supplies the room, its opening movement, one stored segment and the two
 * slots of mode ME. The later cases cover a room with no bill, and inputs that name no mode in
 * force or no start.
 */
#include "previews/extend_charge_detail.h"

#include <gtest/gtest.h>

#include "stay_venue.h"

namespace rovenna {
namespace {

using testing::EntryCaptions;
using testing::EntryRows;
using testing::MessageRecorder;
using testing::StayVenue;
using testing::Texts;

// Every condition has six guests in room A01 with now at 19:55. The batch defaults to P0, and the
// first test shows it replaced by P1, the batch of the room's bill.
DictionaryRef Extension(const std::string& mode, const std::string& start, const std::string& end,
                        const std::string& batch = "P0") {
  return Dictionary::New({{"人数", Value("6")},
                          {"房间编号", Value("A01")},
                          {"模式编号", Value(mode)},
                          {"开始时间", Value(start)},
                          {"结束时间", Value(end)},
                          {"现在时间", Value("2024-05-01 19:55")},
                          {"批次号", Value(batch)}});
}

// Room A01 holds bill B1 of batch P1 (whatever batch the host names); an
// empty-named room elsewhere does not get in the way. ME costs 100 until
// 20:00 and 200 from then on.
class ExtendChargeDetailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    venue_.Room("A01", "T1", "1", "B1");
    // Two rooms with empty names, which must not match the lookup of room A01.
    venue_.db.Insert("房间表", {{"房间编号", "A08"}, {"房间名称", ""}});
    venue_.db.Insert("房间表", {{"房间编号", "A09"}, {"房间名称", ""}});
    // The opening movement that ties bill B1 of room A01 to batch P1.
    venue_.db.Insert("消费位置明细表", {{"批次号", "P1"},
                                         {"买单号", "B1"},
                                         {"房间编号", "A01"},
                                         {"操作类型", "开房"},
                                         {"发生时间", "2024-05-01 18:00:00"}});
    // The one stored segment, C1 under M1 from 18:00 to 20:00, which becomes the first expected
    // row.
    venue_.Segment("A01", "C1", "M1", "2024-05-01 18:00:00", "2024-05-01 20:00:00");
    // The 15 ignored minutes and the discount flag of 1 show up nowhere in the extension row: its
    // start stays 20:00 and its 是否打折 is 0.
    venue_.PricedMode("ME", {{"开房忽略时间", 15}, {"是否打折", "1"}}, {{"基价", 100}}, "00:00:00", "20:00:00");
    // The slot from 20:00 on, base 200 and minimum 500, which the extension row and the two texts
    // take.
    venue_.Slot("ME", {{"基价", 200}, {"最低消费金额", 500}}, "20:00:00", "23:59:59");
  }
  StayVenue venue_;
  MessageRecorder messages_;
};

TEST_F(ExtendChargeDetailTest, StoredSegmentsOfTheRoomsBatchThenTheExtensionRow) {
  DictionaryRef condition = Extension("ME", "2024-05-01 20:00", "2024-05-01 22:00");
  EXPECT_EQ(ExtendChargeDetail(condition), 0);
  EXPECT_TRUE(messages_.messages().empty());
  // There are 21 captions, the same set the open preview writes.
  EXPECT_EQ(EntryCaptions(condition, "消费计费明细表").size(), 21u);
  // The stored row is copied as stored. The extension row has 计费单号 000000, takes 发生时间 from now
  // with seconds added, and rewrites its start and end with slashes.
  EXPECT_EQ(EntryRows(condition, "消费计费明细表"),
            (std::vector<Texts>{
                {"P1", "B1", "A01", "C1", "2024-05-01 18:00:00", "0", "M1", "2024-05-01 18:00:00",
                 "2024-05-01 20:00:00", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1"},
                // Priced at 20:01, never shifted, never discounted, an extension.
                {"P1", "B1", "A01", "000000", "2024-05-01 19:55:00", "0", "ME", "2024/05/01 20:00:00",
                 "2024/05/01 22:00:00", "0", "500", "200", "6", "0", "0", "0", "0", "0", "0", "1", "1"}}));
  // These texts repeat the extension row's 房费基价 and 最低消费.
  EXPECT_EQ(condition->Item("时段价格").ToText(), "200");
  EXPECT_EQ(condition->Item("最低消费金额").ToText(), "500");
}

TEST_F(ExtendChargeDetailTest, ARoomWithoutABillKeepsTheHostsBatchAndAnEmptyBill) {
  // With no current bill, the room's batch cannot be found through it.
  venue_.db.Execute("UPDATE 房间表 SET 当前买单号 = '' WHERE 房间编号 = 'A01'");
  // The start equals the end, so the stay has zero length, and the host names batch P9.
  DictionaryRef condition = Extension("ME", "2024-05-01 19:00", "2024-05-01 19:00", "P9");
  ExtendChargeDetail(condition);
  const std::vector<Texts> rows = EntryRows(condition, "消费计费明细表");
  ASSERT_EQ(rows.size(), 1u);
  // Columns 0, 1, 7 and 8: the host's batch is kept, the bill is empty, and the zero-length stay
  // keeps its times, written with slashes.
  EXPECT_EQ((Texts{rows[0][0], rows[0][1], rows[0][7], rows[0][8]}),
            (Texts{"P9", "", "2024/05/01 19:00:00", "2024/05/01 19:00:00"}));
}

// Mode XX has no slot in force and an empty start is not a moment. Either one raises an error
// before the entry is added.
TEST_F(ExtendChargeDetailTest, NoModeInForceOrNoStartAddsNothing) {
  for (DictionaryRef condition : {Extension("XX", "2024-05-01 20:00", "2024-05-01 22:00"),
                                  Extension("ME", "", "2024-05-01 22:00")}) {
    EXPECT_NE(testing::ErrorOf([&] { ExtendChargeDetail(condition); }), 0);
    EXPECT_FALSE(condition->Exists("消费计费明细表"));
  }
}

}  // namespace
}  // namespace rovenna
