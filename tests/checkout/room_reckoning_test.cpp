#include "checkout/room_reckoning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checkout/checkout_fixture.h"
#include "common/thread_state.h"
#include "platform/call_scope.h"
#include "platform/embedded_sql.h"
#include "platform/text_rules.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::CheckoutTest;
using testing::FakeFavours;
using testing::FixedClock;
using testing::MessageRecorder;
using testing::NotedUse;
using testing::NotedUses;
using testing::TestDatabase;

struct Expected {
  std::string name;
  double value;
};

// Checks the figures' names, order, values and types: every figure a double
// but the last two, which are 16-bit integers.
void ExpectFigures(const DictionaryRef& figures, const std::vector<Expected>& expected) {
  ASSERT_EQ(figures->Count(), static_cast<int>(expected.size()));
  const auto& entries = figures->entries();
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [name, value] = entries[i];
    EXPECT_EQ(name, expected[i].name) << "figure " << i + 1;
    EXPECT_DOUBLE_EQ(value.number(), expected[i].value) << name;
    const bool whole = name == "全额折扣" || name == "全额折扣额";
    EXPECT_EQ(value.kind(), whole ? ValueKind::kInt16 : ValueKind::kDouble) << name;
  }
}

std::vector<Expected> Without(std::vector<Expected> figures, const std::vector<std::string>& names) {
  std::erase_if(figures,
                [&](const Expected& e) { return std::find(names.begin(), names.end(), e.name) != names.end(); });
  return figures;
}

// A venue with one room R1 and one bill (batch B1, bill Y1) opened there on
// 2026-03-02 at 19:00 under mode M1: 72 an hour (members 60), minimum 300
// (this room's movement), service fees of 10 % on drinks and 5 % on the
// room, rounding down to whole yuan.
class RoomReckoningTest : public CheckoutTest {
 protected:
  RoomReckoningTest() {
    db_.Insert("房间表", {{"房间编号", "R1"}, {"房间名称", "一号"}, {"房间逻辑号", "1"}, {"房间类型编号", "T1"}});
    db_.Insert("模式说明表", {{"模式编号", "M1"}, {"房间类型编号", "T1"}, {"计算方式", "0"},
                              {"有效开始时间", "10:00:00"}, {"有效结束时间", "22:00:00"}});
    db_.Insert("模式对应表", {{"模式编号", "M1"}, {"房间编号", "R1"}});
    db_.Insert("时段价格表", {{"模式编号", "M1"}, {"日期", "2026-03-02"}, {"开始时间", "10:00:00"},
                              {"结束时间", "22:00:00"}, {"基价类型", "0"}, {"基价", 72.0}, {"折扣", 1.0},
                              {"折后基价", 72.0}, {"会员折后基价", 60.0}, {"会员折扣", 0.8},
                              {"最低消费类型", "0"}, {"最低消费金额", 300.0}});
    // The stay: one running charge segment since 19:00.
    db_.Insert("消费计费明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"房间编号", "R1"}, {"计费单号", "J1"},
                                  {"模式编号", "M1"}, {"开始时间", "2026-03-02 19:00:00"},
                                  {"结束时间", "2026-03-02 19:00:00"}});
    db_.Insert("消费位置明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"房间编号", "R1"}, {"计费单号", "J1"},
                                  {"操作类型", "开房"}, {"进房时间", "2026-03-02 19:00:00"}, {"是否首次开房", "1"},
                                  {"当前最低消费", 300.0}, {"酒水服务费", 0.1}, {"房间服务费", 0.05}});

    // Items: (消费类型, 酒水金额, 是否最低消费, 是否打折).
    const std::vector<std::tuple<std::string, double, std::string, std::string>> items = {
        {"0", 120, "1", "1"},   // beer sold
        {"0", 45.5, "1", "0"},  // fruit, never discounted
        {"0", 60.3, "0", "0"},  // cigarettes, outside the minimum
        {"1", 25, "1", "1"},    // complimentary
        {"2", -20, "1", "1"},   // beer handed back
        {"3", -5, "1", "1"},    // complimentary handed back
        {"0", 10, "", ""},      // no flags: counts on both sides of each
    };
    for (const auto& [type, amount, in_minimum, discountable] : items) {
      db_.Insert("消费项目明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"房间编号", "R1"}, {"消费类型", type},
                                    {"酒水金额", amount}, {"是否最低消费", in_minimum}, {"是否打折", discountable}});
    }
    // Another bill of the same visit.
    db_.Insert("消费项目明细表", {{"批次号", "B1"}, {"买单号", "Y2"}, {"消费类型", "0"}, {"酒水金额", 999.0}});

    db_.Insert("支付方式表", {{"支付方式编号", "01"}, {"支付方式名称", "人民币"}, {"执行汇率", 1.0}});
    db_.Insert("收银收款明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"支付方式编号", "01"},
                                  {"支付金额", 200.0}, {"换算金额", 200.0}});
    db_.Insert("收银收款明细表", {{"批次号", "B1"}, {"买单号", "Y2"}, {"支付方式编号", "01"},
                                  {"支付金额", 50.0}, {"换算金额", 50.0}});

    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"房费算法", "0"}, {"最低消费算法", "100"}, {"运算顺序", "0"}, {"允许折上折", "1"},
             {"房费抹零", "1"}, {"酒水抹零", "1"}, {"折后总额抹零", "1"}, {"服务费应收抹零", "1"},
             {"抹零方式", "Down"}, {"抹零位数", "Yuan"}}) {
      SetParameter(key, value);
    }

    AddFormula("01", "酒水费应收", "最低消费 > 0", {{"1", "酒水费应收 * 1.1", "1"}});
    AddFormula("02", "补齐消费", "最低消费 > 最低消费内", {{"1", "最低消费 - 最低消费内", "0"}, {"0", "0", "1"}});
    AddFormula("03", "酒水服务费", "最低消费 > 最低消费内",
               {{"1", "最低消费 * 酒水服务费比例", "0"}, {"0", "收服务费酒水 * 酒水服务费比例", "1"}});
    AddFormula("04", "房间服务费", "房间费应收 > 0", {{"1", "房间费应收 * 房间服务费比例", "1"}, {"0", "0", "0"}});
    AddFormula("05", "应收算法", "最低消费 > 最低消费内",
               {{"1", "房间费应收 + 最低消费 + 最低消费外 + 服务费应收", "0"},
                {"0", "房间费应收 + 酒水费应收 + 服务费应收", "1"}});
    AddFormula("06", "实收算法", "折后总额 > 预付金额", {{"1", "折后总额 - 预付金额", "1"}, {"0", "0", "0"}});
  }

  DictionaryRef Condition(const std::string& member = "0") {
    return Dictionary::New({{"是否会员消费", Value(member)},
                            {"现在时间", Value("2026-03-02 20:37:00")},
                            {"预置时间", Value("2026-03-02 20:37:00")}});
  }

  int16_t Run(DictionaryRef condition, int16_t reckoning_type = 0) {
    ConnectDataBase(self_.LocalConnect());  // as the object's method does
    return RoomReckoning("B1", "Y1", "R1", std::move(condition), figures_, reckoning_type, favours_.Source());
  }

  // The figures of the bill, worked out by hand: 97 minutes at 1.2 a minute
  // (116.4, rounded down to 116 as the room fee's period amount); drinks
  // sold 215.8 and, by formula, 237.38; service fees 30 and 5.8 (35.8 → 35);
  // the total 116 + 300 + 70.3 + 35.
  static std::vector<Expected> HandComputed() {
    return {{"房间费应收", 116},    {"欢唱费", 0},           {"最低消费", 300},       {"赠送", 25},
            {"零点", 235.8},        {"退换", -20},           {"退赠", -5},            {"酒水费应收", 237.38},
            {"最低消费内", 155.5},  {"最低消费外", 70.3},    {"补齐消费", 144.5},     {"允许打折酒水", 110},
            {"禁止打折酒水", 115.8}, {"收服务费酒水", 155.5}, {"免服务费酒水", 70.3},  {"酒水服务费", 30},
            {"房间服务费", 5.8},    {"服务费应收", 35},      {"房间折扣", 1},         {"房间折扣额", 116},
            {"房间折后应收", 116},  {"酒水折扣", 1},         {"酒水折扣额", 237.38},  {"酒水折后应收", 237},
            {"应收总额", 521.3},    {"折后总额", 521.3},     {"员工房费折扣", 1},     {"员工酒水费折扣", 1},
            {"员工全额折扣", 1},    {"折让金额", 0},         {"其它费用", 0},         {"代收金额", 0},
            {"预付金额", 200},      {"抹零", 1.48},          {"实收总额", 321.3},     {"全额折扣", 1},
            {"全额折扣额", 0}};
  }

  DictionaryRef figures_ = Dictionary::New();
  MessageRecorder messages_;
};

TEST_F(RoomReckoningTest, SettlesAHandComputedBill) {
  DictionaryRef out = Dictionary::New();
  EXPECT_EQ(self_.RoomReckoning("B1", "Y1", "R1", Condition(), out), 0);
  ExpectFigures(out, HandComputed());
  EXPECT_TRUE(messages_.messages().empty());
  // Five batches of updates, all empty without records.
  ASSERT_EQ(gateway_->batches.size(), 5u);
  for (const auto& batch : gateway_->batches) EXPECT_TRUE(batch.empty());
}

TEST_F(RoomReckoningTest, WithoutChainedDiscountsAndNoRecordTheFourDiscountFiguresAreLeftOut) {
  SetParameter("允许折上折", "0");
  DictionaryRef out = Dictionary::New();
  EXPECT_EQ(self_.RoomReckoning("B1", "Y1", "R1", Condition(), out), 0);
  ExpectFigures(out, Without(HandComputed(), {"房间折扣", "房间折扣额", "酒水折扣", "酒水折扣额"}));
}

TEST_F(RoomReckoningTest, TheMemberFlagIsSetFirstAndStaysOnTheThread) {
  struct Case {
    std::optional<std::string> member;
    std::string flag;
    double room_fee;
  };
  // Members pay 60 an hour: 97 minutes cost 97. A flag other than 0 or 1
  // keeps the slot price.
  const std::vector<Case> cases = {
      {"1", "1", 97},   {"1.50", "1.5", 116},        {"2号", "2", 116},
      {"", "0", 116},   {std::nullopt, "0", 116},    {"会员", "0", 116}};
  for (const Case& c : cases) {
    DictionaryRef condition = Condition();
    if (c.member) {
      condition->Set("是否会员消费", Value(*c.member));
    } else {
      condition->Remove("是否会员消费");
    }
    figures_ = Dictionary::New();
    EXPECT_EQ(Run(condition), 0);
    EXPECT_EQ(CurrentThread().member_pricing_flag, c.flag) << c.flag;
    EXPECT_DOUBLE_EQ(figures_->Item("房间费应收").ToDouble(), c.room_fee) << c.flag;
    EXPECT_TRUE(condition->Exists("是否会员消费"));
  }
}

TEST_F(RoomReckoningTest, ALargeBillsDrinkFiguresAreItsRowByRowSumsToTheLastDigit) {
  // Amounts whose sum depends on the order they are added in: the figures are
  // the sums row by row in the order the rows are read, not merely close. An
  // amount counts as it reads (a stored 0.1 + 0.2 reads "0.3").
  const std::vector<double> amounts = {0.1, 0.7, 100000000.01, -99999999.99, 0.1 + 0.2, 33.33, 1e-5, 2.0 / 3};
  constexpr int kItems = 2500;
  db_.Execute("DELETE FROM 消费项目明细表 WHERE 买单号 = 'Y1'");
  struct Sums {
    double sold = 0, given = 0, inside = 0, outside = 0, discountable = 0, fixed = 0;
  } expected, reversed;
  std::vector<std::tuple<std::string, double, std::string, std::string>> items;
  for (int i = 0; i < kItems; ++i) {
    items.emplace_back(i % 7 == 3 ? "1" : "0", amounts[static_cast<size_t>(i) % amounts.size()], i % 2 ? "1" : "0",
                       i % 3 ? "1" : "0");
  }
  auto add = [](Sums& sums, const auto& item) {
    const auto& [type, stored, in_minimum, discountable] = item;
    const double amount = StrictNumber(NumberText(stored));
    (type == "1" ? sums.given : sums.sold) += amount;
    if (type == "1") return;
    (in_minimum == "1" ? sums.inside : sums.outside) += amount;
    (discountable == "1" ? sums.discountable : sums.fixed) += amount;
  };
  for (const auto& item : items) {
    const auto& [type, amount, in_minimum, discountable] = item;
    db_.Insert("消费项目明细表", {{"批次号", "B1"},
                                  {"买单号", "Y1"},
                                  {"房间编号", "R1"},
                                  {"消费类型", type},
                                  {"酒水金额", amount},
                                  {"是否最低消费", in_minimum},
                                  {"是否打折", discountable}});
    add(expected, item);
  }
  for (auto it = items.rbegin(); it != items.rend(); ++it) add(reversed, *it);
  ASSERT_NE(expected.sold, reversed.sold);  // the amounts do tell the orders apart

  EXPECT_EQ(Run(Condition()), 0);
  const std::vector<std::pair<std::string, double>> figures = {{"零点", expected.sold},
                                                               {"赠送", expected.given},
                                                               {"最低消费内", expected.inside},
                                                               {"最低消费外", expected.outside},
                                                               {"允许打折酒水", expected.discountable},
                                                               {"禁止打折酒水", expected.fixed},
                                                               {"收服务费酒水", expected.inside},
                                                               {"免服务费酒水", expected.outside}};
  for (const auto& [name, value] : figures) EXPECT_EQ(figures_->Item(name).number(), value) << name;
}

TEST_F(RoomReckoningTest, TheHostsOwnEntriesStayAheadOfTheFigures) {
  figures_->Add("备注", Value("host"));
  EXPECT_EQ(Run(Condition()), 0);
  EXPECT_EQ(figures_->Count(), 38);
  EXPECT_EQ(figures_->entries().front().first, "备注");
  EXPECT_EQ(figures_->entries()[1].first, "房间费应收");
}

TEST_F(RoomReckoningTest, FailuresEndTheCallAndKeepWhatWasDone) {
  // A figure the host already holds fails when it is added.
  figures_->Add("房间费应收", Value(1.0));
  try {
    Run(Condition());
    ADD_FAILURE() << "a present figure was added again";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrDuplicateKey);
  }
  EXPECT_EQ(figures_->Count(), 1);

  // Without "运算顺序" the call fails as the room group starts: the figures
  // up to "服务费应收" stay and no update was sent.
  SetParameter("运算顺序", std::nullopt);
  figures_ = Dictionary::New();
  try {
    Run(Condition());
    ADD_FAILURE() << "an absent 运算顺序 was accepted";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrTypeMismatch);
  }
  EXPECT_EQ(figures_->Count(), 18);
  EXPECT_EQ(figures_->Keys().back(), "服务费应收");
  EXPECT_TRUE(gateway_->batches.empty());

  // No condition, no figures dictionary.
  SetParameter("运算顺序", "0");
  try {
    Run(nullptr);
    ADD_FAILURE() << "no condition";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrObjectNotSet);
  }
  figures_ = nullptr;
  try {
    Run(Condition());
    ADD_FAILURE() << "no figures";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrObjectNotSet);
  }
}

TEST_F(RoomReckoningTest, ARoomFeeThatCannotBePricedToItsEndFailsTheCheckout) {
  // The stay is still running and the host gave no "现在时间": charging only
  // part of it would settle the bill for too little.
  DictionaryRef condition = Dictionary::New({{"是否会员消费", Value("0")}});
  try {
    Run(condition);
    ADD_FAILURE() << "a stay without an end was settled";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrInvalidCall);
  }
  EXPECT_EQ(figures_->Count(), 0);
}

TEST_F(RoomReckoningTest, FormulasThatGiveNothingMakeTheirFiguresZero) {
  // No formula "酒水费应收": the figure is first the drinks sum, then 0, and
  // the drinks group starts from 0. A formula without a condition gives 0.
  db_.Execute("DELETE FROM 系统公式表 WHERE 公式名称 = '酒水费应收'");
  db_.Execute("DELETE FROM 系统公式条件表 WHERE 公式编号 = '02'");
  EXPECT_EQ(Run(Condition()), 0);
  EXPECT_DOUBLE_EQ(figures_->Item("酒水费应收").ToDouble(), 0);
  EXPECT_DOUBLE_EQ(figures_->Item("酒水折扣额").ToDouble(), 0);
  EXPECT_DOUBLE_EQ(figures_->Item("补齐消费").ToDouble(), 0);
  EXPECT_EQ(figures_->Keys()[7], "酒水费应收");
}

TEST_F(RoomReckoningTest, SwitchesOffLeaveEveryAmountAsItIs) {
  for (const char* key : {"房费抹零", "酒水抹零", "折后总额抹零", "服务费应收抹零"}) SetParameter(key, "0");
  EXPECT_EQ(Run(Condition()), 0);
  EXPECT_DOUBLE_EQ(figures_->Item("服务费应收").ToDouble(), 35.8);
  EXPECT_DOUBLE_EQ(figures_->Item("酒水折后应收").ToDouble(), 237.38);
  EXPECT_DOUBLE_EQ(figures_->Item("应收总额").ToDouble(), 522.1);
  EXPECT_DOUBLE_EQ(figures_->Item("抹零").ToDouble(), 0);
}

TEST_F(RoomReckoningTest, ARoomWithoutMovementsHasNoServiceFeeRates) {
  // The bill's own figures, priced for a room that has no movement rows.
  db_.Execute("UPDATE 消费位置明细表 SET 房间编号 = 'R9'");
  SetParameter("最低消费算法", "108");  // the largest over the bill's movements
  figures_ = Dictionary::New();
  EXPECT_EQ(Run(Condition()), 0);
  EXPECT_DOUBLE_EQ(figures_->Item("最低消费").ToDouble(), 300);
  EXPECT_DOUBLE_EQ(figures_->Item("酒水服务费").ToDouble(), 0);
  EXPECT_DOUBLE_EQ(figures_->Item("房间服务费").ToDouble(), 0);
}

TEST_F(RoomReckoningTest, AppliedRecordsAreRecordedBatchByBatch) {
  for (const char* ticket : {"F1", "D1", "V1", "E1", "E3", "A1", "O1"}) {
    db_.Insert("消费优惠表", {{"批次号", "B1"}, {"优惠单号", ticket}, {"是否使用", "0"}});
  }
  favours_.Add("虚拟", "让时", "", FakeFavours::Record({{"优惠单号", "F1"}, {"房费代金", 16.0}}));
  favours_.Add("打折", "", "房费", FakeFavours::Record({{"优惠单号", "D1"}, {"房费折扣", 0.5}}));
  favours_.Add("代金", "", "酒水", FakeFavours::Record({{"优惠单号", "V1"}, {"启用金额", 200.0}, {"酒水费代金", 30.0}}));
  favours_.Add("打折", "员工卡", "房费", FakeFavours::Record({{"优惠单号", "E1"}, {"房费折扣", 0.95}}));
  favours_.Add("打折", "员工卡", "全额", FakeFavours::Record({{"优惠单号", "E3"}, {"全额折扣", "0.9"}}));
  favours_.Add("代金", "员工卡", "全额", FakeFavours::Record({{"优惠单号", "A1"}, {"全额代金", 12.5}}));
  favours_.Add("虚拟", "其它费用", "全额", FakeFavours::Record({{"优惠单号", "O1"}, {"全额代金", "8元"}}));

  EXPECT_EQ(Run(Condition()), 0);

  // Room: 116 − 16 = 100, × 0.5 = 50. Drinks: 237.38 − 30.
  EXPECT_DOUBLE_EQ(figures_->Item("房间折扣").ToDouble(), 0.5);
  EXPECT_DOUBLE_EQ(figures_->Item("房间折扣额").ToDouble(), 50);
  EXPECT_DOUBLE_EQ(figures_->Item("房间折后应收").ToDouble(), 50);
  EXPECT_DOUBLE_EQ(figures_->Item("酒水折后应收").ToDouble(), 207);
  // The total starts from the undiscounted figures.
  EXPECT_DOUBLE_EQ(figures_->Item("应收总额").ToDouble(), 521.3);
  EXPECT_DOUBLE_EQ(figures_->Item("员工房费折扣").ToDouble(), 0.95);
  EXPECT_DOUBLE_EQ(figures_->Item("员工酒水费折扣").ToDouble(), 1);
  EXPECT_DOUBLE_EQ(figures_->Item("员工全额折扣").ToDouble(), 0.9);
  EXPECT_DOUBLE_EQ(figures_->Item("折让金额").ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(figures_->Item("其它费用").ToDouble(), 8);
  EXPECT_DOUBLE_EQ(figures_->Item("代收金额").ToDouble(), 0);

  ASSERT_EQ(gateway_->batches.size(), 5u);
  EXPECT_EQ(NotedUses(gateway_->batches[0]), (std::vector<NotedUse>{{"F1", "16", "1"}, {"D1", "50", "1"}}));
  EXPECT_EQ(NotedUses(gateway_->batches[1]), (std::vector<NotedUse>{{"V1", "30", "1"}}));
  EXPECT_TRUE(gateway_->batches[2].empty());
  EXPECT_EQ(NotedUses(gateway_->batches[3]), (std::vector<NotedUse>{{"E1", "", "1"}, {"E3", "", "1"}}));
  EXPECT_EQ(gateway_->batches[3][0].params[0].kind(), ValueKind::kInt16);  // the number 1
  EXPECT_EQ(NotedUses(gateway_->batches[4]), (std::vector<NotedUse>{{"A1", "", "1"}, {"O1", "", "1"}}));
  EXPECT_EQ(gateway_->batches[4][0].params[0].kind(), ValueKind::kText);   // the text '1'

  const auto rows = db_.Rows("SELECT 优惠单号, 优惠结果, 是否使用 FROM 消费优惠表 ORDER BY 优惠单号");
  const std::vector<std::vector<std::string>> expected = {
      {"A1", "0", "1"}, {"D1", "50", "1"}, {"E1", "0", "1"}, {"E3", "0", "1"},
      {"F1", "16", "1"}, {"O1", "0", "1"}, {"V1", "30", "1"}};
  EXPECT_EQ(rows, expected);
}

TEST_F(RoomReckoningTest, TheHostCallsItByNameWithOrWithoutTheReckoningType) {
  std::vector<Value> args = {Value("B1"), Value("Y1"), Value("R1"), Value(Condition()), Value(Dictionary::New())};
  EXPECT_EQ(self_.Invoke("RoomReckoning", args).ToInt16(), 0);
  ASSERT_EQ(args.size(), 6u);
  EXPECT_TRUE(args[5].IsEmpty());
  ExpectFigures(args[4].AsDictionary(), HandComputed());

  // Type 1 ends the running segment at the preset time.
  DictionaryRef condition = Condition();
  condition->Set("预置时间", Value("2026-03-02 21:00:00"));
  args = {Value("B1"), Value("Y1"), Value("R1"), Value(condition), Value(Dictionary::New()), Value(int16_t{1})};
  EXPECT_EQ(self_.Invoke(10, args).ToInt16(), 0);
  EXPECT_EQ(args[5].ToInt16(), 1);
  EXPECT_DOUBLE_EQ(args[4].AsDictionary()->Item("房间费应收").ToDouble(), 144);  // 120 minutes
}

// The demo venue's open bill in B01, settled at 20:00 on the day it opened.
TEST(RoomReckoningDemoTest, SettlesTheDemoBill) {
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  FixedClock clock("2026-12-14 20:00:00");
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  DictionaryRef condition = Dictionary::New({{"现在时间", Value("2026-12-14 20:00:00")},
                                             {"预置时间", Value("2026-12-14 20:00:00")},
                                             {"是否会员消费", Value("0")}});
  DictionaryRef out = Dictionary::New();
  EXPECT_EQ(logic.RoomReckoning("P20261214001", "M20261214001", "B01", condition, out), 0);

  // 16:30-18:00 at 90 an hour and 18:00-20:00 at 180; a minimum of 400 in
  // each of the two sessions; drinks sold 180 + 68 + 80 − 30; service fees
  // of 10 % on the minimum (not reached) and on the room fee.
  ExpectFigures(out, {{"房间费应收", 495},   {"欢唱费", 0},         {"最低消费", 800},     {"赠送", 20},
                      {"零点", 328},         {"退换", -30},         {"退赠", 0},           {"酒水费应收", 298},
                      {"最低消费内", 218},   {"最低消费外", 80},    {"补齐消费", 582},     {"允许打折酒水", 150},
                      {"禁止打折酒水", 148}, {"收服务费酒水", 218}, {"免服务费酒水", 80},  {"酒水服务费", 80},
                      {"房间服务费", 49.5},  {"服务费应收", 129},   {"房间折扣", 1},       {"房间折扣额", 495},
                      {"房间折后应收", 495}, {"酒水折扣", 1},       {"酒水折扣额", 298},   {"酒水折后应收", 298},
                      {"应收总额", 1504},    {"折后总额", 1504},    {"员工房费折扣", 1},   {"员工酒水费折扣", 1},
                      {"员工全额折扣", 1},   {"折让金额", 0},       {"其它费用", 0},       {"代收金额", 0},
                      {"预付金额", 500},     {"抹零", 0.5},         {"实收总额", 1004},    {"全额折扣", 1},
                      {"全额折扣额", 0}});
  // The tickets the guests presented are not applied by this venue.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM 消费优惠表 WHERE 是否使用 = '1'"), "0");
}

// A column of the demo venue with every row's text stored as a BLOB, and the
// demo bill's "房间费应收 最低消费 实收总额" then (or how the checkout fails):
// a BLOB equals no code, key or day asked for, as the database's own
// equality finds, whether the database or the component compares.
struct BlobColumnCase {
  std::string name;
  std::string table, column;
  std::string settled;
};

void PrintTo(const BlobColumnCase& c, std::ostream* out) { *out << c.name; }

class RoomReckoningBlobTest : public ::testing::TestWithParam<BlobColumnCase> {};

TEST_P(RoomReckoningBlobTest, MatchesTextsStoredAsBlobsAsTheDatabaseDoes) {
  const BlobColumnCase& c = GetParam();
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  FixedClock clock("2026-12-14 20:00:00");
  const testing::LanguageScope english("en");
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  auto settle = [&] {
    DictionaryRef out = Dictionary::New();
    const std::string failure = testing::ErrorTextOf([&] {
      logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                          Dictionary::New({{"现在时间", Value("2026-12-14 20:00:00")},
                                           {"预置时间", Value("2026-12-14 20:00:00")},
                                           {"是否会员消费", Value("0")}}),
                          out);
    });
    if (failure != "returned") return failure;
    return out->Item("房间费应收").ToText() + " " + out->Item("最低消费").ToText() + " " +
           out->Item("实收总额").ToText();
  };
  const std::string column = c.table + " SET " + c.column + " = CAST(" + c.column;
  // The same texts stored as texts settle the bill as the demo does.
  db.Execute("UPDATE " + column + " AS TEXT)");
  EXPECT_EQ(settle(), "495 800 1004");
  db.Execute("UPDATE " + column + " AS BLOB)");
  EXPECT_EQ(settle(), c.settled);
  CurrentThread().member_pricing_flag.clear();
}

INSTANTIATE_TEST_SUITE_P(
    DemoColumns, RoomReckoningBlobTest,
    ::testing::Values(
        // Compared by the component in the rows it read once.
        BlobColumnCase{"SlotDays", "时段价格表", "日期", "0 800 460"},
        BlobColumnCase{"ModeCodes", "模式说明表", "模式编号", "495 0 364"},
        BlobColumnCase{"ModeRoomTypes", "模式说明表", "房间类型编号", "495 0 364"},
        BlobColumnCase{"ModeCalculations", "模式说明表", "计算方式", "495 0 364"},
        BlobColumnCase{"ParameterKeys", "参数表", "参数关键字",
                       "13: Type mismatch: parameter \"运算顺序\" = \"\""},
        BlobColumnCase{"FormulaNames", "系统公式表", "公式名称", "495 800 0"},
        BlobColumnCase{"FormulaConditionCodes", "系统公式条件表", "公式编号", "495 800 0"},
        BlobColumnCase{"FormulaResultCodes", "系统公式结果表", "公式编号", "495 800 0"},
        BlobColumnCase{"FormulaOutcomes", "系统公式结果表", "表达式结果", "495 800 364"},
        BlobColumnCase{"SegmentBills", "消费计费明细表", "买单号", "0 0 0"},
        BlobColumnCase{"MovementRooms", "消费位置明细表", "房间编号", "495 800 875"},
        BlobColumnCase{"ItemKinds", "消费项目明细表", "消费类型", "495 800 924"},
        // Compared by the database, or by the component in rows the
        // database found: no difference to the demo bill.
        BlobColumnCase{"SlotModes", "时段价格表", "模式编号", "0 0 0"},
        BlobColumnCase{"SlotStarts", "时段价格表", "开始时间", "495 800 1004"},
        BlobColumnCase{"SlotEnds", "时段价格表", "结束时间", "495 800 1004"},
        BlobColumnCase{"SegmentModes", "消费计费明细表", "模式编号", "495 800 1004"},
        BlobColumnCase{"SegmentRooms", "消费计费明细表", "房间编号", "495 800 1004"},
        BlobColumnCase{"ModeSettingModes", "变价表", "模式编号", "495 800 1004"}),
    [](const ::testing::TestParamInfo<BlobColumnCase>& info) { return info.param.name; });

// A moment that does not read as one would drop the running segment and
// settle the bill at a wrong figure: the checkout fails naming it.
TEST(RoomReckoningDemoTest, ANowThatIsNoMomentFailsTheCheckoutNamingIt) {
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  FixedClock clock("2026-12-14 20:00:00");
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  for (const std::string now : {"2026-02-30", "2026-12-14 25:61:61", "25:61:61", "1e308", "'", "yesterday"}) {
    DictionaryRef condition = Dictionary::New({{"现在时间", Value(now)}, {"是否会员消费", Value("0")}});
    DictionaryRef out = Dictionary::New();
    try {
      logic.RoomReckoning("P20261214001", "M20261214001", "B01", condition, out);
      ADD_FAILURE() << now << " settled the bill at " << out->Item("房间费应收").ToText();
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrTypeMismatch) << now;
      EXPECT_EQ(e.description(), "Type mismatch: \"现在时间\" = \"" + now + "\" is not a moment");
    }
  }
}

// The demo checkout reads what it needs once: the parameters, the bill's
// segments and movements, the modes, the slot rows of its room type, the
// per-mode settings, the items, the three formula tables, the service fees
// and the payments.
TEST(RoomReckoningReadsTest, TheDemoCheckoutSendsTwelveStatements) {
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  db.Bind();
  const testing::LanguageScope english("en");
  DictionaryRef figures = Dictionary::New();
  int16_t reckoning_type = 0;
  const int64_t before = db.gateway()->StatementCount();
  {
    const CallScope call;
    RoomReckoning("P20261214001", "M20261214001", "B01",
                  Dictionary::New({{"是否会员消费", Value("0")},
                                   {"现在时间", Value("2026-12-14 20:00:00")},
                                   {"预置时间", Value("2026-12-14 20:00:00")}}),
                  figures, reckoning_type);
  }
  EXPECT_EQ(db.gateway()->StatementCount() - before, 12);
  EXPECT_EQ(figures->Item("实收总额").ToDouble(), 1004);
  CurrentThread().member_pricing_flag.clear();
}

}  // namespace
}  // namespace rovenna
