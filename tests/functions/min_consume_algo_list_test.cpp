/*
 * Checks the list of minimum-consumption algorithms: nine fixed codes, each paired with the
 * minimum its rule derives from a batch's billing segments and position records, and with its
 * name. The rules cover the given room, the first-opened room, the largest, total, average and
 * smallest segment minimums, the segment used longest, and the first-opened room's minimum times
 * its head count. A per-minute code stays 0. A fixed clock supplies the moment against which a
 * running segment is measured; a running segment is one whose end moment equals its start. The
 * history twin reads the history tables.
 */
#include "functions/min_consume_algo_list.h"

#include <memory>
#include <string>
#include <vector>

#include "functions/provider_test.h"
#include "support/dialect_gateway.h"

namespace rovenna::testing {
namespace {

class MinConsumeAlgoListTest : public ProviderTest {
 protected:
  void SetUp() override {
    // Finished segments of 30 and 90 minutes, and one running since 20:00.
    Segment("消费计费明细表", "P1", "A01", "2024-05-01 18:00:00", "2024-05-01 18:30:00", 100);
    Segment("消费计费明细表", "P1", "A02", "2024-05-01 18:30:00", "2024-05-01 20:00:00", 200);
    Segment("消费计费明细表", "P1", "A03", "2024-05-01 20:00:00", "2024-05-01 20:00:00", 350);
    // A02 is the first-opened room with 4 guests, so row 209 for P1 is 4 × 200 = 800. A01's
    // transfer record does not count.
    Position("消费位置明细表", "P1", "A02", "开房", "1", Value(4));
    Position("消费位置明细表", "P1", "A01", "转入", "0", Value(9));
    // No room opened first.
    Segment("消费计费明细表", "P3", "A01", "2024-05-01 18:00:00", "2024-05-01 19:00:00", 60);
    Position("消费位置明细表", "P3", "A01", "开房", "0", Value(2));
    // A first-opened room without a head count.
    Segment("消费计费明细表", "P4", "A01", "2024-05-01 18:00:00", "2024-05-01 19:00:00", 60);
    Position("消费位置明细表", "P4", "A01", "开房", "1", Value(""));

    Segment("消费计费明细历史表", "H1", "A05", "2024-04-01 18:00:00", "2024-04-01 19:00:00", 80);
    Segment("消费计费明细历史表", "H1", "A06", "2024-04-01 19:00:00", "2024-04-01 19:10:00", 30.5);
    Position("消费位置明细历史表", "H1", "A05", "开房", "1", Value(3));
    db_.Bind();
  }

  void Segment(const std::string& table, const std::string& batch, const std::string& room, const std::string& start,
               const std::string& end, double minimum) {
    db_.Insert(table, {{"批次号", batch}, {"房间编号", room}, {"开始时间", start}, {"结束时间", end},
                       {"最低消费", minimum}});
  }
  void Position(const std::string& table, const std::string& batch, const std::string& room, const std::string& kind,
                const std::string& first, Value guests) {
    db_.Insert(table, {{"批次号", batch}, {"房间编号", room}, {"操作类型", kind}, {"是否首次开房", first},
                       {"进场人数", guests}});
  }
};

TEST_F(MinConsumeAlgoListTest, EachCodeWithTheMinimumItsRuleGives) {
  struct Case {
    const char* name;
    DataProvider provider;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string now;
    // The minimums of rows "100", "101", "108", "125", "126", "130", "139", "209".
    std::vector<std::string> minimums;
  };
  // For P1 at 20:45, the minimums 100, 200 and 350 give a largest of 350, a total of 650, an
  // average of 650 / 3 = 216.666666666667 and a smallest of 100. The running A03 has run 45
  // minutes against A02's 90, so row 139 stays 200 until A03 passes 90 minutes.
  const Case cases[] = {
      {"the 90-minute segment is used longest while the running one counts 45", &GetMinConsumeAlgoList,
       {{"批次号", "P1"}, {"房间编号", "A01"}}, "2024-05-01 20:45:00",
       {"100", "200", "350", "650", "216.666666666667", "100", "200", "800"}},
      {"the running segment once it has run 91 minutes", &GetMinConsumeAlgoList,
       {{"批次号", "P1"}, {"房间编号", "A01"}}, "2024-05-01 21:31:00",
       {"100", "200", "350", "650", "216.666666666667", "100", "350", "800"}},
      {"a room not in the batch", &GetMinConsumeAlgoList, {{"批次号", "P1"}, {"房间编号", "A09"}},
       "2024-05-01 20:45:00", {"", "200", "350", "650", "216.666666666667", "100", "200", "800"}},
      {"no room opened first", &GetMinConsumeAlgoList, {{"批次号", "P3"}, {"房间编号", ""}}, "2024-05-01 20:45:00",
       {"", "", "60", "60", "60", "60", "60", "0"}},
      {"a first-opened room without a head count", &GetMinConsumeAlgoList, {{"批次号", "P4"}, {"房间编号", "A01"}},
       "2024-05-01 20:45:00", {"60", "60", "60", "60", "60", "60", "60", "0"}},
      {"a batch without segments", &GetMinConsumeAlgoList, {{"批次号", "P9"}}, "2024-05-01 20:45:00",
       {"", "", "", "", "", "", "", "0"}},
      {"the history twin", &GetHisMinConsumeAlgoList, {{"批次号", "H1"}, {"房间编号", "A06"}}, "2024-05-01 20:45:00",
       {"30.5", "80", "80", "110.5", "55.25", "30.5", "80", "240"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedClock clock(c.now);
    DictionaryRef condition = ConditionOf(c.inputs);
    c.provider(condition);
    // 房间编号 appears even for P9, whose inputs lack it, because reading an absent key adds it.
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"批次号", "房间编号", "最低消费算法列表"}));
    const auto entry = EntryOf(condition, "最低消费算法列表");
    EXPECT_EQ(entry.captions, (std::vector<std::string>{"Keys", "最低消费", "算法"}));
    const auto& m = c.minimums;
    EXPECT_EQ(entry.rows, (std::vector<std::vector<std::string>>{{"100", m[0], "结帐房间"},
                                                                  {"101", m[1], "开房房间"},
                                                                  {"108", m[2], "低消最大"},
                                                                  {"125", m[3], "低消汇总"},
                                                                  {"126", m[4], "低消平均"},
                                                                  {"130", m[5], "低消最小"},
                                                                  {"139", m[6], "使用时间最长"},
                                                                  {"209", m[7], "开房人头"},
                                                                  {"387", "0", "按分钟"}}));
  }
}

// Row "139" in stored forms the engines read apart, with the minutes counted
// by the component: the 90-minute segment in two-digit hours against one of
// 60 minutes, 10:00 to 11:00, whose moments are stored otherwise.
TEST_F(MinConsumeAlgoListTest, TheSegmentUsedLongestWhateverFormItsMomentsAreStoredIn) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    std::string row_139;
  };
  // Moments are compared after they are read, not as text. One-digit hours, slashes, surrounding
  // blanks and an hour of 24 all parse. 8:00:00 equals 08:00:00, so that segment is running and
  // has run 12 h 45 min by 20:45. An unreadable end stops the provider with a type-mismatch error
  // that names the column, the value and the batch.
  const Case cases[] = {
      {"two-digit hours", "2024-05-01 10:00:00", "2024-05-01 11:00:00", "200"},
      {"a one-digit hour, four hours", "2024-05-01 7:00:00", "2024-05-01 11:00:00", "999"},
      {"slashes, four hours", "2024/05/01 07:00:00", "2024/05/01 11:00:00", "999"},
      {"blanks around, four hours", " 2024-05-01 07:00:00", "2024-05-01 11:00:00 ", "999"},
      {"an end at hour 24, four hours", "2024-04-30 20:00:00", "2024-04-30 24:00:00", "999"},
      {"an empty end: no use time", "2024-05-01 07:00:00", "", "200"},
      {"a running one in a one-digit hour, since 8:00", "2024-05-01 8:00:00", "2024-05-01 08:00:00", "999"},
      {"an unreadable end", "2024-05-01 07:00:00", "7 o'clock",
       "13: Type mismatch: column \"结束时间\" = \"7 o'clock\" in \"批次号\" = \"P1\" is not a moment"},
  };
  // The running segment of SetUp has run 45 minutes.
  FixedClock clock("2024-05-01 20:45:00");
  for (const Case& c : cases) {
    // Only the added A09 segment changes between cases. With a minimum of 999, it takes row 139
    // whenever it counts more minutes than A02's 90.
    db_.Execute("DELETE FROM 消费计费明细表 WHERE 房间编号 = 'A09'");
    Segment("消费计费明细表", "P1", "A09", c.start, c.end, 999);
    DictionaryRef condition = ConditionOf({{"批次号", "P1"}, {"房间编号", "A01"}});
    std::string row_139;
    const std::string failure = ErrorTextOf([&] {
      GetMinConsumeAlgoList(condition);
      row_139 = EntryOf(condition, "最低消费算法列表").rows[6][1];
    });
    // ErrorTextOf yields "returned" when nothing threw, so each case expects either the row 139
    // minimum or the error text.
    EXPECT_EQ(failure == "returned" ? row_139 : failure, c.row_139) << c.name;
  }
}

// The component counts the minutes: whatever dialect the gateway speaks, a
// host's own that says no minute count or clock included, no statement it
// is sent counts minutes or reads the database's clock.
TEST_F(MinConsumeAlgoListTest, RowOneThirtyNineSendsNoMinuteCountInAnyDialect) {
  FixedClock clock("2024-05-01 21:31:00");  // the running segment has run 91 minutes
  for (const auto& [name, dialect] : EveryDialect()) {
    // Each dialect's gateway wraps the test database's gateway and records the statements sent. It
    // becomes the thread's gateway for the provider call that follows.
    const auto gateway = std::make_shared<DialectGateway>(db_.gateway(), *dialect);
    CurrentThread().gateway = gateway;
    DictionaryRef condition = ConditionOf({{"批次号", "P1"}, {"房间编号", "A01"}});
    GetMinConsumeAlgoList(condition);
    EXPECT_EQ(EntryOf(condition, "最低消费算法列表").rows[6], (std::vector<std::string>{"139", "350", "使用时间最长"}))
        << name;
    EXPECT_FALSE(gateway->SentAMinuteCountOrClock()) << name << ":\n" << gateway->Sent();
  }
}

TEST_F(MinConsumeAlgoListTest, TheHistoryTwinReadsNoLiveTableAndFailuresThrow) {
  FixedClock clock("2024-05-01 20:45:00");
  // With the live tables dropped, any read of them fails, so the history twin's success shows that
  // it reads only history tables.
  db_.Execute("DROP TABLE 消费计费明细表");
  db_.Execute("DROP TABLE 消费位置明细表");
  DictionaryRef condition = ConditionOf({{"批次号", "H1"}, {"房间编号", "A05"}});
  GetHisMinConsumeAlgoList(condition);
  EXPECT_EQ(EntryOf(condition, "最低消费算法列表").rows[7][1], "240");
  // A second call finds the entry already present.
  EXPECT_EQ(ErrorOf([&] { GetHisMinConsumeAlgoList(condition); }), kErrDuplicateKey);

  DictionaryRef live = ConditionOf({{"批次号", "P1"}, {"房间编号", "A01"}});
  // The live provider's reads fail at the gateway, and the entry is not added.
  EXPECT_EQ(ErrorOf([&] { GetMinConsumeAlgoList(live); }), kErrGateway);
  EXPECT_FALSE(live->Exists("最低消费算法列表"));
}

}  // namespace
}  // namespace rovenna::testing
