/*
 * Tests GetConsumeItems and GetPayments against a TestDatabase that the fixture binds and fills
 * with two drink areas and nine item rows. Each test calls GetConsumeItems with batch, bill, room
 * and entry codes and a kind, then reads the returned rows column by column through Column. The
 * payments test builds its own database with two payment methods and three receipts.
 */
#include "checkout/get_consume_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

class GetConsumeItemsTest : public ::testing::Test {
 protected:
  GetConsumeItemsTest() {
    db_.Bind();
    db_.Insert("酒水区域表", {{"区域编号", "01"}, {"酒水区域编号", "0101"}, {"酒水区域名称", "啤酒"},
                              {"酒水区域量词", "瓶"}, {"是否组合", "0"}});
    db_.Insert("酒水区域表", {{"区域编号", "01"}, {"酒水区域编号", "0102"}, {"酒水区域名称", "果盘"},
                              {"酒水区域量词", "份"}, {"是否组合", "1"}, {"组合方案编号", "Z1"}});
    // (批次号, 买单号, 房间编号, 入帐编号, 酒水区域编号, 组合顺序, 消费类型, 酒水价格, 酒水数量, 酒水金额, 发生时间)
    Item("B1", "Y1", "R1", "E1", "0101", "0", "0", 15, 4, 60, "2026-03-02 20:10:00");
    // Entry E2 happens at 19:10, before E1, so kind 2 lists this row first among the type 0 rows.
    Item("B1", "Y1", "R1", "E2", "0101", "0", "0", 17, 2, 34, "2026-03-02 19:10:00");
    Item("B1", "Y1", "R1", "E2", "0102", "0", "1", 50, 1, 50, "2026-03-02 19:20:00");
    // Type 2 carries a negative count and amount, and kind 3 adds it to the beer: 4 + 2 − 1 = 5
    // bottles, 60 + 34 − 15 = 79.
    Item("B1", "Y1", "R1", "E3", "0101", "0", "2", 15, -1, -15, "2026-03-02 20:30:00");
    // This row has 组合顺序 1 and amount 0. Kind 1 keeps it, which is the "0" among the kind 1
    // amounts, but kind 3 leaves it out.
    Item("B1", "Y1", "R1", "E3", "0101", "1", "0", 0, 12, 0, "2026-03-02 19:20:00");  // a package part
    Item("B1", "Y1", "R1", "E3", "0102", "0", "3", 50, -1, -50, "2026-03-02 20:40:00");
    // Type 5 appears in no kind 0 or kind 1 list, yet kind 2 lists it as its seventh row.
    Item("B1", "Y1", "R1", "E3", "0102", "0", "5", 1, 1, 1, "2026-03-02 20:50:00");  // no known type
    // Only the room filter R2 reaches this row, because its bill is Y2.
    Item("B1", "Y2", "R2", "E9", "0101", "0", "0", 15, 1, 15, "2026-03-02 21:00:00");  // another bill
    // Batch B2 matches only when no batch code is given, so the bill-only case adds 150.
    Item("B2", "Y1", "R1", "E9", "0101", "0", "0", 15, 10, 150, "2026-03-02 21:00:00");  // another visit
  }

  void Item(const std::string& batch, const std::string& bill, const std::string& room, const std::string& entry,
            const std::string& drink, const std::string& order, const std::string& type, double price,
            double count, double amount, const std::string& at) {
    db_.Insert("消费项目明细表", {{"批次号", batch}, {"买单号", bill}, {"房间编号", room}, {"入帐编号", entry},
                                  {"区域编号", "01"}, {"酒水编号", "J" + drink}, {"酒水区域编号", drink},
                                  {"组合顺序", order}, {"消费类型", type}, {"酒水价格", price},
                                  {"酒水数量", count}, {"酒水金额", amount}, {"发生时间", at}});
  }

  // The amounts of the rows, in order.
  static std::vector<std::string> Column(const CollectionRef& rows, const std::string& column) {
    std::vector<std::string> out;
    // Collection items are numbered from 1 through Count.
    for (int i = 1; i <= rows->Count(); ++i) out.push_back(rows->Item(i).Item(column).ToText());
    return out;
  }
  // The values are sorted as texts, so "-15" precedes "-50" and "150" precedes "34" in the
  // expected lists.
  static std::vector<std::string> Sorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    return values;
  }

  TestDatabase db_;
};

TEST_F(GetConsumeItemsTest, EveryCodeGivenFiltersTheRows) {
  struct Case {
    const char* what;
    std::string batch, bill, room, entry, in_out;
    int16_t kind;
    std::vector<std::string> amounts;  // sorted
  };
  const std::vector<Case> cases = {
      {"the bill, all types", "B1", "Y1", "", "", "In", 0, {"-15", "-50", "0", "34", "50", "60"}},
      {"the bill, items sold", "B1", "Y1", "", "", "In", 1, {"-15", "0", "34", "60"}},
      // A bill code without a batch code still means that bill alone.
      {"the bill code alone", "", "Y1", "", "", "In", 1, {"-15", "0", "150", "34", "60"}},
      {"a room across bills", "", "", "R2", "", "In", 0, {"15"}},
      {"a room and a batch", "B1", "", "R1", "", "In", 1, {"-15", "0", "34", "60"}},
      {"an entry in", "B1", "Y1", "", "E2", "In", 0, {"34", "50"}},
      {"an entry out", "B1", "Y1", "", "E2", "Out", 0, {"-15", "-50", "0", "60"}},
  };
  for (const Case& c : cases) {
    CollectionRef items = Collection::New();
    // The original handle is kept so the test can check that the call swaps in a new collection
    // rather than filling the one it was given.
    const CollectionRef given = items;
    EXPECT_EQ(GetConsumeItems(c.batch, c.bill, c.room, items, c.kind, c.entry, c.in_out), 0) << c.what;
    EXPECT_NE(items, given) << c.what;  // a new list
    EXPECT_EQ(Sorted(Column(items, "酒水金额")), c.amounts) << c.what;
  }
}

TEST_F(GetConsumeItemsTest, WithoutBillOrRoomItRefusesAndKeepsTheList) {
  CollectionRef items = Collection::New();
  items->Add(Value("kept"));
  const CollectionRef given = items;
  // A batch code with neither bill nor room returns -1, and the list passed in stays as it was.
  EXPECT_EQ(GetConsumeItems("B1", "", "", items, 0, "", "In"), -1);
  EXPECT_EQ(items, given);
  EXPECT_EQ(items->Count(), 1);
}

TEST_F(GetConsumeItemsTest, KindTwoListsTheDrinksByTypeThenTime) {
  // The handle starts null, and the call is expected to create the list.
  CollectionRef items;
  EXPECT_EQ(GetConsumeItems("B1", "Y1", "", items, 2, "", "In"), 0);
  // All seven B1/Y1 rows are listed, sorted by 消费类型 and then by 发生时间.
  ASSERT_EQ(items->Count(), 7);
  const std::vector<std::string> names = {"酒水编号", "酒水区域编号", "酒水区域名称", "酒水英文名称",
                                          "酒水区域量词", "酒水价格", "酒水数量", "酒水金额",
                                          "发生时间", "消费类型", "是否组合", "组合方案编号"};
  EXPECT_EQ(items->Item(1).AsDataRow()->names(), names);
  EXPECT_EQ(Column(items, "消费类型"), (std::vector<std::string>{"0", "0", "0", "1", "2", "3", "5"}));
  EXPECT_EQ(Column(items, "发生时间")[0], "2026-03-02 19:10:00");
  EXPECT_EQ(Column(items, "酒水区域名称")[3], "果盘");
  EXPECT_EQ(Column(items, "组合方案编号")[3], "Z1");
  EXPECT_EQ(Column(items, "酒水英文名称")[0], "");
}

TEST_F(GetConsumeItemsTest, KindThreeSumsTheMainItemsOrderedBeforeComplimentary) {
  CollectionRef items;
  EXPECT_EQ(GetConsumeItems("B1", "Y1", "", items, 3, "", "In"), 0);
  // Beer ordered: 4 + 2 − 1 bottles for 79; the package part is left out.
  // Fruit: given and handed back.
  ASSERT_EQ(items->Count(), 2);
  const std::vector<std::string> names = {"酒水编号", "酒水区域编号", "酒水区域名称", "酒水英文名称",
                                          "酒水区域量词", "酒水价格", "酒水数量", "酒水金额",
                                          "消费时间", "消费类型", "是否组合", "组合方案编号", "组合顺序"};
  EXPECT_EQ(items->Item(1).AsDataRow()->names(), names);
  EXPECT_EQ(Column(items, "消费类型"), (std::vector<std::string>{"零点", "赠送"}));
  // The fruit rows of types 1 and 3 cancel out: 1 − 1 = 0 portions and 50 − 50 = 0.
  EXPECT_EQ(Column(items, "酒水数量"), (std::vector<std::string>{"5", "0"}));
  EXPECT_EQ(Column(items, "酒水金额"), (std::vector<std::string>{"79", "0"}));
  // The price is the mean of the three summed beer prices, (15 + 17 + 15) / 3 = 47/3, not 79 / 5.
  EXPECT_NEAR(items->Item(1).Item("酒水价格").ToDouble(), 47.0 / 3, 1e-12);
}

TEST(GetPaymentsTest, ListsThePaymentsAndSumsTheirConvertedAmounts) {
  TestDatabase db;
  db.Bind();
  db.Insert("支付方式表", {{"支付方式编号", "01"}, {"支付方式名称", "人民币"}, {"执行汇率", 1.0}});
  db.Insert("支付方式表", {{"支付方式编号", "04"}, {"支付方式名称", "港币"}, {"执行汇率", 0.92}});
  db.Insert("收银收款明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"支付方式编号", "01"}, {"换算金额", 300.5}});
  db.Insert("收银收款明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"支付方式编号", "04"}, {"支付金额", 100.0},
                               {"换算金额", 92.0}});
  db.Insert("收银收款明细表", {{"批次号", "B1"}, {"买单号", "Y2"}, {"支付方式编号", "01"}, {"换算金额", 40.0}});

  CollectionRef payments = Collection::New();
  // The total starts at -1, so the test can tell that the call overwrote it.
  double total = -1;
  EXPECT_EQ(GetPayments("B1", "Y1", payments, total), 0);
  // Only bill Y1's 换算金额 are summed: 300.5 + 92 = 392.5. Bill Y2's 40 is left out.
  EXPECT_DOUBLE_EQ(total, 392.5);
  ASSERT_EQ(payments->Count(), 2);
  // A payment row starts with 序号 and ends with the joined method name and 执行汇率.
  const auto& names = payments->Item(2).AsDataRow()->names();
  EXPECT_EQ(names.front(), "序号");
  EXPECT_EQ(names[names.size() - 2], "支付方式名称");
  EXPECT_EQ(names.back(), "执行汇率");
  EXPECT_EQ(payments->Item(2).Item("支付方式名称").ToText(), "港币");

  // With no matching receipts, the total is set to 0 and the null handle stays null.
  CollectionRef none;
  total = -1;
  EXPECT_EQ(GetPayments("B1", "Y3", none, total), 0);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace rovenna
