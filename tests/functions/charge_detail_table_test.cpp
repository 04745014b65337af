/*
 * Tests the two charge-detail providers, which list one batch's charge segments from either the
 * live or the history detail table under the one key 消费计费明细表. The fixture fills both tables. Each
 * test builds a condition dictionary with ConditionOf, runs a provider on it and reads the added
 * entry back with EntryOf as captions and text rows. The checks cover which rows and columns
 * appear, their order, how numbers print, and the errors for a key already present or a failing
 * statement.
 */
#include "functions/charge_detail_table.h"

#include "functions/provider_test.h"

namespace rovenna::testing {
namespace {

// The 21 captions every entry carries, in the order each row's values follow; 打折方式, though set in
// SetUp, is not among them.
const std::vector<std::string> kCaptions = {
    "批次号", "买单号", "房间编号", "计费单号", "发生时间", "计费类型", "模式编号", "开始时间", "结束时间", "是否整体计时",
    "最低消费", "房费基价", "人数", "让时时间", "位置类型", "是否自动续房", "房间费应收", "是否打折", "是否补时",
    "是否续房", "计费分组"};

class ChargeDetailTableTest : public ProviderTest {
 protected:
  // The full row is J2 of batch P1, starting at 20:00; the J1 segment added below starts at 18:00,
  // so the two come out as J1, J2 by start time.
  void SetUp() override {
    // Every column set, so a row shows each of the 21 values in its place.
    db_.Insert("消费计费明细表", {{"批次号", "P1"},     {"买单号", "B1"},
                                  {"房间编号", "A01"},  {"计费单号", "J2"},
                                  {"发生时间", "2024-05-01 20:00:00"}, {"计费类型", "1"},
                                  {"模式编号", "M2"},   {"开始时间", "2024-05-01 20:00:00"},
                                  {"结束时间", "2024-05-01 22:00:00"}, {"是否整体计时", "1"},
                                  {"最低消费", 300.0},  {"房费基价", 88.5},
                                  {"人数", 4},          {"让时时间", 10},
                                  {"位置类型", "2"},    {"是否自动续房", "1"},
                                  {"房间费应收", 177.0}, {"是否打折", "1"},
                                  {"是否补时", "0"},    {"是否续房", "1"},
                                  {"计费分组", "3"},    {"打折方式", "不出现"}});
    Segment("消费计费明细表", "P1", "J1", "2024-05-01 18:00:00");  // earlier, inserted later
    Segment("消费计费明细表", "P2", "J9", "2024-05-01 18:30:00");  // another batch
    // K1 is inserted first but starts an hour after K2, so a history listing of H1 must read K2,
    // K1.
    Segment("消费计费明细历史表", "H1", "K1", "2024-04-01 19:00:00");
    Segment("消费计费明细历史表", "H1", "K2", "2024-04-01 18:00:00");
    db_.Bind();
  }

  // Sets only batch, charge number and times (end equal to start); every other column stays unset.
  void Segment(const std::string& table, const std::string& batch, const std::string& charge_no,
               const std::string& start) {
    db_.Insert(table, {{"批次号", batch}, {"计费单号", charge_no}, {"开始时间", start}, {"结束时间", start}});
  }
};

TEST_F(ChargeDetailTableTest, ListsTheBatchSegmentsByStartFromItsTable) {
  struct Case {
    const char* name;
    DataProvider provider;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> charge_numbers;
  };
  // The last four cases expect no rows: the batch lives only in the other table, has no segments
  // at all, or is not given.
  const Case cases[] = {
      {"live batch, ordered by start", &GetChargeDetailTable, {{"批次号", "P1"}}, {"J1", "J2"}},
      {"history batch", &GetHisChargeDetailTable, {{"批次号", "H1"}}, {"K2", "K1"}},
      {"history twin of a live batch", &GetHisChargeDetailTable, {{"批次号", "P1"}}, {}},
      {"live twin of a history batch", &GetChargeDetailTable, {{"批次号", "H1"}}, {}},
      {"batch without segments", &GetChargeDetailTable, {{"批次号", "P7"}}, {}},
      {"no batch given", &GetChargeDetailTable, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf(c.inputs);
    c.provider(condition);
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"批次号", "消费计费明细表"}));
    EXPECT_EQ(condition->Item("批次号").ToText(), c.inputs.empty() ? "" : c.inputs[0].second);
    const auto entry = EntryOf(condition, "消费计费明细表");
    EXPECT_EQ(entry.captions, kCaptions);
    EXPECT_EQ(entry.Column("计费单号"), c.charge_numbers);
  }
}

TEST_F(ChargeDetailTableTest, ARowCarriesTheTwentyOneValuesInCaptionOrder) {
  DictionaryRef condition = ConditionOf({{"批次号", "P1"}});
  GetChargeDetailTable(condition);
  const auto entry = EntryOf(condition, "消费计费明细表");
  // Row 0 is J1, which starts earlier, so the fully set J2 is row 1.
  ASSERT_EQ(entry.rows.size(), 2u);
  // Numbers print without trailing zeros: 300.0 gives "300", 88.5 gives "88.5" and 177.0 gives
  // "177".
  EXPECT_EQ(entry.rows[1],
            (std::vector<std::string>{"P1", "B1", "A01", "J2", "2024-05-01 20:00:00", "1", "M2",
                                      "2024-05-01 20:00:00", "2024-05-01 22:00:00", "1", "300", "88.5", "4", "10",
                                      "2", "1", "177", "1", "0", "1", "3"}));
}

TEST_F(ChargeDetailTableTest, ASecondAddOrAFailingStatementThrowsAndKeepsTheEarlierValue) {
  DictionaryRef condition = ConditionOf({{"批次号", "P1"}});
  GetChargeDetailTable(condition);
  // Both providers write under 消费计费明细表, so the history one fails on the key the live one added and
  // leaves J1 and J2 in place.
  EXPECT_EQ(ErrorOf([&] { GetHisChargeDetailTable(condition); }), kErrDuplicateKey);
  EXPECT_EQ(EntryOf(condition, "消费计费明细表").rows.size(), 2u);

  // With the history table gone the statement fails, and the provider adds nothing under its key.
  db_.Execute("DROP TABLE 消费计费明细历史表");
  DictionaryRef fresh = ConditionOf({{"批次号", "H1"}});
  EXPECT_EQ(ErrorOf([&] { GetHisChargeDetailTable(fresh); }), kErrGateway);
  EXPECT_FALSE(fresh->Exists("消费计费明细表"));
}

}  // namespace
}  // namespace rovenna::testing
