/*
 * Tests GetRoomFeeAlgoList and GetHisRoomFeeAlgoList, which add 房费算法列表: eight rows of fixed codes
 * and names, with a fee per row computed from the batch's segments and its opening movements. Rows
 * 0 and 103 always hold 0. Row 1 holds the given room's first segment fee and row 101 the fee of
 * the room whose 开房 row has 是否首次开房 "1". Rows 108, 200, 211 and 212 hold the maximum, sum, average
 * and minimum over every segment of the batch. A fee with nothing to compute from is written as
 * "".
 */
#include "functions/room_fee_algo_list.h"

#include "functions/provider_test.h"

namespace rovenna::testing {
namespace {

class RoomFeeAlgoListTest : public ProviderTest {
 protected:
  void SetUp() override {
    // A01's two segments, 30 and 50, test which fee row 1 takes: the expected value is 30, not the
    // sum 80.
    Segment("消费计费明细表", "P1", "A01", 30);
    Segment("消费计费明细表", "P1", "A01", 50);
    Segment("消费计费明细表", "P1", "A02", 100);
    Segment("消费计费明细表", "P3", "A01", 70);  // a batch whose rooms none opened first
    Opening("消费位置明细表", "P1", "A02", "1");
    // Only A02 is marked as opened first, so row 101 for P1 is A02's 100.
    Opening("消费位置明细表", "P1", "A01", "0");
    Opening("消费位置明细表", "P3", "A01", "0");
    // Fees 12.5 and 20 check fractional output: sum 32.5, average 16.25.
    Segment("消费计费明细历史表", "H1", "A05", 12.5);
    Segment("消费计费明细历史表", "H1", "A06", 20);
    Opening("消费位置明细历史表", "H1", "A06", "1");
    db_.Bind();
  }

  void Segment(const std::string& table, const std::string& batch, const std::string& room, double fee) {
    db_.Insert(table, {{"批次号", batch}, {"房间编号", room}, {"房间费应收", fee}});
  }
  void Opening(const std::string& table, const std::string& batch, const std::string& room, const std::string& first) {
    db_.Insert(table, {{"批次号", batch}, {"房间编号", room}, {"操作类型", "开房"}, {"是否首次开房", first}});
  }
};

// Worked for P1: segments 30, 50 and 100 give max 100, sum 180, average 180/3 = 60 and min 30; the
// average is over segments, not rooms.
TEST_F(RoomFeeAlgoListTest, EachCodeWithTheFeeItsRuleGives) {
  struct Case {
    const char* name;
    DataProvider provider;
    std::vector<std::pair<std::string, std::string>> inputs;
    // The fees of rows "1", "101", "108", "200", "211", "212".
    std::vector<std::string> fees;
  };
  // Row 101 is "" for P3 because its only opening has 是否首次开房 "0", while the aggregates still use
  // its one segment of 70.
  const Case cases[] = {
      {"the first of the room's two segments; aggregates over every room", &GetRoomFeeAlgoList,
       {{"批次号", "P1"}, {"房间编号", "A01"}}, {"30", "100", "100", "180", "60", "30"}},
      {"the other room", &GetRoomFeeAlgoList, {{"批次号", "P1"}, {"房间编号", "A02"}},
       {"100", "100", "100", "180", "60", "30"}},
      {"a room not in the batch", &GetRoomFeeAlgoList, {{"批次号", "P1"}, {"房间编号", "A09"}},
       {"", "100", "100", "180", "60", "30"}},
      {"an empty room", &GetRoomFeeAlgoList, {{"批次号", "P1"}, {"房间编号", ""}},
       {"", "100", "100", "180", "60", "30"}},
      {"no room opened first", &GetRoomFeeAlgoList, {{"批次号", "P3"}, {"房间编号", "A01"}},
       {"70", "", "70", "70", "70", "70"}},
      {"a batch without segments", &GetRoomFeeAlgoList, {{"批次号", "P9"}}, {"", "", "", "", "", ""}},
      {"the history twin", &GetHisRoomFeeAlgoList, {{"批次号", "H1"}, {"房间编号", "A05"}},
       {"12.5", "20", "20", "32.5", "16.25", "12.5"}},
      {"the history twin of a live batch", &GetHisRoomFeeAlgoList, {{"批次号", "P1"}, {"房间编号", "A01"}},
       {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf(c.inputs);
    c.provider(condition);
    // 房间编号 is appended when absent (the P9 case), so the keys are the same in every case.
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"批次号", "房间编号", "房费算法列表"}));
    const auto entry = EntryOf(condition, "房费算法列表");
    EXPECT_EQ(entry.captions, (std::vector<std::string>{"Keys", "房费", "算法"}));
    const auto& f = c.fees;
    // The first row and the last row carry fixed codes with fee 0 regardless of the data.
    EXPECT_EQ(entry.rows, (std::vector<std::vector<std::string>>{{"0", "0", "分钟"},
                                                                  {"1", f[0], "结帐房间"},
                                                                  {"101", f[1], "开房房间"},
                                                                  {"108", f[2], "最大房费"},
                                                                  {"200", f[3], "累加房费"},
                                                                  {"211", f[4], "平均房费"},
                                                                  {"212", f[5], "最小房费"},
                                                                  {"103", "0", "新计时"}}));
  }
}

// Reads the raw collections rather than the texts: a row is a keyed record whose first field is
// named Key, though the first caption reads Keys.
TEST_F(RoomFeeAlgoListTest, ARowIsARecordKeyedByItsFieldsWhileTheFirstCaptionIsKeys) {
  DictionaryRef condition = ConditionOf({{"批次号", "P1"}, {"房间编号", "A01"}});
  GetRoomFeeAlgoList(condition);
  const CollectionRef rows = condition->Item("房费算法列表").AsCollection()->Item("数据").AsCollection();
  // Item(2) is the row of code 1, as the row of code 0 comes first.
  const CollectionRef row = rows->Item(2).AsCollection();
  EXPECT_EQ(row->Item("Key").ToText(), "1");
  EXPECT_EQ(row->Item("房费").ToText(), "30");
  EXPECT_EQ(row->Item("算法").ToText(), "结帐房间");
}

TEST_F(RoomFeeAlgoListTest, TheHistoryTwinReadsNoLiveTableAndFailuresThrow) {
  db_.Execute("DROP TABLE 消费计费明细表");
  db_.Execute("DROP TABLE 消费位置明细表");
  DictionaryRef condition = ConditionOf({{"批次号", "H1"}, {"房间编号", "A06"}});
  GetHisRoomFeeAlgoList(condition);
  // rows[1] is the row of code 1; for A06 its fee is 20.
  EXPECT_EQ(EntryOf(condition, "房费算法列表").rows[1][1], "20");
  EXPECT_EQ(ErrorOf([&] { GetHisRoomFeeAlgoList(condition); }), kErrDuplicateKey);

  DictionaryRef live = ConditionOf({{"批次号", "P1"}});
  EXPECT_EQ(ErrorOf([&] { GetRoomFeeAlgoList(live); }), kErrGateway);
  // The failing provider has already appended 房间编号 but adds no entry.
  EXPECT_EQ(live->Keys(), (std::vector<std::string>{"批次号", "房间编号"}));
}

}  // namespace
}  // namespace rovenna::testing
