#include "checkout/room_reck_b.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "checkout/checkout_fixture.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::CheckoutTest;
using testing::FakeFavours;
using testing::NotedUse;
using testing::NotedUses;

class RoomReckBTest : public CheckoutTest {
 protected:
  RoomReckBTest() {
    for (const char* key : {"房费抹零", "酒水抹零", "折后总额抹零", "服务费应收抹零"}) SetParameter(key, "0");
    SetParameter("运算顺序", "0");
    SetParameter("允许折上折", "1");
    SetParameter("抹零方式", "Down");
    SetParameter("抹零位数", "Yuan");
    // 实收算法: what is left to collect.
    AddFormula("06", "实收算法", "折后总额 > 预付金额", {{"1", "折后总额 - 预付金额", "0"}, {"0", "0", "1"}});
  }

  // A ticket of the visit in "消费优惠表", not used yet.
  void AddTicket(const std::string& favour_no) {
    db_.Insert("消费优惠表", {{"批次号", "B1"}, {"优惠单号", favour_no}, {"优惠结果", 0.0}, {"是否使用", "0"}});
  }
  // 优惠结果 and 是否使用 of a ticket.
  std::vector<std::string> Ticket(const std::string& favour_no) {
    auto rows = db_.Rows("SELECT 优惠结果, 是否使用 FROM 消费优惠表 WHERE 优惠单号 = ?", {Value(favour_no)});
    return rows.empty() ? std::vector<std::string>{} : rows.front();
  }

  double Figure(const std::string& name) {
    const Value* value = figures_->Find(name);
    EXPECT_NE(value, nullptr) << name;
    return value == nullptr ? -1 : value->ToDouble();
  }

  // Binds as the object's method does, then runs the stages.
  int16_t Run() {
    ConnectDataBase(self_.LocalConnect());
    return RoomReckB("B1", "Y1", condition_, figures_, favours_.Source());
  }

  DictionaryRef condition_ = Dictionary::New({{"员工折扣", Value(1.0)}});
  DictionaryRef figures_ =
      Dictionary::New({{"房间费应收", Value(100.0)}, {"酒水费应收", Value(0.0)}, {"应收总额", Value(100.0)}});
};

TEST_F(RoomReckBTest, WithoutRecordsEveryAmountPassesAndTheFiguresAreWritten) {
  figures_ = Dictionary::New({{"房间费应收", Value(80.0)},
                              {"酒水费应收", Value("45.5")},
                              {"应收总额", Value(200.0)},
                              {"预付金额", Value(50.0)},
                              {"服务费应收", Value(7.0)}});
  condition_ = Dictionary::New(
      {{"员工折扣", Value(0.9)}, {"折让金额", Value("12")}, {"其它费用", Value(3.0)}, {"代收金额", Value(4.0)}});

  EXPECT_EQ(Run(), 0);

  const std::vector<std::string> keys = {"房间费应收", "酒水费应收", "应收总额", "预付金额", "服务费应收",
                                         "房间折扣",   "房间折扣额", "酒水折扣", "酒水折扣额", "折后总额",
                                         "员工折扣",   "折让金额",   "其它费用", "代收金额",   "抹零",
                                         "实收总额"};
  EXPECT_EQ(figures_->Keys(), keys);
  EXPECT_DOUBLE_EQ(Figure("房间折扣"), 1);
  EXPECT_DOUBLE_EQ(Figure("房间折扣额"), 80);
  EXPECT_DOUBLE_EQ(Figure("酒水折扣"), 1);
  EXPECT_DOUBLE_EQ(Figure("酒水折扣额"), 45.5);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 180);  // 应收总额 × 员工折扣
  EXPECT_DOUBLE_EQ(Figure("员工折扣"), 0.9);
  EXPECT_DOUBLE_EQ(Figure("折让金额"), 12);
  EXPECT_DOUBLE_EQ(Figure("其它费用"), 3);
  EXPECT_DOUBLE_EQ(Figure("代收金额"), 4);
  EXPECT_DOUBLE_EQ(Figure("抹零"), 0);
  EXPECT_DOUBLE_EQ(Figure("实收总额"), 130);
  EXPECT_DOUBLE_EQ(Figure("服务费应收"), 7);  // the host's own figure stays

  // One empty list first, then one empty batch per group.
  ASSERT_EQ(gateway_->batches.size(), 4u);
  for (const auto& batch : gateway_->batches) EXPECT_TRUE(batch.empty());

  const std::vector<std::string> requests = {"虚拟/让时/", "打折//房费",       "代金//房费",
                                             "打折//酒水", "代金//酒水",       "打折/会员卡/全部",
                                             "打折/券优惠/全部", "代金//全部"};
  EXPECT_EQ(favours_.requests, requests);
  for (const std::string& batch_code : favours_.batch_codes) EXPECT_EQ(batch_code, "B1");
}

TEST_F(RoomReckBTest, InFirstRecordOnlyModeTheDiscountFiguresStayAsTheHostHadThem) {
  SetParameter("允许折上折", "0");
  figures_->Add("房间折扣", Value("host"));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(figures_->Item("房间折扣").ToText(), "host");
  EXPECT_FALSE(figures_->Exists("房间折扣额"));
  EXPECT_FALSE(figures_->Exists("酒水折扣"));
  EXPECT_FALSE(figures_->Exists("酒水折扣额"));
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 100);
}

TEST_F(RoomReckBTest, AbsentKeysAreAddedEmptyAndGrantNoEmployeeDiscount) {
  // Without "员工折扣" the bill keeps its total: a missing key must not make
  // the amount to collect 0. An explicit factor still counts, 0 included.
  condition_ = Dictionary::New();
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 100);
  EXPECT_DOUBLE_EQ(Figure("员工折扣"), 1);
  ASSERT_TRUE(condition_->Exists("员工折扣"));
  EXPECT_TRUE(condition_->Item("员工折扣").IsEmpty());
  condition_->Set("员工折扣", Value(""));
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 100);
  condition_->Set("员工折扣", Value("0"));
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 0);
  // "预付金额" was read for the formula.
  ASSERT_TRUE(figures_->Exists("预付金额"));
  EXPECT_TRUE(figures_->Item("预付金额").IsEmpty());

  // Each number is read once, up front; a figure the host left out is still
  // added where the call first uses it, and the amounts of the conditions
  // where they are copied.
  figures_ = Dictionary::New({{"房间费应收", Value(100.0)}});
  condition_ = Dictionary::New();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(figures_->Keys(), (std::vector<std::string>{"房间费应收", "房间折扣", "房间折扣额", "酒水费应收", "酒水折扣",
                                                         "酒水折扣额", "应收总额", "折后总额", "员工折扣", "折让金额",
                                                         "其它费用", "代收金额", "抹零", "预付金额", "实收总额"}));
  EXPECT_EQ(condition_->Keys(), (std::vector<std::string>{"员工折扣", "折让金额", "其它费用", "代收金额"}));
}

TEST_F(RoomReckBTest, RoundingCollectsTheDifferencesButLeavesTheTotalUnrounded) {
  for (const char* key : {"房费抹零", "酒水抹零", "折后总额抹零", "服务费应收抹零"}) SetParameter(key, "1");
  figures_ = Dictionary::New({{"房间费应收", Value(123.45)}, {"酒水费应收", Value(0.0)}, {"应收总额", Value(123.45)}});
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("抹零"), 0.9);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 123.45);
  EXPECT_DOUBLE_EQ(Figure("实收总额"), 123.45);

  // The rounding sum goes to 4 places, a half to the even digit.
  SetParameter("抹零位数", "Fen");
  for (const char* key : {"酒水抹零", "折后总额抹零", "服务费应收抹零"}) SetParameter(key, "0");
  const std::vector<std::pair<double, double>> cases = {{0.00125, 0.0012}, {0.00135, 0.0014}, {0.00145, 0.0014}};
  for (const auto& [amount, expected] : cases) {
    figures_ = Dictionary::New({{"房间费应收", Value(amount)}});
    EXPECT_EQ(Run(), 0);
    EXPECT_DOUBLE_EQ(Figure("抹零"), expected) << amount;
  }
}

TEST_F(RoomReckBTest, TheServiceFeeStepFindsNoRateWithoutARoom) {
  // A rate stored for a room does not reach the host's figures, which name
  // no room.
  db_.Insert("消费位置明细表", {{"批次号", "B1"}, {"买单号", "Y1"}, {"房间编号", "R1"}, {"房间服务费", 0.15}});
  SetParameter("服务费应收抹零", "1");
  figures_->Set("房间费应收", Value(101.0));  // 15.15 of service fee at that rate
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("抹零"), 0);
}

TEST_F(RoomReckBTest, ChainedDiscountsMultiplyAndFirstRecordOnlyTakesOne) {
  for (const char* ticket : {"D1", "D2"}) AddTicket(ticket);
  favours_.Add("打折", "", "房费", FakeFavours::Record({{"优惠单号", "D1"}, {"房费折扣", 0.9}}));
  favours_.Add("打折", "", "房费", FakeFavours::Record({{"优惠单号", "D2"}, {"房费折扣", "0.8"}}));

  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("房间折扣"), 0.72);
  EXPECT_DOUBLE_EQ(Figure("房间折扣额"), 72);
  ASSERT_EQ(gateway_->batches.size(), 4u);
  EXPECT_EQ(NotedUses(gateway_->batches[1]), (std::vector<NotedUse>{{"D1", "10", "1"}, {"D2", "18", "1"}}));
  EXPECT_EQ(Ticket("D1"), (std::vector<std::string>{"10", "1"}));
  EXPECT_EQ(Ticket("D2"), (std::vector<std::string>{"18", "1"}));

  SetParameter("允许折上折", "0");
  db_.Execute("UPDATE 消费优惠表 SET 优惠结果 = 0, 是否使用 = '0'");
  gateway_->batches.clear();
  figures_ = Dictionary::New({{"房间费应收", Value(100.0)}, {"应收总额", Value(100.0)}});
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("房间折扣"), 0.9);
  EXPECT_DOUBLE_EQ(Figure("房间折扣额"), 90);
  EXPECT_EQ(NotedUses(gateway_->batches[1]), (std::vector<NotedUse>{{"D1", "10", "1"}}));
  EXPECT_EQ(Ticket("D2"), (std::vector<std::string>{"0", "0"}));
}

TEST_F(RoomReckBTest, VouchersComeOffUntilTheAmountIsUsedUp) {
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V1"}, {"启用金额", 0.0}, {"房费代金", 30.0}}));
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V2"}, {"启用金额", 0.0}, {"房费代金", 50.0}}));
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V3"}, {"启用金额", 0.0}, {"房费代金", 40.0}}));
  // Not looked at: the amount is used up before it (it lacks a field that a
  // looked-at record would need).
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V4"}}));

  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(NotedUses(gateway_->batches[1]),
            (std::vector<NotedUse>{{"V1", "30", "1"}, {"V2", "50", "1"}, {"V3", "20", "1"}}));
  EXPECT_DOUBLE_EQ(Figure("房间折扣额"), 100);  // the discount stage ran before the vouchers
}

TEST_F(RoomReckBTest, AVoucherNeedsTheFigureAboveItsThreshold) {
  // Free time first brings the running amount to 0; the thresholds still
  // compare with the figure 房间费应收 (100).
  favours_.Add("虚拟", "让时", "", FakeFavours::Record({{"优惠单号", "F1"}, {"房费代金", 70.0}}));
  favours_.Add("虚拟", "让时", "", FakeFavours::Record({{"优惠单号", "F2"}, {"房费代金", "50"}}));
  favours_.Add("虚拟", "让时", "", FakeFavours::Record({{"优惠单号", "F3"}, {"房费代金", 10.0}}));
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V1"}, {"启用金额", 100.0}, {"房费代金", 5.0}}));
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V2"}, {"启用金额", 99.99}, {"房费代金", 8.0}}));
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V3"}, {"启用金额", 0.0}, {"房费代金", 9.0}}));

  EXPECT_EQ(Run(), 0);
  // F2 notes only the 30 still needed; F3 is not applied. V1's threshold
  // equals the figure and is skipped; V2 applies to an amount of 0 and notes
  // 0, which ends the stage.
  EXPECT_EQ(NotedUses(gateway_->batches[1]),
            (std::vector<NotedUse>{{"F1", "70", "1"}, {"F2", "30", "1"}, {"V2", "0", "1"}}));
  EXPECT_DOUBLE_EQ(Figure("房间折扣额"), 0);
}

TEST_F(RoomReckBTest, FreeTimeNeedsARoomAmountAboveZero) {
  figures_->Set("房间费应收", Value(0.0));
  favours_.Add("虚拟", "让时", "", FakeFavours::Record({{"优惠单号", "F1"}, {"房费代金", 70.0}}));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(favours_.requests.front(), "虚拟/让时/");  // asked for all the same
  EXPECT_TRUE(gateway_->batches[1].empty());
}

TEST_F(RoomReckBTest, AnotherOrderPutsVouchersFirstInEveryGroup) {
  SetParameter("运算顺序", "2");
  favours_.Add("代金", "", "全额", FakeFavours::Record({{"优惠单号", "T1"}, {"启用金额", 0.0}, {"全额代金", 20.0}}));
  favours_.Add("代金", "", "全部", FakeFavours::Record({{"优惠单号", "T0"}, {"启用金额", 0.0}, {"全额代金", 99.0}}));
  favours_.Add("打折", "会员卡", "全部",
               FakeFavours::Record({{"优惠单号", "M1"}, {"全部折扣", 0.1}, {"全额折扣", 0.5}}));
  favours_.Add("打折", "券优惠", "全部",
               FakeFavours::Record({{"优惠单号", "C1"}, {"全部折扣", 0.1}, {"全额折扣", 0.5}}));
  condition_->Set("员工折扣", Value(0.8));

  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> requests = {"虚拟/让时/",       "代金//房费",       "打折//房费",
                                             "代金//酒水",       "打折//酒水",       "代金//全额",
                                             "打折/会员卡/全部", "打折/券优惠/全部"};
  EXPECT_EQ(favours_.requests, requests);
  // (100 − 20) × 0.5 × 0.5 × 0.8, the factors read from 全额折扣.
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 16);
  EXPECT_EQ(NotedUses(gateway_->batches[3]),
            (std::vector<NotedUse>{{"T1", "20", "1"}, {"M1", "40", "1"}, {"C1", "20", "1"}}));

  // First record only: the total applies neither card nor coupon records,
  // while the employee factor still does.
  SetParameter("允许折上折", "0");
  gateway_->batches.clear();
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 64);
  EXPECT_EQ(NotedUses(gateway_->batches[3]), (std::vector<NotedUse>{{"T1", "20", "1"}}));
}

TEST_F(RoomReckBTest, FailuresEndTheCallWhereTheyArise) {
  struct Case {
    const char* what;
    std::optional<std::string> order;
    std::optional<std::string> chained;
    bool figures;
    bool condition;
    int32_t error;
    size_t batches_sent;  // including the first empty list
    const char* text;     // the description
  };
  const std::vector<Case> cases = {
      {"运算顺序 absent", std::nullopt, "1", true, true, kErrTypeMismatch, 1,
       "Type mismatch: parameter \"运算顺序\" = \"\""},
      {"运算顺序 not a number", "abc", "1", true, true, kErrTypeMismatch, 1,
       "Type mismatch: parameter \"运算顺序\" = \"abc\""},
      {"允许折上折 absent", "0", std::nullopt, true, true, kErrTypeMismatch, 1,
       "Type mismatch: parameter \"允许折上折\" = \"\""},
      {"no figures", "0", "1", false, true, kErrObjectNotSet, 0,
       "Object variable or With block variable not set: RoomReckB needs the dictionary OutColl"},
      {"no condition", "0", "1", true, false, kErrObjectNotSet, 3,
       "Object variable or With block variable not set: RoomReckB needs the dictionary ConditionDic"},
  };
  for (const Case& c : cases) {
    SetParameter("运算顺序", c.order);
    SetParameter("允许折上折", c.chained);
    gateway_->batches.clear();
    figures_ = c.figures ? Dictionary::New({{"房间费应收", Value(100.0)}}) : nullptr;
    condition_ = c.condition ? Dictionary::New() : nullptr;
    try {
      Run();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const CallError& error) {
      EXPECT_EQ(error.number(), c.error) << c.what;
      EXPECT_EQ(error.description(), c.text) << c.what;
    }
    EXPECT_EQ(gateway_->batches.size(), c.batches_sent) << c.what;
    if (c.figures && c.error == kErrTypeMismatch) EXPECT_EQ(figures_->Count(), 1) << c.what;
  }
}

TEST_F(RoomReckBTest, ARecordFactorMustBeANumberWhileAnAmountReadsItsLeadingNumber) {
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V1"}, {"启用金额", ""}, {"房费代金", "x"}}));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(NotedUses(gateway_->batches[1]), (std::vector<NotedUse>{{"V1", "0", "1"}}));

  favours_.Add("打折", "", "酒水", FakeFavours::Record({{"优惠单号", "D1"}, {"酒水费折扣", "九折"}}));
  try {
    Run();
    ADD_FAILURE() << "a factor that is no number was accepted";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrTypeMismatch);
  }
}

// A text the host gives where RoomReckB reads a number, read by the
// platform's strict conversion: the whole text, blanks around it aside (the
// spaces, tabs, line feeds and carriage returns the leading number skips,
// before the number and after it alike), is [sign] digits [. digits]
// [E or D exponent].
struct GivenTextCase {
  const char* name;
  const char* text;
  int32_t error;  // 0: accepted
  double factor;  // when accepted
};

void PrintTo(const GivenTextCase& c, std::ostream* out) { *out << c.name; }

class RoomReckBGivenTextTest : public RoomReckBTest, public ::testing::WithParamInterface<GivenTextCase> {};

// As "员工折扣": a refused text names the key and fails before anything is
// worked out or written; an accepted one multiplies the total.
TEST_P(RoomReckBGivenTextTest, AnEmployeeFactorIsANumberOrTheCallIsRefused) {
  const GivenTextCase& c = GetParam();
  favours_.Add("代金", "", "房费", FakeFavours::Record({{"优惠单号", "V1"}, {"启用金额", "0"}, {"房费代金", "10"}}));
  condition_ = Dictionary::New({{"员工折扣", Value(c.text)}});
  if (c.error == 0) {
    EXPECT_EQ(Run(), 0);
    EXPECT_DOUBLE_EQ(Figure("员工折扣"), c.factor);
    EXPECT_DOUBLE_EQ(Figure("折后总额"), 100 * c.factor);
    return;
  }
  const std::vector<std::string> keys = figures_->Keys();
  EXPECT_EQ(testing::ErrorTextOf([&] { Run(); }),
            std::to_string(c.error) + ": " + (c.error == kErrOverflow ? "Overflow" : "Type mismatch") +
                ": \"员工折扣\" = \"" + c.text + "\"");
  EXPECT_TRUE(gateway_->batches.empty());
  EXPECT_EQ(figures_->Keys(), keys);
  EXPECT_DOUBLE_EQ(figures_->Item("应收总额").ToDouble(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RoomReckBGivenTextTest,
    ::testing::Values(GivenTextCase{"Letters", "abc", kErrTypeMismatch, 0},
                      GivenTextCase{"DigitsThenLetters", "12abc", kErrTypeMismatch, 0},
                      GivenTextCase{"DecimalComma", "1,5", kErrTypeMismatch, 0},
                      GivenTextCase{"BlankOnly", " ", kErrTypeMismatch, 0},
                      GivenTextCase{"NaN", "NaN", kErrTypeMismatch, 0},
                      GivenTextCase{"Infinity", "inf", kErrTypeMismatch, 0},
                      GivenTextCase{"BeyondADouble", "1e400", kErrTypeMismatch, 0},
                      GivenTextCase{"Hexadecimal", "0x10", kErrTypeMismatch, 0},
                      GivenTextCase{"FullWidthDigits", "１２", kErrTypeMismatch, 0},
                      GivenTextCase{"Zero", "0", 0, 0}, GivenTextCase{"One", "1", 0, 1},
                      GivenTextCase{"Fraction", "0.9", 0, 0.9},
                      GivenTextCase{"BlanksAround", " 0.8 ", 0, 0.8},
                      GivenTextCase{"TabBefore", "\t0.8", 0, 0.8}, GivenTextCase{"TabAfter", "0.8\t", 0, 0.8},
                      GivenTextCase{"LineFeedBefore", "\n0.8", 0, 0.8},
                      GivenTextCase{"LineFeedAfter", "0.8\n", 0, 0.8},
                      GivenTextCase{"LineEndAfter", "0.8\r\n", 0, 0.8},
                      GivenTextCase{"BlankInside", "0 .8", kErrTypeMismatch, 0},
                      GivenTextCase{"LineFeedOnly", "\n", kErrTypeMismatch, 0},
                      GivenTextCase{"NoLeadingDigit", ".5", 0, 0.5},
                      GivenTextCase{"Exponent", "8E-1", 0, 0.8}),
    [](const ::testing::TestParamInfo<GivenTextCase>& info) { return std::string(info.param.name); });

// Every number RoomReckB reads from the host is read alike: a figure of the
// figures, or an amount of the conditions. Numbers held as numbers, and
// empty texts, read as before.
TEST_F(RoomReckBTest, EveryNumberTheHostGivesIsANumberOrTheCallIsRefused) {
  struct Case {
    bool figure;  // of the figures (else of the conditions)
    const char* key;
    std::string error;
  };
  const std::vector<Case> cases = {
      {true, "房间费应收", "13: Type mismatch: figure \"房间费应收\" = \"abc\""},
      {true, "酒水费应收", "13: Type mismatch: figure \"酒水费应收\" = \"abc\""},
      {true, "应收总额", "13: Type mismatch: figure \"应收总额\" = \"abc\""},
      {true, "预付金额", "13: Type mismatch: figure \"预付金额\" = \"abc\""},
      {false, "折让金额", "13: Type mismatch: \"折让金额\" = \"abc\""},
      {false, "其它费用", "13: Type mismatch: \"其它费用\" = \"abc\""},
      {false, "代收金额", "13: Type mismatch: \"代收金额\" = \"abc\""},
  };
  for (const Case& c : cases) {
    gateway_->batches.clear();
    figures_ = Dictionary::New({{"房间费应收", Value(100.0)}, {"酒水费应收", Value(0.0)}, {"应收总额", Value(100.0)}});
    condition_ = Dictionary::New({{"员工折扣", Value(1.0)}});
    (c.figure ? figures_ : condition_)->Set(c.key, Value("abc"));
    const std::vector<std::string> keys = figures_->Keys();
    EXPECT_EQ(testing::ErrorTextOf([&] { Run(); }), c.error) << c.key;
    EXPECT_TRUE(gateway_->batches.empty()) << c.key;
    EXPECT_EQ(figures_->Keys(), keys) << c.key;

    (c.figure ? figures_ : condition_)->Set(c.key, Value(""));
    EXPECT_EQ(Run(), 0) << c.key;
  }
  figures_ = Dictionary::New({{"房间费应收", Value(100.0)}, {"酒水费应收", Value("0")}, {"应收总额", Value("100")},
                              {"预付金额", Value(30.0)}});
  condition_ = Dictionary::New({{"员工折扣", Value(0.5)}, {"折让金额", Value(" 2 ")}, {"其它费用", Value(3.0)}});
  EXPECT_EQ(Run(), 0);
  EXPECT_DOUBLE_EQ(Figure("折后总额"), 50);
  EXPECT_DOUBLE_EQ(Figure("折让金额"), 2);
  EXPECT_DOUBLE_EQ(Figure("其它费用"), 3);
  EXPECT_DOUBLE_EQ(Figure("实收总额"), 20);
}

// A value that is neither a number nor a text, where RoomReckB reads a
// number, is refused as a text that is no number is: it must not read as 0
// (a factor of 0 would wipe out the total) or fail without naming the key.
TEST_F(RoomReckBTest, AValueOfAnotherKindIsRefusedNamingTheKey) {
  struct Case {
    bool figure;  // of the figures (else of the conditions)
    const char* key;
    Value value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {false, "员工折扣", Value(true), "13: Type mismatch: \"员工折扣\" holds a boolean (True), not a number"},
      {false, "员工折扣", Value(false), "13: Type mismatch: \"员工折扣\" holds a boolean (False), not a number"},
      {false, "折让金额", Value(Collection::New()),
       "13: Type mismatch: \"折让金额\" holds a collection, not a number"},
      {false, "代收金额", Value::Nothing(), "13: Type mismatch: \"代收金额\" holds no object, not a number"},
      {true, "房间费应收", Value(Dictionary::New()),
       "13: Type mismatch: figure \"房间费应收\" holds a dictionary, not a number"},
      {true, "预付金额", Value(true), "13: Type mismatch: figure \"预付金额\" holds a boolean (True), not a number"},
  };
  for (const Case& c : cases) {
    gateway_->batches.clear();
    figures_ = Dictionary::New({{"房间费应收", Value(100.0)}, {"酒水费应收", Value(0.0)}, {"应收总额", Value(100.0)}});
    condition_ = Dictionary::New({{"员工折扣", Value(1.0)}});
    (c.figure ? figures_ : condition_)->Set(c.key, c.value);
    const std::vector<std::string> keys = figures_->Keys();
    EXPECT_EQ(testing::ErrorTextOf([&] { Run(); }), c.error) << c.key;
    EXPECT_TRUE(gateway_->batches.empty()) << c.key;
    EXPECT_EQ(figures_->Keys(), keys) << c.key;
  }
}

TEST_F(RoomReckBTest, TheHostCallsItByName) {
  std::vector<Value> args = {Value("B1"), Value("Y1"), Value(condition_), Value(figures_)};
  EXPECT_EQ(self_.Invoke("RoomReckB", args).ToInt16(), 0);
  ASSERT_TRUE(args[3].IsDictionary());
  EXPECT_DOUBLE_EQ(args[3].AsDictionary()->Item("折后总额").ToDouble(), 100);
  EXPECT_DOUBLE_EQ(args[3].AsDictionary()->Item("实收总额").ToDouble(), 100);
}

}  // namespace
}  // namespace rovenna
