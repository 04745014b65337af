// Member prices go with the visit whose checkout set them: after a member's
// checkout on a thread, every later call on that visit prices at member
// prices, a call on another visit at ordinary prices, and a call without a
// visit as the thread's last checkout said.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "common/thread_state.h"
#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::LanguageScope;
using testing::TestDatabase;

constexpr char kNow[] = "2026-12-14 20:00:00";

// The demo venue (its member bill P20261214001 in B01: 0201 from 16:30, 0202
// running since 18:00) with a second visit P2 in B02, running under 0202
// since 18:00. Ordinary prices: 0201 90 an hour, 0202 180; members 72 and
// 144. So 18:00 to 20:00 costs 360, or 288 for a member, and the demo stay
// to 20:00 495, or 396.
class MemberPricesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0) << db_.gateway()->LastError();
    db_.Execute("UPDATE 房间表 SET 当前买单号 = 'M2', 房间状态编号 = '1' WHERE 房间编号 = 'B02'");
    db_.Insert("消费位置明细表", {{"批次号", Value("P2")},
                                  {"买单号", Value("M2")},
                                  {"房间编号", Value("B02")},
                                  {"操作类型", Value("开房")},
                                  {"发生时间", Value("2026-12-14 18:00:00")},
                                  {"进房时间", Value("2026-12-14 18:00:00")}});
    db_.Insert("刷新表", {{"房间编号", Value("B02")}, {"模式编号", Value("0202")}});
    db_.Insert("消费计费明细表", {{"批次号", Value("P2")},
                                  {"买单号", Value("M2")},
                                  {"房间编号", Value("B02")},
                                  {"发生时间", Value("2026-12-14 18:00:00")},
                                  {"模式编号", Value("0202")},
                                  {"开始时间", Value("2026-12-14 18:00:00")},
                                  {"结束时间", Value("2026-12-14 18:00:00")}});
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  void TearDown() override {
    CurrentThread().member_pricing_flag.clear();
    CurrentThread().member_pricing_visit.clear();
  }

  // The demo bill's checkout with "是否会员消费" `member`.
  void SettleDemoBill(const std::string& member) {
    DictionaryRef figures = Dictionary::New();
    ASSERT_EQ(logic_.RoomReckoning("P20261214001", "M20261214001", "B01",
                                   Dictionary::New({{"是否会员消费", Value(member)}, {"现在时间", Value(kNow)}}),
                                   figures),
              0);
  }

  FixedClock clock_{kNow};
  LanguageScope english_{"en"};
  TestDatabase db_;
  BusinessLogic logic_;
};

// The room fee one call gives, after the checkout.
struct FeeCase {
  std::string name;
  std::function<std::string(BusinessLogic&, TestDatabase&)> fee;
  std::string after_member;      // after the demo bill's member checkout
  std::string after_non_member;  // after its checkout as a non-member
};

void PrintTo(const FeeCase& c, std::ostream* out) { *out << c.name; }

// The fee of the stored rows of a bill after ForMatCharge of its room to now.
std::string RebuiltFee(BusinessLogic& logic, TestDatabase& db, const std::string& room, const std::string& buy) {
  EXPECT_EQ(logic.ForMatCharge(Dictionary::New({{"房间编号", Value(room)}, {"关房时间", Value(kNow)}})), 0);
  return db.Scalar("SELECT sum(房间费应收) FROM 消费计费明细表 WHERE 买单号 = ?", {Value(buy)});
}

std::string SmallBillFee(BusinessLogic& logic, const std::string& batch) {
  DictionaryRef out;
  EXPECT_EQ(logic.SmallBillNew(Dictionary::New({{"批次号", Value(batch)}, {"结束时间", Value(kNow)}}), out), 0);
  return out->Item("房间费用").ToText();
}

std::string HistoricFee(BusinessLogic& logic, TestDatabase& db, const std::string& room) {
  EXPECT_EQ(logic.ConsumeQuery(Dictionary::New({{"房间编号", Value(room)}, {"现在时间", Value(kNow)}})), 0);
  return db.Scalar("SELECT 历史房费 FROM 消费位置明细表 WHERE 房间编号 = ?", {Value(room)});
}

DictionaryRef EveningRange() {
  return Dictionary::New({{"模式编号", Value("0202")},
                          {"开始时间", Value("2026-12-14 18:00:00")},
                          {"结束时间", Value(kNow)}});
}

class MemberPricesByCall : public MemberPricesTest, public ::testing::WithParamInterface<FeeCase> {};

TEST_P(MemberPricesByCall, FollowTheVisitThatWasSettled) {
  const FeeCase& c = GetParam();
  SettleDemoBill("1");
  EXPECT_EQ(c.fee(logic_, db_), c.after_member);
  // The flag stays with the visit whatever calls came between.
  EXPECT_EQ(CurrentThread().member_pricing_flag, "1");
  EXPECT_EQ(CurrentThread().member_pricing_visit, "P20261214001");
  EXPECT_FALSE(CurrentThread().call_visit.has_value());
}

TEST_P(MemberPricesByCall, AreOrdinaryAfterANonMembersCheckout) {
  const FeeCase& c = GetParam();
  SettleDemoBill("0");
  EXPECT_EQ(c.fee(logic_, db_), c.after_non_member);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MemberPricesByCall,
    ::testing::Values(
        // Calls on the member's own visit: member prices.
        FeeCase{"ForMatChargeOfTheMembersVisit",
                [](BusinessLogic& l, TestDatabase& db) {
                  return RebuiltFee(l, db, "B01", "M20261214001");
                },
                "396", "495"},
        FeeCase{"SmallBillNewOfTheMembersVisit",
                [](BusinessLogic& l, TestDatabase&) { return SmallBillFee(l, "P20261214001"); },
                "396", "495"},
        FeeCase{"ConsumeQueryOfTheMembersVisit",
                [](BusinessLogic& l, TestDatabase& db) { return HistoricFee(l, db, "B01"); },
                "396", "495"},
        // Calls on another visit: ordinary prices.
        FeeCase{"ForMatChargeOfAnotherVisit",
                [](BusinessLogic& l, TestDatabase& db) { return RebuiltFee(l, db, "B02", "M2"); },
                "360", "360"},
        FeeCase{"SmallBillNewOfAnotherVisit",
                [](BusinessLogic& l, TestDatabase&) { return SmallBillFee(l, "P2"); }, "360",
                "360"},
        FeeCase{"ConsumeQueryOfAnotherVisit",
                [](BusinessLogic& l, TestDatabase& db) { return HistoricFee(l, db, "B02"); },
                "360", "360"},
        // Calls without a visit: as the thread's last checkout said.
        FeeCase{"SmallReckonWithoutAVisit",
                [](BusinessLogic& l, TestDatabase&) {
                  DictionaryRef out;
                  EXPECT_EQ(l.SmallReckon(EveningRange(), out), 0);
                  return out->Item("费用").ToText();
                },
                "288", "360"},
        FeeCase{"AccountRoomWithoutAVisit",
                [](BusinessLogic& l, TestDatabase&) {
                  return Value(l.AccountRoom(EveningRange())).ToText();
                },
                "288", "360"}),
    [](const ::testing::TestParamInfo<FeeCase>& info) { return info.param.name; });

TEST_F(MemberPricesTest, AnotherVisitsMemberCheckoutTakesTheMemberPricesAlong) {
  SettleDemoBill("1");
  DictionaryRef figures = Dictionary::New();
  ASSERT_EQ(logic_.RoomReckoning("P2", "M2", "B02",
                                 Dictionary::New({{"是否会员消费", Value("1")}, {"现在时间", Value(kNow)}}), figures),
            0);
  EXPECT_EQ(figures->Item("房间费应收").ToText(), "288");
  EXPECT_EQ(SmallBillFee(logic_, "P2"), "288");
  EXPECT_EQ(SmallBillFee(logic_, "P20261214001"), "495");
}

}  // namespace
}  // namespace rovenna
