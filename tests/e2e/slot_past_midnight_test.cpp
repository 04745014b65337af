// A stay under the demo's evening mode 0202 priced by every method that
// prices it, for each shape its slots may take, under "房费算法" 103 (slot by
// slot) and 0 (the charge segments): each method gives the one figure of the
// minute fee over the stay, or the one refusal naming the mode and the
// moment no slot holds. On the embedded backend, the SQLite ODBC driver and
// PostgreSQL alike.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::LanguageScope;
using testing::MessageRecorder;
using Rows = std::vector<std::vector<std::string>>;

using Backend = testing::Route;
using Venue = testing::RouteVenue;

// One row of "时段价格表" for mode 0202 at `price` an hour, as the demo writes
// its rows (members 80 %).
std::string SlotRow(const std::string& day, const std::string& start, const std::string& end, int price) {
  const std::string p = std::to_string(price);
  return "('0202', '" + day + "', '0', '" + start + "', '" + end + "', '0', " + p + ", 1, " + p + ", " +
         std::to_string(price * 4 / 5) + ", 0.8, '0', 400, 320, 0, '1', 0, 1, '0', 12)";
}

const char* const kWeekdays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

// The weekday price of the evening: 240 on Tuesdays, 180 on the other days,
// so that a figure shows which day's row priced the time after midnight.
int EveningPrice(const std::string& weekday) { return weekday == "TUESDAY" ? 240 : 180; }

// Every weekday's row(s) from `start` to `end` (and from `start2` to `end2`).
std::vector<std::string> WeekdayRows(const std::string& start, const std::string& end,
                                     const std::string& start2 = "", const std::string& end2 = "") {
  std::vector<std::string> rows;
  for (const char* day : kWeekdays) {
    rows.push_back(SlotRow(day, start, end, EveningPrice(day)));
    if (!start2.empty()) rows.push_back(SlotRow(day, start2, end2, EveningPrice(day)));
  }
  return rows;
}

std::vector<std::string> Plus(std::vector<std::string> rows, const std::vector<std::string>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// The stays, on Monday 2026-12-14 and the night after.
struct Stay {
  std::string name;
  std::string start;
  std::string end;
  std::string called;  // the clock: a few seconds after the end
};
const Stay kStays[] = {
    {"Evening", "2026-12-14 18:00:00", "2026-12-14 20:00:00", "2026-12-14 20:00:05"},
    {"AcrossMidnight", "2026-12-14 23:00:00", "2026-12-15 01:00:00", "2026-12-15 01:00:05"},
    {"AfterMidnight", "2026-12-15 00:30:00", "2026-12-15 01:30:00", "2026-12-15 01:30:05"},
};

// What the methods give for one stay: every one the figure `fee`, or, with
// `refusal` set, AccountRoom, ConsumeQuery and ForMatCharge that refusal
// (nothing written) and SmallBillNew -1. `small_bill` false: the small bill
// alone answers -1 (its own slot look-up finds no slot in force).
struct Outcome {
  double fee = 0;
  std::optional<std::string> refusal;
  bool small_bill = true;
};

struct ShapeCase {
  std::string name;
  std::string algorithm;          // "房费算法"
  std::vector<std::string> rows;  // the rows of mode 0202
  std::vector<Outcome> outcomes;  // for kStays, in order
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name << " under " << c.algorithm; }

// The refusal of the slot-by-slot road for a moment held by no slot of 0202.
Outcome NoSlotHolds(const std::string& at) {
  return {0, "5: Invalid procedure call or argument: no time slot of \"模式编号\" = \"0202\" holds " + at, false};
}
// The refusal of the charge segments' road for a mode without slot rows.
Outcome NoPrice(const Stay& stay) {
  return {0, "5: the piece " + stay.start + " to " + stay.end + " under mode 0202 has no price", false};
}

Outcome Fee(double fee) { return {fee, std::nullopt, true}; }

std::vector<ShapeCase> Cases() {
  const std::vector<std::string> across = WeekdayRows("18:00:00", "02:00:00");
  const std::vector<std::string> split = WeekdayRows("18:00:00", "24:00:00", "00:00:00", "02:00:00");
  const std::vector<std::string> dated =
      Plus(across, {SlotRow("2026-12-14", "18:00:00", "24:00:00", 300),
                    SlotRow("2026-12-15", "00:00:00", "02:00:00", 300)});
  const std::vector<std::string> dated_across = {SlotRow("2026-12-14", "18:00:00", "02:00:00", 300),
                                                 SlotRow("2026-12-15", "18:00:00", "02:00:00", 300)};
  const std::vector<std::string> afternoon = WeekdayRows("12:00:00", "16:00:00");
  std::vector<ShapeCase> cases;
  for (const std::string algorithm : {std::string("103"), std::string("0")}) {
    const bool slots = algorithm == "103";
    // One row across midnight: Monday's row runs on to Tuesday 02:00 (the
    // stay across midnight at 180 throughout); after midnight Tuesday's own
    // row, placed from Monday 18:00, prices.
    cases.push_back({"AcrossMidnight", algorithm, across, {Fee(360), Fee(360), Fee(240)}});
    // Split at 24:00:00: Monday's hour at 180, Tuesday's at 240.
    cases.push_back({"SplitAt24", algorithm, split, {Fee(360), Fee(420), Fee(240)}});
    // Dated rows split at midnight win over the weekday rows.
    cases.push_back({"DatedOverWeekday", algorithm, dated, {Fee(600), Fee(600), Fee(300)}});
    // A dated row across midnight holds nothing for the slot look-up (it
    // places weekday rows only): slot by slot the stay is refused; by the
    // charge segments the minute fee finds no price (0), and the small bill
    // answers -1.
    cases.push_back({"DatedAcrossMidnightOnly", algorithm, dated_across,
                     slots ? std::vector<Outcome>{NoSlotHolds(kStays[0].start), NoSlotHolds(kStays[1].start),
                                                  NoSlotHolds(kStays[2].start)}
                           : std::vector<Outcome>{{0, std::nullopt, false}, {0, std::nullopt, false},
                                                  {0, std::nullopt, false}}});
    // No slot holds the evening: refused slot by slot; the minute fee of the
    // charge segments prices it at the day's first weekday row.
    cases.push_back({"NoSlotHolds", algorithm, afternoon,
                     slots ? std::vector<Outcome>{NoSlotHolds(kStays[0].start), NoSlotHolds(kStays[1].start),
                                                  NoSlotHolds(kStays[2].start)}
                           : std::vector<Outcome>{{360, std::nullopt, false}, {420, std::nullopt, false},
                                                  {240, std::nullopt, false}}});
    // No row at all: refused on either road.
    cases.push_back({"NoRows", algorithm, {},
                     slots ? std::vector<Outcome>{NoSlotHolds(kStays[0].start), NoSlotHolds(kStays[1].start),
                                                  NoSlotHolds(kStays[2].start)}
                           : std::vector<Outcome>{NoPrice(kStays[0]), NoPrice(kStays[1]), NoPrice(kStays[2])}});
  }
  return cases;
}

std::string Join(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += (out.empty() ? "" : ",\n") + row;
  return out;
}

// The venue: "房费算法" and the shape's slot rows for 0202.
std::string ShapeScript(const ShapeCase& c) {
  std::string script = "UPDATE 参数表 SET 结果 = '" + c.algorithm + "' WHERE 参数关键字 = '房费算法';\n"
                       "DELETE FROM 时段价格表 WHERE 模式编号 = '0202';\n";
  if (!c.rows.empty()) {
    script += "INSERT INTO 时段价格表 (模式编号, 日期, 日期类型, 开始时间, 结束时间, 基价类型, 基价, 折扣, 折后基价, "
              "会员折后基价, 会员折扣, 最低消费类型, 最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间, "
              "最低人数, 人数类型, 标准人数) VALUES\n" +
              Join(c.rows) + ";\n";
  }
  return script;
}

// The demo bill in B01, opened at the stay's start under 0202 and running.
std::string BillScript(const Stay& stay) {
  const std::string s = "'" + stay.start + "'";
  return "DELETE FROM 消费计费明细表;\n"
         "INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, "
         "结束时间, 是否整体计时, 最低消费, 房费基价, 人数, 让时时间, 位置类型, 是否自动续房, 房间费应收, 是否打折, "
         "是否补时, 是否续房, 计费分组, 打折方式, 房费) VALUES ('P20261214001', 'M20261214001', 'B01', "
         "'J20261214001', " + s + ", '0', '0202', " + s + ", " + s + ", '0', 400, 180, 6, 0, '0', '0', 0, '1', "
         "'0', '0', '1', '0', 0);\n"
         "UPDATE 消费位置明细表 SET 进房时间 = " + s + ", 发生时间 = " + s + ", 历史房费 = 0, 历史房费时间 = '';\n";
}

constexpr const char* kSegments =
    "SELECT 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 开始时间";
constexpr const char* kEverySegmentColumn = "SELECT * FROM 消费计费明细表 ORDER BY 序号";
constexpr const char* kHistoricFee = "SELECT 历史房费, 历史房费时间 FROM 消费位置明细表";

class SlotPastMidnightTest : public ::testing::TestWithParam<std::tuple<Backend, ShapeCase>> {
 protected:
  void SetUp() override {
    if (!venue_.Unavailable().empty()) GTEST_SKIP() << venue_.Unavailable();
    ASSERT_EQ(venue_.Failed(), "");
    logic_.SetLocalConnect(venue_.Link());
  }

  Venue venue_{std::get<0>(GetParam())};
  BusinessLogic logic_;
  LanguageScope english_{"en"};
};

TEST_P(SlotPastMidnightTest, EveryMethodGivesTheOneFigureOrTheOneRefusal) {
  const ShapeCase& c = std::get<1>(GetParam());
  ASSERT_EQ(venue_.Run(ShapeScript(c)), "");
  MessageRecorder messages;
  for (size_t i = 0; i < std::size(kStays); ++i) {
    const Stay& stay = kStays[i];
    const Outcome& expected = c.outcomes[i];
    SCOPED_TRACE(stay.name);
    ASSERT_EQ(venue_.Run(BillScript(stay)), "");
    FixedClock clock(stay.called);
    const Rows stored = venue_.Rows(kEverySegmentColumn);
    const Rows historic = venue_.Rows(kHistoricFee);

    const DictionaryRef period = Dictionary::New(
        {{"开始时间", Value(stay.start)}, {"结束时间", Value(stay.end)}, {"模式编号", Value("0202")}});
    const DictionaryRef now = Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(stay.end)}});
    const DictionaryRef close = Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(stay.end)}});
    DictionaryRef bill = Dictionary::New();
    const int16_t small_bill = logic_.SmallBillNew(
        Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value(stay.end)}}), bill);
    if (expected.small_bill) {
      EXPECT_EQ(small_bill, 0) << LastFailure();
      EXPECT_EQ(bill->Item("房间费用").ToDouble(), expected.fee);
    } else {
      EXPECT_EQ(small_bill, -1);
      EXPECT_NE(LastFailure().find("\"模式编号\" = \"0202\""), std::string::npos) << LastFailure();
    }

    if (expected.refusal) {
      EXPECT_EQ(testing::ErrorTextOf([&] { logic_.AccountRoom(period); }), *expected.refusal);
      EXPECT_EQ(testing::ErrorTextOf([&] { logic_.ConsumeQuery(now); }), *expected.refusal);
      EXPECT_EQ(testing::ErrorTextOf([&] { logic_.ForMatCharge(close); }), *expected.refusal);
      EXPECT_EQ(venue_.Rows(kHistoricFee), historic);
      EXPECT_EQ(venue_.Rows(kEverySegmentColumn), stored);
      continue;
    }
    EXPECT_EQ(logic_.AccountRoom(period), expected.fee);
    EXPECT_EQ(logic_.ConsumeQuery(now), 0);
    const Rows fee_now = venue_.Rows(kHistoricFee);
    ASSERT_EQ(fee_now.size(), 1u);
    EXPECT_EQ(std::stod(fee_now[0][0]), expected.fee);
    EXPECT_EQ(fee_now[0][1], stay.end);

    // Closed at the stay's end: rows of 0202 from its start to its end, one
    // after another, whose fees add up to the figure.
    ASSERT_EQ(logic_.ForMatCharge(close), 0) << LastFailure();
    const Rows segments = venue_.Rows(kSegments);
    ASSERT_FALSE(segments.empty());
    std::string reached = stay.start;
    double sum = 0;
    for (const std::vector<std::string>& row : segments) {
      EXPECT_EQ(row[0], "0202");
      EXPECT_EQ(row[1], reached);
      reached = row[2];
      sum += std::stod(row[3]);
    }
    EXPECT_EQ(reached, stay.end);
    EXPECT_EQ(sum, expected.fee);

    DictionaryRef figures = Dictionary::New();
    EXPECT_EQ(logic_.RoomReckoning(
                  "P20261214001", "M20261214001", "B01",
                  Dictionary::New({{"是否会员消费", Value("0")}, {"现在时间", Value(stay.end)}, {"预置时间", Value(stay.end)}}),
                  figures),
              0);
    EXPECT_EQ(figures->Item("房间费应收").ToDouble(), expected.fee);
  }
  EXPECT_TRUE(messages.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SlotPastMidnightTest,
    ::testing::Combine(::testing::Values(Backend::kEmbedded, Backend::kSqliteDriver, Backend::kPostgreSql),
                       ::testing::ValuesIn(Cases())),
    [](const ::testing::TestParamInfo<std::tuple<Backend, ShapeCase>>& info) {
      const ShapeCase& c = std::get<1>(info.param);
      return testing::RouteName(std::get<0>(info.param)) + "_" + c.name + "_Under" + c.algorithm;
    });

// The demo bill under "房费算法" 103: the afternoon segment 16:30-18:00 under
// 0201, the evening one under 0202 (a slot from 18:00 to 02:00) running since
// 18:00.
class DemoBillUnder103Test : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (!venue_.Unavailable().empty()) GTEST_SKIP() << venue_.Unavailable();
    ASSERT_EQ(venue_.Failed(), "");
    ASSERT_EQ(venue_.Run("UPDATE 参数表 SET 结果 = '103' WHERE 参数关键字 = '房费算法';"), "");
    logic_.SetLocalConnect(venue_.Link());
  }

  Venue venue_{GetParam()};
  BusinessLogic logic_;
  LanguageScope english_{"en"};
};

TEST_P(DemoBillUnder103Test, TheEveningIsChargedAndTheBillClosesAgainLater) {
  FixedClock clock("2026-12-14 20:00:05");
  EXPECT_EQ(logic_.AccountRoom(Dictionary::New({{"开始时间", Value("2026-12-14 18:00:00")},
                                                {"结束时间", Value("2026-12-14 20:00:00")},
                                                {"模式编号", Value("0202")}})),
            360);
  // The room's movement began at 16:30, which no slot of 0202 holds: the
  // evening mode cannot price it slot by slot.
  const Rows historic = venue_.Rows(kHistoricFee);
  EXPECT_EQ(testing::ErrorTextOf([&] {
              logic_.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 20:00:00")}}));
            }),
            "5: Invalid procedure call or argument: no time slot of \"模式编号\" = \"0202\" holds 2026-12-14 16:30:00");
  EXPECT_EQ(venue_.Rows(kHistoricFee), historic);

  EXPECT_EQ(logic_.ForMatCharge(
                Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value("2026-12-14 20:00:00")}})),
            0);
  EXPECT_EQ(venue_.Rows(kSegments), (Rows{{"0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                                          {"0202", "2026-12-14 18:00:00", "2026-12-14 20:00:00", "360"}}));
  DictionaryRef figures = Dictionary::New();
  EXPECT_EQ(logic_.RoomReckoning("P20261214001", "M20261214001", "B01",
                                 Dictionary::New({{"是否会员消费", Value("0")},
                                                  {"现在时间", Value("2026-12-14 20:00:00")},
                                                  {"预置时间", Value("2026-12-14 20:00:00")}}),
                                 figures),
            0);
  EXPECT_EQ(figures->Item("房间费应收").ToDouble(), 495);

  // Closed again an hour later: the evening segment is carried on.
  FixedClock later("2026-12-14 21:00:05");
  EXPECT_EQ(logic_.ForMatCharge(
                Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value("2026-12-14 21:00:00")}})),
            0);
  EXPECT_EQ(venue_.Rows(kSegments), (Rows{{"0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                                          {"0202", "2026-12-14 18:00:00", "2026-12-14 21:00:00", "540"}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoBillUnder103Test,
                         ::testing::Values(Backend::kEmbedded, Backend::kSqliteDriver, Backend::kPostgreSql),
                         [](const ::testing::TestParamInfo<Backend>& info) { return testing::RouteName(info.param); });

}  // namespace
}  // namespace rovenna
