/*
 * Tests the four consume-item lists A to D and their history twins, each picking one batch's item
 * rows from the live or the history item table and adding them under its own key with the same 13
 * captions. A holds every item, B sales and exchanges (消费类型 0 and 2), C gifts and returned gifts
 * (1 and 3), and D one row per area drink and group, sales before gifts. The fixture stores items
 * through Add, which derives each amount, and Brief reduces each row to its area drink and type
 * for comparison.
 */
#include "functions/consume_item_lists.h"

#include "functions/provider_test.h"

namespace rovenna::testing {
namespace {

const std::vector<std::string> kCaptions = {"酒水编号", "酒水区域编号", "酒水区域名称", "酒水区域量词", "是否组合",
                                            "组合方案编号", "组合顺序", "酒水价格", "酒水数量", "酒水金额",
                                            "是否最低消费", "是否打折", "消费类型"};

// The three defaults make an item stand alone, outside any package (是否组合 "0", no scheme, 组合顺序
// "0").
struct Item {
  std::string drink, area_drink, type;
  double price, quantity;
  std::string combined = "0", scheme = "", order = "0";
};

class ConsumeItemListsTest : public ProviderTest {
 protected:
  void SetUp() override {
    // Batch P1 holds four DA1 rows (two sales, an exchange with quantity -1, a gift), a returned
    // gift of DA2, and a package DA9 whose two components are priced 0.
    const std::vector<Item> live = {
        {"D1", "DA1", "0", 10, 2},
        {"D1", "DA1", "0", 12, 1},
        {"D1", "DA1", "2", 14, -1},
        {"D1", "DA1", "1", 10, 1},
        {"D2", "DA2", "3", 5, 1},
        {"D9", "DA9", "0", 100, 1, "1", "C1", "0"},  // a package and its two components
        {"D3", "DA3", "0", 0, 1, "1", "C1", "1"},
        {"D4", "DA4", "0", 0, 1, "1", "C1", "2"},
    };
    for (const Item& item : live) Add("消费项目明细表", "P1", item);
    // P2 and the history batch H1 share DA1, so a list that mixed batches or tables would show
    // extra rows.
    Add("消费项目明细表", "P2", {"D1", "DA1", "0", 10, 7});
    Add("消费项目明细历史表", "H1", {"D1", "DA1", "1", 10, 3});
    Add("消费项目明细历史表", "H1", {"D1", "DA1", "0", 10, 1});
    db_.Bind();
  }

  // 酒水金额 is price times quantity, so the exchange row stores 14 × -1 = -14; 是否最低消费 and 是否打折 are
  // never inserted.
  void Add(const std::string& table, const std::string& batch, const Item& item) {
    db_.Insert(table, {{"批次号", batch},
                       {"酒水编号", item.drink},
                       {"酒水区域编号", item.area_drink},
                       {"酒水区域名称", "名" + item.area_drink},
                       {"酒水区域量词", "瓶"},
                       {"是否组合", item.combined},
                       {"组合方案编号", item.scheme},
                       {"组合顺序", item.order},
                       {"酒水价格", item.price},
                       {"酒水数量", item.quantity},
                       {"酒水金额", item.price * item.quantity},
                       {"消费类型", item.type}});
  }
};

// "酒水区域编号/消费类型" of each row.
std::vector<std::string> Brief(const EntryTexts& entry) {
  std::vector<std::string> out;
  const auto drinks = entry.Column("酒水区域编号");
  const auto types = entry.Column("消费类型");
  // Pairs the two columns by index, so both are taken to have one value per row.
  for (size_t i = 0; i < drinks.size(); ++i) out.push_back(drinks[i] + "/" + types[i]);
  return out;
}

TEST_F(ConsumeItemListsTest, EachListTakesItsTypesOfTheBatch) {
  struct Case {
    const char* name;
    DataProvider provider;
    std::string key;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> rows;
  };
  // In D, 消费类型 shows the group rather than the stored type: DA2's returned gift (type 3) appears
  // as DA2/1, and the components DA3 and DA4 are left out.
  const Case cases[] = {
      {"A: every item, components too", &GetConsumeItemListA, "消费项目列表A", {{"批次号", "P1"}},
       {"DA1/0", "DA1/0", "DA1/2", "DA1/1", "DA2/3", "DA9/0", "DA3/0", "DA4/0"}},
      {"B: sales and exchanges", &GetConsumeItemListB, "消费项目列表B", {{"批次号", "P1"}},
       {"DA1/0", "DA1/0", "DA1/2", "DA9/0", "DA3/0", "DA4/0"}},
      {"C: gifts and returned gifts", &GetConsumeItemListC, "消费项目列表C", {{"批次号", "P1"}},
       {"DA1/1", "DA2/3"}},
      {"D: main items per area drink, group 0 first", &GetConsumeItemListD, "消费项目列表D", {{"批次号", "P1"}},
       {"DA1/0", "DA9/0", "DA1/1", "DA2/1"}},
      {"A of another batch", &GetConsumeItemListA, "消费项目列表A", {{"批次号", "P2"}}, {"DA1/0"}},
      {"A history", &GetHisConsumeItemListA, "消费项目列表A", {{"批次号", "H1"}}, {"DA1/1", "DA1/0"}},
      {"B history", &GetHisConsumeItemListB, "消费项目列表B", {{"批次号", "H1"}}, {"DA1/0"}},
      {"C history", &GetHisConsumeItemListC, "消费项目列表C", {{"批次号", "H1"}}, {"DA1/1"}},
      {"D history", &GetHisConsumeItemListD, "消费项目列表D", {{"批次号", "H1"}}, {"DA1/0", "DA1/1"}},
      {"D history of a live batch", &GetHisConsumeItemListD, "消费项目列表D", {{"批次号", "P1"}}, {}},
      // An empty or absent batch lists no visit's items.
      {"A, empty batch", &GetConsumeItemListA, "消费项目列表A", {{"批次号", ""}}, {}},
      {"B, absent batch", &GetConsumeItemListB, "消费项目列表B", {}, {}},
      {"C, empty batch", &GetHisConsumeItemListC, "消费项目列表C", {{"批次号", ""}}, {}},
      {"D, absent batch", &GetConsumeItemListD, "消费项目列表D", {}, {}},
  };
  // Each case uses a fresh condition, so no key from an earlier case can collide.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionaryRef condition = ConditionOf(c.inputs);
    c.provider(condition);
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"批次号", c.key}));
    const auto entry = EntryOf(condition, c.key);
    EXPECT_EQ(entry.captions, kCaptions);
    EXPECT_EQ(Brief(entry), c.rows);
  }
}

TEST_F(ConsumeItemListsTest, ListDAveragesThePriceAndSumsQuantityAndAmount) {
  DictionaryRef condition = ConditionOf({{"批次号", "P1"}});
  GetConsumeItemListD(condition);
  const auto entry = EntryOf(condition, "消费项目列表D");
  ASSERT_EQ(entry.rows.size(), 4u);
  // The DA1 sales group takes prices 10, 12 and 14 (the exchange counts with the sales): average
  // 36 / 3 = 12, quantity 2 + 1 - 1 = 2, amount 20 + 12 - 14 = 18.
  EXPECT_EQ(entry.rows[0],
            (std::vector<std::string>{"D1", "DA1", "名DA1", "瓶", "0", "", "0", "12", "2", "18", "1", "1", "0"}));
  // Row 2 is the DA1 gift group alone, 10 × 1; both rows show 是否最低消费 and 是否打折 as "1", though
  // neither was stored.
  EXPECT_EQ(entry.rows[2],
            (std::vector<std::string>{"D1", "DA1", "名DA1", "瓶", "0", "", "0", "10", "1", "10", "1", "1", "1"}));
}

TEST_F(ConsumeItemListsTest, TheHistoryTwinsReadNoLiveTableAndFailuresThrow) {
  // Dropping the live table proves the history twins do not read it: all four still succeed on H1.
  db_.Execute("DROP TABLE 消费项目明细表");
  DictionaryRef condition = ConditionOf({{"批次号", "H1"}});
  for (DataProvider provider : {&GetHisConsumeItemListA, &GetHisConsumeItemListB, &GetHisConsumeItemListC,
                                &GetHisConsumeItemListD}) {
    provider(condition);
  }
  EXPECT_EQ(condition->Keys(),
            (std::vector<std::string>{"批次号", "消费项目列表A", "消费项目列表B", "消费项目列表C", "消费项目列表D"}));
  // The four keys differ, so only running a list a second time on the same condition gives the
  // duplicate error.
  EXPECT_EQ(ErrorOf([&] { GetHisConsumeItemListA(condition); }), kErrDuplicateKey);

  DictionaryRef live = ConditionOf({{"批次号", "P1"}});
  for (DataProvider provider : {&GetConsumeItemListA, &GetConsumeItemListB, &GetConsumeItemListC,
                                &GetConsumeItemListD}) {
    // Each live list fails on the dropped table and leaves 批次号 as the only key.
    EXPECT_EQ(ErrorOf([&] { provider(live); }), kErrGateway);
  }
  EXPECT_EQ(live->Keys(), (std::vector<std::string>{"批次号"}));
}

}  // namespace
}  // namespace rovenna::testing
