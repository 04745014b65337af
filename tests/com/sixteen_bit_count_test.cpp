// A bill with more charge segments than a 16-bit count holds: every method
// that counts them in 16 bits fails naming the count and the limit, writes
// nothing, and no function list answers with the segments left out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/text_rules.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::TestDatabase;

// One segment more than a 16-bit count holds.
constexpr int kPastTheCount = kMaxInt16 + 1;

// The demo bill grown to one segment more than a 16-bit count holds (copies
// of its first one), built once: each case works on a copy of its own.
const testing::DatabaseTemplate& BillPastTheCount() {
  static const testing::DatabaseTemplate bill([](TestDatabase& db) {
    ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
    const std::string demo_segments = db.Scalar("SELECT count(*) FROM 消费计费明细表");
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, "
        "结束时间, 最低消费, 房费基价, 人数, 房间费应收, 是否打折, 计费分组) "
        "SELECT 批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, 结束时间, 最低消费, "
        "房费基价, 人数, 房间费应收, 是否打折, 计费分组 FROM 消费计费明细表, n WHERE 序号 = 1",
        {Value(static_cast<double>(kPastTheCount - std::stoi(demo_segments)))});
    ASSERT_EQ(db.Scalar("SELECT count(*) FROM 消费计费明细表"), std::to_string(kPastTheCount));
  });
  return bill;
}

// What the segments hold, to tell that nothing was written.
std::vector<std::vector<std::string>> SegmentSummary(TestDatabase& db) {
  return db.Rows(
      "SELECT count(*), max(序号), total(房间费应收), min(开始时间), max(结束时间), group_concat(DISTINCT 发生时间) "
      "FROM 消费计费明细表");
}

const char kBillSegments[] =
    "32768 charge segments of \"批次号\" = \"P20261214001\", \"买单号\" = \"M20261214001\" (a 16-bit count holds "
    "at most 32767)";

struct CountCase {
  const char* what;  // the method, as the case is named
  // The segments of the bill: one past what the method's count holds (one
  // fewer where it walks them with a 16-bit position, which steps one past
  // the last).
  int segments;
  // The call's answer as text: its result, or "error N: description".
  std::function<std::string(BusinessLogic&)> call;
  std::string answer;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.what; }

std::string Failed(const std::function<void()>& call) { return "error " + testing::ErrorTextOf(call); }

DictionaryRef CheckoutScreen() {
  return Dictionary::New({{"功能名称", Value("结账界面")},
                          {"批次号", Value("P20261214001")},
                          {"买单号", Value("M20261214001")},
                          {"房间编号", Value("B01")},
                          {"现在时间", Value("2026-12-14 20:00:00")}});
}

class SixteenBitCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(SixteenBitCountTest, NamesTheCountAndTheLimitAndWritesNothing) {
  FixedClock clock("2026-12-14 20:00:00");
  TestDatabase db(BillPastTheCount());
  db.Execute("DELETE FROM 消费计费明细表 WHERE 序号 IN (SELECT 序号 FROM 消费计费明细表 ORDER BY 序号 DESC LIMIT ?)",
             {Value(static_cast<double>(kPastTheCount - GetParam().segments))});
  const auto before = SegmentSummary(db);
  ASSERT_EQ(before.at(0).at(0), std::to_string(GetParam().segments));
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  EXPECT_EQ(GetParam().call(logic), GetParam().answer);
  EXPECT_EQ(SegmentSummary(db), before);
}

INSTANTIATE_TEST_SUITE_P(
    ABillPastTheCount, SixteenBitCountTest,
    ::testing::Values(
        CountCase{"RoomReckoning", kPastTheCount,
                  [](BusinessLogic& logic) {
                    DictionaryRef figures = Dictionary::New();
                    return Failed([&] {
                      logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                                          Dictionary::New({{"现在时间", Value("2026-12-14 20:00:00")}}), figures);
                    });
                  },
                  "error 6: Overflow: 32768 charge segments of \"批次号\" = \"P20261214001\" (a 16-bit count holds "
                  "at most 32767)"},
        CountCase{"ForMatCharge", kPastTheCount,
                  [](BusinessLogic& logic) {
                    return Failed([&] {
                      logic.ForMatCharge(Dictionary::New(
                          {{"房间编号", Value("B01")}, {"关房时间", Value("2026-12-14 20:00:00")}}));
                    });
                  },
                  std::string("error 6: Overflow: ") + kBillSegments},
        CountCase{"BakUpCharge", kPastTheCount,
                  [](BusinessLogic& logic) {
                    const int16_t result = logic.BakUpCharge(
                        Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 17:00:00")}}));
                    return std::to_string(result) + ": " + LastFailure();
                  },
                  std::string("-1: Overflow: ") + kBillSegments},
        CountCase{"ChamberLainCheckoutScreen", kMaxInt16,
                  [](BusinessLogic& logic) {
                    std::string in_xml;
                    const std::string answer =
                        Failed([&] { logic.ChamberLain("P20261214001", "B01", in_xml, CheckoutScreen()); });
                    return in_xml.empty() ? answer : "a message: " + in_xml.substr(0, 80);
                  },
                  "error 6: Overflow: 32767 rows of entry \"消费计费明细表\" (a 16-bit position walks at most "
                  "32766)"}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.what); });

// The small bill holds no count of the segments in 16 bits: each of them is
// itemised.
TEST(SixteenBitCount, TheSmallBillItemisesEverySegment) {
  FixedClock clock("2026-12-14 20:00:00");
  TestDatabase db(BillPastTheCount());
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  DictionaryRef out = Dictionary::New();
  ASSERT_EQ(logic.SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")}}), out), 0);
  EXPECT_EQ(out->Item("房间消费列表").AsCollection()->Count(), kPastTheCount);
}

}  // namespace
}  // namespace rovenna
