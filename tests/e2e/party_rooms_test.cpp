// A party in more than one room of one bill, on a clock that moves on as a
// real one does: each room is charged for its own time, the interim figures
// equal those of a checkout closed at the same moment, and what the stored
// rows cannot settle is refused with nothing written. On the embedded backend,
// through the SQLite ODBC driver and on PostgreSQL (where a server is up).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/host.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::Route;
using testing::RouteName;
using testing::RouteVenue;
using Rows = std::vector<std::vector<std::string>>;
using Figures = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kVisit = "P20261214001";
constexpr const char* kBill = "M20261214001";

// A running segment of the demo bill under 0202 in `room` (ticket `ticket`)
// from `start`, recorded at `written` (moments of 2026-12-14), for `heads`
// guests: the row a host writes.
std::string RunningSegment(const std::string& room, const std::string& ticket, const std::string& start,
                           const std::string& written, int heads = 6) {
  return "INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, 开始时间, "
         "结束时间, 最低消费, 房费基价, 人数) VALUES ('P20261214001', 'M20261214001', '" +
         room + "', '" + ticket + "', '2026-12-14 " + written + "', '0', '0202', '2026-12-14 " + start +
         "', '2026-12-14 " + start + "', 400, 180, " + std::to_string(heads) + ");\n";
}

// B02 joins the demo bill at 19:00 (a second room of the same bill): the
// movement "开房" with "是否首次开房" '0', the room on the bill, and its own
// running segment, each written a few seconds after 19:00.
const std::string kB02Joins = R"sql(
UPDATE 房间表 SET 房间状态编号 = '1', 当前买单号 = 'M20261214001' WHERE 房间编号 = 'B02';
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数,
                            发生时间, 当前最低消费)
  VALUES ('P20261214001', 'M20261214001', 'B02', 'J2', '开房', '2026-12-14 19:00:00', '', '0', 4,
          '2026-12-14 19:00:05', 400);
)sql" + RunningSegment("B02", "J2", "19:00:00", "19:00:05", 4);

// The party leaves B02 at 19:30, after the ForMatCharge that ended every
// running segment at 19:30: its movement's "出房时间", the room free.
constexpr const char* kB02Left = R"sql(
UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 19:30:00' WHERE 房间编号 = 'B02';
UPDATE 房间表 SET 房间状态编号 = '0', 当前买单号 = '' WHERE 房间编号 = 'B02';
)sql";

class PartyRoomsTest : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override { NewVenue(); }

  // A demo venue of its own (a second one for a second case of a test).
  void NewVenue() {
    venues_.push_back(std::make_unique<RouteVenue>(GetParam()));
    if (!venue().Unavailable().empty()) GTEST_SKIP() << venue().Unavailable();
    ASSERT_EQ(venue().Failed(), "");
    logic_->SetLocalConnect(venue().Link());
  }
  const RouteVenue& venue() const { return *venues_.back(); }

  // The host's own writes, all or nothing.
  void Write(const std::string& script) { ASSERT_EQ(venue().Run(script), ""); }

  Rows Query(const std::string& sql) const { return venue().Rows(sql); }

  Rows Segments() const {
    return Query("SELECT 房间编号, 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 WHERE 买单号 = '" +
                 std::string(kBill) + "' ORDER BY 房间编号, 开始时间");
  }
  Rows Everything() const { return Query("SELECT * FROM 消费计费明细表 ORDER BY 序号"); }

  // ForMatCharge of `room` closing at `close`, the clock at `now`: "" when it
  // went through, else the error.
  std::string Close(const std::string& room, const std::string& close, const std::string& now) {
    SetFixedClock(now);
    const std::string error = testing::ErrorTextOf([&] {
      EXPECT_EQ(logic_->ForMatCharge(Dictionary::New({{"房间编号", Value(room)}, {"关房时间", Value(close)}})), 0);
    });
    return error == "returned" ? "" : error;
  }

  // The checkout's figures up to `at` (ReckoningType 0), the clock at `now`.
  Figures Checkout(const std::string& at, const std::string& now) {
    SetFixedClock(now);
    DictionaryRef figures = Dictionary::New();
    EXPECT_EQ(logic_->RoomReckoning(kVisit, kBill, "B01",
                                    Dictionary::New({{"是否会员消费", Value("0")},
                                                     {"现在时间", Value(at)},
                                                     {"预置时间", Value(at)}}),
                                    figures),
              0);
    Figures out;
    for (const auto& [name, value] : figures->entries()) out.emplace_back(name, value.ToText());
    return out;
  }

  static std::string Figure(const Figures& figures, const std::string& name) {
    for (const auto& [key, value] : figures) {
      if (key == name) return value;
    }
    return "absent";
  }

  // The small bill up to `at`: its room fee and each item's room, times and fee.
  std::pair<double, Rows> SmallBill(const std::string& at, const std::string& now) {
    SetFixedClock(now);
    DictionaryRef out = Dictionary::New();
    EXPECT_EQ(logic_->SmallBillNew(Dictionary::New({{"批次号", Value(kVisit)}, {"结束时间", Value(at)}}), out), 0)
        << LastFailure();
    Rows items;
    const CollectionRef list = out->Item("房间消费列表").AsCollection();
    for (int i = 1; list && i <= list->Count(); ++i) {
      const Value& item = list->Item(i);
      items.push_back({item.Item("房间编号").ToText(), item.Item("开始时间").ToText(), item.Item("结束时间").ToText(),
                       item.Item("房间费用").ToText()});
    }
    return {out->Item("房间费用").ToDouble(), items};
  }

  // The rule of a stay priced up to `at` ("yyyy-mm-dd hh:mm:ss"): the
  // interim checkout and small bill give `room_fee`, and the checkout after
  // ForMatCharge (named `room`, a few seconds after `at`) ended every running
  // room there stores `stored` and gives the interim's figures again.
  void ExpectInterimIsTheCheckout(const std::string& at, const std::string& room_fee, const std::string& room,
                                  const Rows& stored) {
    const Moment moment = ToMoment(at);
    auto later = [&moment](int seconds) { return FormatMoment(AddSeconds(moment, seconds), kMomentPattern); };
    const Figures interim = Checkout(at, later(1));
    EXPECT_EQ(Figure(interim, "房间费应收"), room_fee);
    EXPECT_EQ(NumberText(SmallBill(at, later(1)).first), room_fee);
    ASSERT_EQ(Close(room, at, later(3)), "");
    EXPECT_EQ(Segments(), stored);
    EXPECT_EQ(Checkout(at, later(5)), interim);
  }

  // ForMatCharge named `room` closing at `at` (a few seconds before its
  // clock) is refused with `error` and writes nothing.
  void ExpectCloseRefused(const std::string& room, const std::string& at, const std::string& error) {
    const Rows before = Everything();
    EXPECT_EQ(Close(room, at, FormatMoment(AddSeconds(ToMoment(at), 3), kMomentPattern)), error);
    EXPECT_EQ(Everything(), before);
  }

  void TearDown() override { ResetClock(); }

  std::vector<std::unique_ptr<RouteVenue>> venues_;  // outlive the object connected to them
  std::shared_ptr<BusinessLogic> logic_ = CreateObject("Rovenna.BusinessLogic");
};

// Two rooms in use at once: B01's evening segment runs since 18:00 and B02's
// since 19:00. At 19:20 the stay costs 135 + 240 + 60; the interim checkout
// and small bill say so, and so does the checkout after ForMatCharge ended
// both rooms at 19:20.
TEST_P(PartyRoomsTest, TwoRoomsInUseAtOnceAreEachPricedUpToTheMoment) {
  Write(kB02Joins);
  EXPECT_EQ(SmallBill("2026-12-14 19:20:00", "2026-12-14 19:20:02").second,
            (Rows{{"B01", "2026/12/14 16:30:00", "2026/12/14 18:00:00", "135"},
                  {"B01", "2026/12/14 18:00:00", "2026/12/14 19:20:00", "240"},
                  {"B02", "2026/12/14 19:00:00", "2026/12/14 19:20:00", "60"}}));
  ExpectInterimIsTheCheckout("2026-12-14 19:20:00", "435", "B01",
                             {{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                              {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 19:20:00", "240"},
                              {"B02", "0202", "2026-12-14 19:00:00", "2026-12-14 19:20:00", "60"}});
}

// The party leaves B02 at 19:30 and stays in B01. Whether or not the host
// writes B01's next running segment after the leaving's ForMatCharge, the
// checkout at 21:00 charges B01 up to 21:00 and B02 up to 19:30: 135 + 540
// + 90.
TEST_P(PartyRoomsTest, ARoomLeftFirstIsNotCarriedOnAndTheRoomInUseIs) {
  for (const bool next_segment_written : {false, true}) {
    SCOPED_TRACE(next_segment_written ? "B01's next segment written" : "nothing written for B01");
    if (next_segment_written) NewVenue();
    Write(kB02Joins);
    ASSERT_EQ(Close("B02", "2026-12-14 19:30:00", "2026-12-14 19:30:03"), "");
    Write(kB02Left);
    if (next_segment_written) {
      Write(RunningSegment("B01", "J20261214001", "19:30:00", "19:30:08"));
      // While it runs, the interim checkout at 20:00 counts B01 up to 20:00.
      EXPECT_EQ(Figure(Checkout("2026-12-14 20:00:00", "2026-12-14 20:00:01"), "房间费应收"), "585");
    }
    ASSERT_EQ(Close("B01", "2026-12-14 21:00:00", "2026-12-14 21:00:03"), "");
    Rows expected = {{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                     {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 21:00:00", "540"},
                     {"B02", "0202", "2026-12-14 19:00:00", "2026-12-14 19:30:00", "90"}};
    if (next_segment_written) {
      expected = {{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                  {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 19:30:00", "270"},
                  {"B01", "0202", "2026-12-14 19:30:00", "2026-12-14 21:00:00", "270"},
                  {"B02", "0202", "2026-12-14 19:00:00", "2026-12-14 19:30:00", "90"}};
    }
    EXPECT_EQ(Segments(), expected);
    EXPECT_EQ(Figure(Checkout("2026-12-14 21:00:00", "2026-12-14 21:00:05"), "房间费应收"), "765");
  }
}

// The leaving of B02 at 19:29:57 closed a few seconds late, at 19:30:02,
// and B01's next segment written from the leaving's own moment: B01's time
// from 19:29:57 to 19:30:02 is held by the segment the close ended, so the
// next one begins at 19:30:02, and no minute of B01 counts twice: the same
// 765 at the 21:00 checkout, and the interim figures agree with it.
TEST_P(PartyRoomsTest, ALeavingClosedAFewSecondsLateChargesTheRoomThatStaysOnce) {
  Write(kB02Joins);
  ASSERT_EQ(Close("B02", "2026-12-14 19:30:02", "2026-12-14 19:30:05"), "");
  Write(R"sql(
UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 19:29:57' WHERE 房间编号 = 'B02';
UPDATE 房间表 SET 房间状态编号 = '0', 当前买单号 = '' WHERE 房间编号 = 'B02';
)sql" + RunningSegment("B01", "J20261214001", "19:29:57", "19:29:57"));
  ExpectInterimIsTheCheckout("2026-12-14 21:00:00", "765", "B01",
                             {{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                              {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 19:30:02", "270"},
                              {"B01", "0202", "2026-12-14 19:30:02", "2026-12-14 21:00:00", "270"},
                              {"B02", "0202", "2026-12-14 19:00:00", "2026-12-14 19:30:02", "90"}});
}

// A second segment of B01 running from 19:00, written without closing the
// first: the first stops where the second begins, and the checkout at 22:00
// charges the room once, 135 + 180 + 540.
TEST_P(PartyRoomsTest, TwoRunningSegmentsOfOneRoomChargeItsTimeOnce) {
  Write(RunningSegment("B01", "J20261214001", "19:00:00", "19:00:04"));
  ExpectInterimIsTheCheckout("2026-12-14 22:00:00", "855", "B01",
                             {{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                              {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 19:00:00", "180"},
                              {"B01", "0202", "2026-12-14 19:00:00", "2026-12-14 22:00:00", "540"}});

  // Written from the same moment, the two would charge one room's time
  // twice: refused, nothing written.
  NewVenue();
  Write(RunningSegment("B01", "J20261214001", "18:00:00", "18:00:04"));
  ExpectCloseRefused("B01", "2026-12-14 22:00:00",
                     "13: Type mismatch: charge segment 序号 3 (\"房间编号\" = \"B01\", \"模式编号\" = \"0202\", \"开始时间\" = "
                     "\"2026-12-14 18:00:00\", \"结束时间\" = \"2026-12-14 18:00:00\") runs in time that charge segment 序号 2 "
                     "(\"房间编号\" = \"B01\", \"模式编号\" = \"0202\", \"开始时间\" = \"2026-12-14 18:00:00\", \"结束时间\" = "
                     "\"2026-12-14 18:00:00\") of the same room holds, in \"批次号\" = \"P20261214001\"");
}

// The party moves from B01 to B02 at 20:30: B02's movement and running
// segment, written from the preview of 20:30:00 with that moment as
// "发生时间".
const std::string kMovedIntoB02 = R"sql(
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数,
                            发生时间, 当前最低消费)
  VALUES ('P20261214001', 'M20261214001', 'B02', 'J2', '转入', '2026-12-14 20:30:00', '', '0', 6,
          '2026-12-14 20:30:00', 400);
)sql" + RunningSegment("B02", "J2", "20:30:00", "20:30:00") + R"sql(
UPDATE 房间表 SET 房间状态编号 = '1', 当前买单号 = 'M20261214001' WHERE 房间编号 = 'B02';
)sql";
// B01 left at the move: its movement's "出房时间" and "转出", the room free.
constexpr const char* kB01Left = R"sql(
UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 20:30:00', 操作类型 = '转出' WHERE 房间编号 = 'B01';
UPDATE 房间表 SET 房间状态编号 = '0', 当前买单号 = '' WHERE 房间编号 = 'B01';
)sql";

// The move's ForMatCharge given 20:30:02, a few seconds after the moment
// B02's rows begin and were recorded at: B01 is left, so the checkout at
// 22:00 does not carry its segment on beside B02's: 135 + 450 + 270.
TEST_P(PartyRoomsTest, AMoveWrittenAFewSecondsOffIsChargedOnce) {
  ASSERT_EQ(Close("B01", "2026-12-14 20:30:02", "2026-12-14 20:30:05"), "");
  Write(kMovedIntoB02);
  Write(kB01Left);
  ASSERT_EQ(Close("B02", "2026-12-14 22:00:00", "2026-12-14 22:00:03"), "");
  EXPECT_EQ(Segments(), (Rows{{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                              {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 20:30:02", "450"},
                              {"B02", "0202", "2026-12-14 20:30:00", "2026-12-14 22:00:00", "270"}}));
  EXPECT_EQ(Figure(Checkout("2026-12-14 22:00:00", "2026-12-14 22:00:05"), "房间费应收"), "855");
}

// The move written without B01's leaving (B01 still on the bill, no
// "出房时间"): the rows say the party is still in B01, and carrying its
// segment on would charge the time the stay went on in B02. Refused, nothing
// written; the way on is to write the leaving and call again.
TEST_P(PartyRoomsTest, AMoveWithoutTheLeavingIsRefusedUntilTheLeavingIsWritten) {
  ASSERT_EQ(Close("B01", "2026-12-14 20:30:00", "2026-12-14 20:30:03"), "");
  Write(kMovedIntoB02);
  ExpectCloseRefused("B02", "2026-12-14 22:00:00",
                     "13: Type mismatch: carrying charge segment 序号 4 (\"房间编号\" = \"B01\", \"模式编号\" = \"0202\", "
                     "\"开始时间\" = \"2026-12-14 18:00:00\", \"结束时间\" = \"2026-12-14 20:30:00\"), the latest of its room, on "
                     "to \"关房时间\" = \"2026-12-14 22:00:00\" would charge again the time of charge segment 序号 5 "
                     "(\"房间编号\" = \"B02\", \"模式编号\" = \"0202\", \"开始时间\" = \"2026-12-14 20:30:00\", \"结束时间\" = "
                     "\"2026-12-14 20:30:00\") in \"批次号\" = \"P20261214001\"");
  Write(kB01Left);
  ASSERT_EQ(Close("B02", "2026-12-14 22:00:00", "2026-12-14 22:00:09"), "");
  EXPECT_EQ(Figure(Checkout("2026-12-14 22:00:00", "2026-12-14 22:00:12"), "房间费应收"), "855");
}

// The party left B01 for B02 at 20:30 without the move's ForMatCharge: B01's
// evening segment still runs. It stops at B01's leaving, in the interim
// checkout and at the checkout's close alike; a leaving written at or before
// the start of the running segment is refused.
TEST_P(PartyRoomsTest, ARunningSegmentOfARoomLeftStopsAtTheLeaving) {
  Write(R"sql(
UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 20:30:00', 操作类型 = '转出' WHERE 房间编号 = 'B01';
UPDATE 房间表 SET 房间状态编号 = '0', 当前买单号 = '' WHERE 房间编号 = 'B01';
UPDATE 房间表 SET 房间状态编号 = '1', 当前买单号 = 'M20261214001' WHERE 房间编号 = 'B02';
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数,
                            发生时间, 当前最低消费)
  VALUES ('P20261214001', 'M20261214001', 'B02', 'J2', '转入', '2026-12-14 20:30:00', '', '0', 6,
          '2026-12-14 20:30:06', 400);
)sql" + RunningSegment("B02", "J2", "20:30:00", "20:30:06"));
  ExpectInterimIsTheCheckout("2026-12-14 22:00:00", "855", "B02",
                             {{"B01", "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                              {"B01", "0202", "2026-12-14 18:00:00", "2026-12-14 20:30:00", "450"},
                              {"B02", "0202", "2026-12-14 20:30:00", "2026-12-14 22:00:00", "270"}});

  NewVenue();
  Write("UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 18:00:00' WHERE 房间编号 = 'B01';");
  ExpectCloseRefused("B01", "2026-12-14 22:00:00",
                     "13: Type mismatch: the party left \"房间编号\" = \"B01\" at \"出房时间\" = \"2026-12-14 18:00:00\", not "
                     "after the start of its running charge segment 序号 2 (\"房间编号\" = \"B01\", \"模式编号\" = \"0202\", "
                     "\"开始时间\" = \"2026-12-14 18:00:00\", \"结束时间\" = \"2026-12-14 18:00:00\") in \"批次号\" = "
                     "\"P20261214001\"");
}

INSTANTIATE_TEST_SUITE_P(Backends, PartyRoomsTest,
                         ::testing::Values(Route::kEmbedded, Route::kSqliteDriver, Route::kPostgreSql),
                         [](const ::testing::TestParamInfo<Route>& info) { return RouteName(info.param); });

}  // namespace
}  // namespace rovenna
