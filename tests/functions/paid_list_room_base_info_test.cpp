/*
 * Tests GetPaidList, GetRoomBaseInfo and GetHisRoomBaseInfo against a test database that SetUp
 * fills with two payment methods, payments of two batches and billing segments in the live and
 * history tables, then binds as the gateway. Each provider reads its inputs from the condition
 * dictionary and adds any input it reads but lacks. It then adds one result entry. The tests check
 * the dictionary's key order afterwards, the entry's captions and its rows as texts. The last test
 * checks that a result key already present fails with kErrDuplicateKey without being replaced, and
 * that dropped live tables fail the live providers with kErrGateway.
 */
#include "functions/paid_list_room_base_info.h"

#include "functions/provider_test.h"

namespace rovenna::testing {
namespace {
using Rows = std::vector<std::vector<std::string>>;
using Keys = std::vector<std::string>;

// Shares one filled database among the three tests; the helpers only insert rows, so a test may
// add more rows after Bind and still see them read.
class PaidListRoomBaseInfoTest : public ProviderTest {
 protected:
  // Bind makes the rows inserted so far the data the providers read through the gateway.
  void SetUp() override {
    db_.Insert("支付方式表", {{"支付方式编号", "01"}, {"支付方式名称", "现金"}, {"支付类型编号", "T1"},
                              {"现金价值", 1}, {"执行汇率", 1}});
    db_.Insert("支付方式表", {{"支付方式编号", "02"}, {"支付方式名称", "美元"}, {"支付类型编号", "T2"},
                              {"现金价值", 0.9}, {"执行汇率", 7.1}});
    // Batch P1 gets three payments, but the expected p1 list holds two rows: the payment with
    // method 99 has no 支付方式表 row and drops out. P0 serves as the original batch of a prepaid
    // package.
    Payment("P1", "B1", "01", 100, 100);
    Payment("P1", "B2", "02", 10, 71);
    Payment("P1", "B2", "99", 5, 5);  // a method that is not in 支付方式表
    Payment("P0", "B0", "01", 50, 50);

    // Every segment is on bill B1 and ends when it starts, so rows differ only in batch, room,
    // charge number and start.
    Segment("消费计费明细表", "P1", "A01", "J1", "2024-05-01 18:00:00");
    Segment("消费计费明细表", "P1", "A01", "J3", "2024-05-01 21:00:00");
    Segment("消费计费明细表", "P1", "A02", "J4", "2024-05-01 20:00:00");
    Segment("消费计费明细表", "P1", "A02", "J4", "2024-05-01 20:00:00");  // same six fields: one row
    Segment("消费计费明细表", "P1", "A02", "J2", "2024-05-01 19:00:00");
    // P2 shares room A01 with P1 but never appears in P1's rows, so segments are picked by batch
    // first.
    Segment("消费计费明细表", "P2", "A01", "J9", "2024-05-01 17:00:00");
    // History segments of H1 exist only in the history table, so only GetHisRoomBaseInfo can list
    // them.
    Segment("消费计费明细历史表", "H1", "A05", "K1", "2024-04-01 18:00:00");
    Segment("消费计费明细历史表", "H1", "A06", "K2", "2024-04-01 19:00:00");
    db_.Bind();
  }

  // Inserts one payment row; `converted` is the amount after the method's rate, e.g. 10 at 7.1
  // gives 71.
  void Payment(const std::string& batch, const std::string& bill, const std::string& method, double paid,
               double converted) {
    db_.Insert("收银收款明细表", {{"批次号", batch}, {"买单号", bill}, {"支付方式编号", method},
                                  {"支付金额", paid}, {"换算金额", converted}});
  }
  // `start` is also used as the end time, and 买单号 is always B1.
  void Segment(const std::string& table, const std::string& batch, const std::string& room,
               const std::string& charge_no, const std::string& start) {
    db_.Insert(table, {{"批次号", batch}, {"买单号", "B1"}, {"房间编号", room}, {"计费单号", charge_no},
                       {"开始时间", start}, {"结束时间", start}});
  }
};

// The list comes from 原始批次号 only when 功能名称 is 包段开房 and 是否预付 is "1"; any other case lists 批次号's
// payments.
TEST_F(PaidListRoomBaseInfoTest, ThePaidListOfTheBatchOrOfTheOriginalPrepaidBatch) {
  // Each row follows the caption order checked below; numbers come back in short form, such as
  // "0.9" and "100".
  const Rows p1 = {{"B1", "01", "现金", "T1", "100", "100", "1", "1"},
                   {"B2", "02", "美元", "T2", "10", "71", "0.9", "7.1"}};
  const Rows p0 = {{"B0", "01", "现金", "T1", "50", "50", "1", "1"}};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> inputs;
    Keys keys_after;
    Rows rows;
  };
  // The keys_after column shows which inputs each path reads: missing ones are appended in the
  // order read, e.g. 原始批次号 after 批次号 when a prepaid package lacks both.
  const Case cases[] = {
      {"a prepaid package lists the original batch",
       {{"批次号", "P1"}, {"功能名称", "包段开房"}, {"是否预付", "1"}, {"原始批次号", "P0"}},
       {"批次号", "功能名称", "是否预付", "原始批次号", "已支付列表"}, p0},
      {"a package not prepaid", {{"批次号", "P1"}, {"功能名称", "包段开房"}, {"是否预付", "0"}},
       {"批次号", "功能名称", "是否预付", "已支付列表"}, p1},
      {"a package with 是否预付 absent", {{"批次号", "P1"}, {"功能名称", "包段开房"}},
       {"批次号", "功能名称", "是否预付", "已支付列表"}, p1},
      {"another list ignores 是否预付", {{"批次号", "P1"}, {"功能名称", "结帐"}, {"是否预付", "1"}},
       {"批次号", "功能名称", "是否预付", "已支付列表"}, p1},
      {"批次号 is read before 功能名称", {{"是否预付", "1"}}, {"是否预付", "批次号", "功能名称", "已支付列表"}, {}},
      {"an absent original batch is read empty", {{"功能名称", "包段开房"}, {"是否预付", "1"}},
       {"功能名称", "是否预付", "批次号", "原始批次号", "已支付列表"}, {}},
      {"a batch without payments", {{"批次号", "P9"}, {"功能名称", ""}}, {"批次号", "功能名称", "已支付列表"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf(c.inputs);
    GetPaidList(condition);
    // Compares the keys in insertion order, so both added inputs and where the result entry lands
    // are checked.
    EXPECT_EQ(condition->Keys(), c.keys_after);
    const auto entry = EntryOf(condition, "已支付列表");
    EXPECT_EQ(entry.captions, (Keys{"买单号", "支付方式编号", "支付方式名称", "支付类型编号", "支付金额", "换算金额",
                                    "现金价值", "执行汇率"}));
    EXPECT_EQ(entry.rows, c.rows);
  }
}

// 结帐房间 is "1" for segments of the given 房间编号 and "0" for the rest; the "0" rows come first, and
// each part is ordered by 开始时间.
TEST_F(PaidListRoomBaseInfoTest, RoomBaseInfoListsTheOtherRoomsFirstThenTheRoomBeingSettled) {
  struct Case {
    const char* name;
    DataProvider provider;
    std::vector<std::pair<std::string, std::string>> inputs;
    Keys keys_after;
    Rows rows;
  };
  const Case cases[] = {
      {"two rooms of two segments each", &GetRoomBaseInfo, {{"批次号", "P1"}, {"房间编号", "A01"}},
       {"批次号", "房间编号", "房间基本信息"},
       {{"P1", "B1", "A02", "0", "2024-05-01 19:00:00", "J2"},
        {"P1", "B1", "A02", "0", "2024-05-01 20:00:00", "J4"},
        {"P1", "B1", "A01", "1", "2024-05-01 18:00:00", "J1"},
        {"P1", "B1", "A01", "1", "2024-05-01 21:00:00", "J3"}}},
      {"no room given: every segment is another room's", &GetRoomBaseInfo, {{"批次号", "P1"}},
       {"批次号", "房间编号", "房间基本信息"},
       {{"P1", "B1", "A01", "0", "2024-05-01 18:00:00", "J1"},
        {"P1", "B1", "A02", "0", "2024-05-01 19:00:00", "J2"},
        {"P1", "B1", "A02", "0", "2024-05-01 20:00:00", "J4"},
        {"P1", "B1", "A01", "0", "2024-05-01 21:00:00", "J3"}}},
      {"the history twin", &GetHisRoomBaseInfo, {{"房间编号", "A05"}, {"批次号", "H1"}},
       {"房间编号", "批次号", "房间基本信息"},
       {{"H1", "B1", "A06", "0", "2024-04-01 19:00:00", "K2"}, {"H1", "B1", "A05", "1", "2024-04-01 18:00:00", "K1"}}},
      {"the history twin of a live batch", &GetHisRoomBaseInfo, {{"批次号", "P1"}, {"房间编号", "A01"}},
       {"批次号", "房间编号", "房间基本信息"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf(c.inputs);
    // The DataProvider is called like a plain function on the condition, so live and history
    // providers share the case table.
    c.provider(condition);
    EXPECT_EQ(condition->Keys(), c.keys_after);
    const auto entry = EntryOf(condition, "房间基本信息");
    EXPECT_EQ(entry.captions, (Keys{"批次号", "买单号", "房间编号", "结帐房间", "开始时间", "计费单号"}));
    EXPECT_EQ(entry.rows, c.rows);
  }
}

// A segment without a room is in neither part; one of the empty room is
// the given room's when no room is given, and another room's otherwise.
TEST_F(PaidListRoomBaseInfoTest, ASegmentWithoutARoomIsListedInNeitherPart) {
  // A segment whose room is null (J7) is written with no 结束时间 and appears in neither expected list
  // below.
  db_.Insert("消费计费明细表", {{"批次号", "P3"}, {"买单号", "B1"}, {"房间编号", Value::Nothing()},
                                {"计费单号", "J7"}, {"开始时间", "2024-05-01 17:00:00"}});
  Segment("消费计费明细表", "P3", "", "J6", "2024-05-01 19:00:00");
  Segment("消费计费明细表", "P3", "A01", "J5", "2024-05-01 18:00:00");
  // With A01 given, the empty-room segment counts as another room's; with "" given, it is the
  // settled room's and A01 becomes the other.
  const std::pair<const char*, Rows> cases[] = {
      {"A01", {{"P3", "B1", "", "0", "2024-05-01 19:00:00", "J6"}, {"P3", "B1", "A01", "1", "2024-05-01 18:00:00", "J5"}}},
      {"", {{"P3", "B1", "A01", "0", "2024-05-01 18:00:00", "J5"}, {"P3", "B1", "", "1", "2024-05-01 19:00:00", "J6"}}},
  };
  for (const auto& [room, rows] : cases) {
    SCOPED_TRACE(room);
    DictionaryRef condition = ConditionOf({{"批次号", "P3"}, {"房间编号", room}});
    GetRoomBaseInfo(condition);
    EXPECT_EQ(EntryOf(condition, "房间基本信息").rows, rows);
  }
}

// Checks failure paths: a present key, a history provider with live tables gone, and live
// providers that fail.
TEST_F(PaidListRoomBaseInfoTest, APresentKeyOrAFailingStatementThrows) {
  // "房间基本信息" already added, as a payment-method list before it would.
  DictionaryRef condition = ConditionOf({{"批次号", "P1"}, {"房间编号", "A01"}, {"房间基本信息", "先到"}});
  EXPECT_EQ(ErrorOf([&] { GetRoomBaseInfo(condition); }), kErrDuplicateKey);
  // The failed add leaves the earlier value under the key.
  EXPECT_EQ(condition->Item("房间基本信息").ToText(), "先到");

  // After these drops only the history tables and 支付方式表 remain.
  db_.Execute("DROP TABLE 消费计费明细表");
  db_.Execute("DROP TABLE 收银收款明细表");
  DictionaryRef history = ConditionOf({{"批次号", "H1"}, {"房间编号", "A05"}});
  GetHisRoomBaseInfo(history);  // reads no live table
  EXPECT_EQ(EntryOf(history, "房间基本信息").rows.size(), 2u);

  DictionaryRef live = ConditionOf({{"批次号", "P1"}, {"房间编号", "A01"}});
  // Both live providers now fail at their statement and add no result key.
  EXPECT_EQ(ErrorOf([&] { GetRoomBaseInfo(live); }), kErrGateway);
  EXPECT_EQ(ErrorOf([&] { GetPaidList(live); }), kErrGateway);
  // 功能名称 was appended by GetPaidList, which reads it before its statement fails; 已支付列表 and 房间基本信息
  // are never added.
  EXPECT_EQ(live->Keys(), (Keys{"批次号", "房间编号", "功能名称"}));
}

}  // namespace
}  // namespace rovenna::testing
