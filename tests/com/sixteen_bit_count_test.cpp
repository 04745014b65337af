// A bill with more charge segments than a 16-bit count holds: every method
// that counts them in 16 bits fails naming the count and the limit, writes
// nothing, and no function list answers with the segments left out.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::TestDatabase;

// The demo bill grown to 33,000 segments: copies of its first one.
void GrowDemoBill(TestDatabase& db) {
  db.Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32998) "
      "INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, "
      "结束时间, 最低消费, 房费基价, 人数, 房间费应收, 是否打折, 计费分组) "
      "SELECT 批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, 结束时间, 最低消费, "
      "房费基价, 人数, 房间费应收, 是否打折, 计费分组 FROM 消费计费明细表, n WHERE 序号 = 1");
}

// What the segments hold, to tell that nothing was written.
std::vector<std::vector<std::string>> SegmentSummary(TestDatabase& db) {
  return db.Rows(
      "SELECT count(*), max(序号), total(房间费应收), min(开始时间), max(结束时间), group_concat(DISTINCT 发生时间) "
      "FROM 消费计费明细表");
}

const char kBillSegments[] =
    "33000 charge segments of \"批次号\" = \"P20261214001\", \"买单号\" = \"M20261214001\" (a 16-bit count holds "
    "at most 32767)";

struct CountCase {
  const char* what;  // the method, as the case is named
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
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  GrowDemoBill(db);
  const auto before = SegmentSummary(db);
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  EXPECT_EQ(GetParam().call(logic), GetParam().answer);
  EXPECT_EQ(SegmentSummary(db), before);
}

INSTANTIATE_TEST_SUITE_P(
    ABillOf33000Segments, SixteenBitCountTest,
    ::testing::Values(
        CountCase{"RoomReckoning",
                  [](BusinessLogic& logic) {
                    DictionaryRef figures = Dictionary::New();
                    return Failed([&] {
                      logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                                          Dictionary::New({{"现在时间", Value("2026-12-14 20:00:00")}}), figures);
                    });
                  },
                  "error 6: Overflow: 33000 charge segments of \"批次号\" = \"P20261214001\" (a 16-bit count holds "
                  "at most 32767)"},
        CountCase{"ForMatCharge",
                  [](BusinessLogic& logic) {
                    return Failed([&] {
                      logic.ForMatCharge(Dictionary::New(
                          {{"房间编号", Value("B01")}, {"关房时间", Value("2026-12-14 20:00:00")}}));
                    });
                  },
                  std::string("error 6: Overflow: ") + kBillSegments},
        CountCase{"BakUpCharge",
                  [](BusinessLogic& logic) {
                    const int16_t result = logic.BakUpCharge(
                        Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 17:00:00")}}));
                    return std::to_string(result) + ": " + LastFailure();
                  },
                  std::string("-1: Overflow: ") + kBillSegments},
        CountCase{"ChamberLainCheckoutScreen",
                  [](BusinessLogic& logic) {
                    std::string in_xml;
                    const std::string answer =
                        Failed([&] { logic.ChamberLain("P20261214001", "B01", in_xml, CheckoutScreen()); });
                    return in_xml.empty() ? answer : "a message: " + in_xml.substr(0, 80);
                  },
                  "error 6: Overflow: 33000 rows of entry \"消费计费明细表\" (a 16-bit position walks at most "
                  "32766)"}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.what); });

// The small bill holds no count of the segments in 16 bits: each of them is
// itemised.
TEST(SixteenBitCount, TheSmallBillItemisesEverySegment) {
  FixedClock clock("2026-12-14 20:00:00");
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  GrowDemoBill(db);
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  DictionaryRef out = Dictionary::New();
  ASSERT_EQ(logic.SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")}}), out), 0);
  EXPECT_EQ(out->Item("房间消费列表").AsCollection()->Count(), 33000);
}

}  // namespace
}  // namespace rovenna
