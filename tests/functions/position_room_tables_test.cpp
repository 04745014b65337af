/*
 * Tests the providers that list a batch's room movements and the rooms of its billing segments,
 * each in a live and a history form. SetUp fills the movement, segment, room and room type tables
 * and binds them. Each provider reads 批次号 and adds one entry under its table's name. Movements are
 * expected in the order of 发生时间, which Move copies from 进房时间. Rooms come as one row per segment
 * whose room and room type both have rows.
 */
#include "functions/position_room_tables.h"

#include "functions/provider_test.h"

namespace rovenna::testing {
namespace {
using Rows = std::vector<std::vector<std::string>>;

// Caption order of the movement entry; each row's values follow it.
const std::vector<std::string> kPositionCaptions = {"房间编号", "计费单号", "进房时间", "出房时间",
                                                    "操作类型", "是否首次开房", "进场人数"};
const std::vector<std::string> kRoomCaptions = {"房间编号", "房间名称", "房间类型编号", "房间状态编号", "房间类型名称"};

class PositionRoomTablesTest : public ProviderTest {
 protected:
  void SetUp() override {
    db_.Insert("房间类型表", {{"房间类型编号", "T1"}, {"房间类型名称", "小包"}});
    db_.Insert("房间表", {{"房间编号", "A01"}, {"房间名称", "一号"}, {"房间类型编号", "T1"}, {"房间状态编号", "2"}});
    // A02's type T9 has no 房间类型表 row, so segments in A02 yield no room row.
    db_.Insert("房间表", {{"房间编号", "A02"}, {"房间名称", "二号"}, {"房间类型编号", "T9"}});  // type unknown

    // J2 is inserted before J1 yet listed after it, since its 发生时间 is later; the empty 出房时间 is
    // read back as "".
    Move("消费位置明细表", "P1", "A01", "J2", "转入", "2024-05-01 20:00:00", "", "0", 2);
    Move("消费位置明细表", "P1", "A03", "J1", "开房", "2024-05-01 18:00:00", "2024-05-01 20:00:00", "1", 4);
    Move("消费位置明细表", "P2", "A01", "J9", "开房", "2024-05-01 18:00:00", "", "1", 1);
    Move("消费位置明细历史表", "H1", "A02", "K1", "开房", "2024-04-01 18:00:00", "2024-04-01 19:00:00", "1", 3);

    // Three A01 segments give three identical room rows: rows are not merged.
    for (const char* charge_no : {"J2", "J3", "J4"}) Segment("消费计费明细表", "P1", "A01", charge_no);
    Segment("消费计费明细表", "P1", "A02", "J5");  // room type has no row
    Segment("消费计费明细表", "P1", "A07", "J6");  // room has no row
    // The history segment is in A01 while H1's history movement is in A02, so the history room
    // table follows segments, not movements, and joins the live 房间表.
    Segment("消费计费明细历史表", "H1", "A01", "K1");
    db_.Bind();
  }

  // 发生时间 is set to `in`, so movements sort by their entry time.
  void Move(const std::string& table, const std::string& batch, const std::string& room, const std::string& charge_no,
            const std::string& kind, const std::string& in, const std::string& out, const std::string& first,
            int guests) {
    db_.Insert(table, {{"批次号", batch}, {"房间编号", room}, {"计费单号", charge_no}, {"操作类型", kind},
                       {"进房时间", in}, {"出房时间", out}, {"是否首次开房", first}, {"进场人数", guests},
                       {"发生时间", in}});
  }
  void Segment(const std::string& table, const std::string& batch, const std::string& room,
               const std::string& charge_no) {
    db_.Insert(table, {{"批次号", batch}, {"房间编号", room}, {"计费单号", charge_no}});
  }
};

// Each case runs one provider on a condition holding only 批次号.
TEST_F(PositionRoomTablesTest, MovementsAndRoomsOfTheBatch) {
  struct Case {
    const char* name;
    DataProvider provider;
    std::string batch;
    std::string key;
    std::vector<std::string> captions;
    Rows rows;
  };
  const Case cases[] = {
      {"movements by the moment recorded", &GetPositionDetailTable, "P1", "消费位置明细表", kPositionCaptions,
       {{"A03", "J1", "2024-05-01 18:00:00", "2024-05-01 20:00:00", "开房", "1", "4"},
        {"A01", "J2", "2024-05-01 20:00:00", "", "转入", "0", "2"}}},
      {"history movements", &GetHisPositionDetailTable, "H1", "消费位置明细表", kPositionCaptions,
       {{"A02", "K1", "2024-04-01 18:00:00", "2024-04-01 19:00:00", "开房", "1", "3"}}},
      {"a batch without movements", &GetPositionDetailTable, "P9", "消费位置明细表", kPositionCaptions, {}},
      {"one row per segment whose room and type exist", &GetBatchRoomTable, "P1", "房间表", kRoomCaptions,
       {{"A01", "一号", "T1", "2", "小包"}, {"A01", "一号", "T1", "2", "小包"}, {"A01", "一号", "T1", "2", "小包"}}},
      {"history segments with the live rooms", &GetHisBatchRoomTable, "H1", "房间表", kRoomCaptions,
       {{"A01", "一号", "T1", "2", "小包"}}},
      {"a batch without segments", &GetBatchRoomTable, "P9", "房间表", kRoomCaptions, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf({{"批次号", c.batch}});
    c.provider(condition);
    // Only the result key is added, since 批次号 is the only input these providers read.
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"批次号", c.key}));
    const auto entry = EntryOf(condition, c.key);
    EXPECT_EQ(entry.captions, c.captions);
    EXPECT_EQ(entry.rows, c.rows);
  }
}

// Drops the live movement and segment tables, then checks that the history twins still work and
// the live providers fail.
TEST_F(PositionRoomTablesTest, TheHistoryTwinsReadNoLiveBatchTable) {
  db_.Execute("DROP TABLE 消费位置明细表");
  db_.Execute("DROP TABLE 消费计费明细表");
  DictionaryRef condition = ConditionOf({{"批次号", "H1"}});
  GetHisPositionDetailTable(condition);
  GetHisBatchRoomTable(condition);
  EXPECT_EQ(EntryOf(condition, "消费位置明细表").rows.size(), 1u);
  EXPECT_EQ(EntryOf(condition, "房间表").rows.size(), 1u);

  // The live providers now fail, and leave their keys out.
  DictionaryRef live = ConditionOf({{"批次号", "P1"}});
  EXPECT_EQ(ErrorOf([&] { GetPositionDetailTable(live); }), kErrGateway);
  EXPECT_EQ(ErrorOf([&] { GetBatchRoomTable(live); }), kErrGateway);
  // A failing provider leaves the dictionary as it was.
  EXPECT_EQ(live->Keys(), (std::vector<std::string>{"批次号"}));
  // A second add of a present key fails.
  EXPECT_EQ(ErrorOf([&] { GetHisBatchRoomTable(condition); }), kErrDuplicateKey);
}

}  // namespace
}  // namespace rovenna::testing
