// The component on databases reached through ODBC: connection type 1 with a
// server name, on the SQLite ODBC driver and on a PostgreSQL server, gives
// the figures, rows and messages of the embedded backend on the same demo
// venue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/visits.h"
#include "json_values.h"
#include "pg_wire_relay.h"
#include "platform/database_fault.h"
#include "platform/odbc_gateway.h"
#include "platform/sqlite_gateway.h"
#include "platform/statement_text.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/cli_runner.h"
#include "support/forwarding_gateway.h"
#include "support/odbc_support.h"
#include "support/test_support.h"
#include "support/unwrapped_host_gateway.h"
#include "support/nested_sources.h"

namespace rovenna {
namespace {

using testing::BackendName;
using testing::FileRows;
using testing::NestedWithClauses;
using testing::FixedClock;
using testing::MessageRecorder;
using testing::OdbcBackend;
using testing::OdbcVenue;
using testing::RunCli;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;
using namespace std::string_literals;

constexpr const char* kNow = "2026-12-14 20:00:00";
constexpr const char* kSegments =
    "SELECT 房间编号, 模式编号, 发生时间, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 "
    "ORDER BY 开始时间, 模式编号";

DictionaryRef CloseAt(const std::string& moment) {
  return Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(moment)}});
}

// The demo checkout's figures of the open bill in B01, in their order.
std::vector<std::pair<std::string, std::string>> Figures(BusinessLogic& logic, int16_t& status) {
  DictionaryRef figures = Dictionary::New();
  status = logic.RoomReckoning(
      "P20261214001", "M20261214001", "B01",
      Dictionary::New({{"是否会员消费", Value("0")}, {"现在时间", Value(kNow)}, {"预置时间", Value(kNow)}}),
      figures);
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, value] : figures->entries()) out.emplace_back(name, value.ToText());
  return out;
}

// Two copies of the demo venue: one in a file the embedded backend opens,
// one reached through ODBC on the backend under test.
class OdbcBackendTest : public ::testing::TestWithParam<OdbcBackend> {
 protected:
  void SetUp() override {
    if (const std::string reason = testing::UnavailableReason(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
    venue_ = std::make_unique<OdbcVenue>(GetParam(), dir_.path());
    ASSERT_EQ(venue_->Failed(), "");
    testing::DemoTemplate().CopyTo(embedded_path_);
    embedded_->SetLocalConnect(EmbeddedLink());
    odbc_->SetLocalConnect(venue_->Link());
  }

  // Runs `script` on both copies of the venue: "" or the first error.
  std::string WriteOnBoth(const std::string& script) const {
    SqliteGateway writer;
    if (writer.OpenFile(embedded_path_, false) != 0 || writer.ExecuteScript(script) != 0) return writer.LastError();
    return venue_->Run(script);
  }

  DictionaryRef EmbeddedLink() const {
    return Dictionary::New(
        {{"连接类型", Value("1")}, {"LingServerName", Value("")}, {"LinkDataName", Value(embedded_path_)}});
  }

  TempDir dir_;
  std::string embedded_path_ = dir_.File("embedded.db");
  FixedClock clock_{kNow};
  std::unique_ptr<OdbcVenue> venue_;  // outlives the objects connected to it
  std::shared_ptr<BusinessLogic> embedded_ = CreateObject("Rovenna.BusinessLogic");
  std::shared_ptr<BusinessLogic> odbc_ = CreateObject("Rovenna.BusinessLogic");
};

TEST_P(OdbcBackendTest, TheDemoCheckoutFiguresAreThoseOfTheEmbeddedBackend) {
  int16_t embedded_status = -1, odbc_status = -1;
  const auto expected = Figures(*embedded_, embedded_status);
  const auto figures = Figures(*odbc_, odbc_status);
  ASSERT_EQ(embedded_status, 0);
  EXPECT_EQ(odbc_status, 0);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(figures, expected);
}

TEST_P(OdbcBackendTest, ForMatChargeAndBakUpChargeLeaveTheRowsOfTheEmbeddedBackend) {
  MessageRecorder messages;
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) EXPECT_EQ(logic->ForMatCharge(CloseAt(kNow)), 0);
  EXPECT_TRUE(messages.messages().empty());
  const Rows expected = {{"B01", "0201", kNow, "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                         {"B01", "0202", kNow, "2026-12-14 18:00:00", "2026-12-14 20:00:00", "360"}};
  EXPECT_EQ(FileRows(embedded_path_, kSegments), expected);
  EXPECT_EQ(venue_->Rows(kSegments), expected);

  // Cut back to 19:00 on both.
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    EXPECT_EQ(logic->BakUpCharge(
                  Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 19:00:00")}})),
              0);
  }
  const std::string every_column = "SELECT * FROM 消费计费明细表 ORDER BY 开始时间, 模式编号";
  EXPECT_EQ(venue_->Rows(every_column), FileRows(embedded_path_, every_column));
}

// The demo's evening segment runs since 18:00. A close time at or before that
// start is refused on every backend with the rows untouched; a second after
// it, the segment is closed.
TEST_P(OdbcBackendTest, ARunningSegmentIsClosedOnlyAfterItsStart) {
  const std::string every_column = "SELECT * FROM 消费计费明细表 ORDER BY 开始时间, 模式编号";
  const Rows stored = venue_->Rows(every_column);
  ASSERT_EQ(stored, FileRows(embedded_path_, every_column));
  for (const std::string close : {"2026-12-14 17:59:59", "2026-12-14 18:00:00", "2026/12/14 18:00"}) {
    for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
      EXPECT_EQ(testing::ErrorTextOf([&] { logic->ForMatCharge(CloseAt(close)); }),
                "13: Type mismatch: \"关房时间\" = \"" + close +
                    "\" is not after the start of a running charge segment, column \"开始时间\" = \"2026-12-14 "
                    "18:00:00\" in \"批次号\" = \"P20261214001\"")
          << close;
    }
    EXPECT_EQ(venue_->Rows(every_column), stored) << close;
    EXPECT_EQ(FileRows(embedded_path_, every_column), stored) << close;
  }
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    EXPECT_EQ(logic->ForMatCharge(CloseAt("2026-12-14 18:00:01")), 0);
  }
  const Rows expected = {{"B01", "0201", kNow, "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                         {"B01", "0202", kNow, "2026-12-14 18:00:00", "2026-12-14 18:00:01", "0"}};
  EXPECT_EQ(FileRows(embedded_path_, kSegments), expected);
  EXPECT_EQ(venue_->Rows(kSegments), expected);
}

// The demo's evening segment runs under a mode that "模式说明表" does not
// hold: ForMatCharge does not price it, and carrying the afternoon's segment
// on to the close across it is refused on every backend, the rows untouched.
TEST_P(OdbcBackendTest, TheLastSegmentIsNotCarriedAcrossOneTheCallDoesNotPrice) {
  const std::string unknown_mode = "UPDATE 消费计费明细表 SET 模式编号 = '0299' WHERE 模式编号 = '0202';";
  ASSERT_EQ(WriteOnBoth(unknown_mode), "");
  const std::string every_column = "SELECT * FROM 消费计费明细表 ORDER BY 开始时间, 模式编号";
  const Rows stored = venue_->Rows(every_column);
  ASSERT_EQ(stored, FileRows(embedded_path_, every_column));
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    EXPECT_EQ(testing::ErrorTextOf([&] { logic->ForMatCharge(CloseAt(kNow)); }),
              "13: Type mismatch: carrying charge segment 序号 1 (\"房间编号\" = \"B01\", \"模式编号\" = \"0201\", "
              "\"开始时间\" = \"2026-12-14 16:30:00\", \"结束时间\" = \"2026-12-14 18:00:00\"), the latest of its "
              "room, on to \"关房时间\" = \"2026-12-14 20:00:00\" would charge again the time of charge "
              "segment 序号 2 (\"房间编号\" = \"B01\", \"模式编号\" = \"0299\", \"开始时间\" = \"2026-12-14 "
              "18:00:00\", \"结束时间\" = \"2026-12-14 18:00:00\") in \"批次号\" = \"P20261214001\"");
  }
  EXPECT_EQ(venue_->Rows(every_column), stored);
  EXPECT_EQ(FileRows(embedded_path_, every_column), stored);
}

TEST_P(OdbcBackendTest, TheSmallBillIsThatOfTheEmbeddedBackend) {
  std::vector<std::string> bills;
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    DictionaryRef bill = Dictionary::New({{"kept", Value("1")}});
    EXPECT_EQ(logic->SmallBillNew(
                  Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value(kNow)}}), bill),
              0);
    bills.push_back(cli::ToJson(Value(bill)).dump());
  }
  EXPECT_NE(bills[0].find("房间消费列表"), std::string::npos) << bills[0];
  EXPECT_EQ(bills[1], bills[0]);
}

// Visit V2 (see visits.h), its B02 rows written again since (a server may
// then keep them elsewhere than where they were first written).
const std::string kMovedVisit = std::string(kVisit) + R"sql(
UPDATE 消费位置明细表 SET 进场人数 = 6 WHERE 批次号 = 'V2' AND 房间编号 = 'B02';
UPDATE 消费计费明细表 SET 房间费应收 = 150 WHERE 批次号 = 'V2' AND 房间编号 = 'B02';
)sql";

TEST_P(OdbcBackendTest, TheSmallBillOfAVisitThatMovedRoomsIsThatOfTheEmbeddedBackend) {
  ASSERT_EQ(WriteOnBoth(kMovedVisit), "");
  std::vector<std::string> bills;
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    DictionaryRef bill = Dictionary::New();
    EXPECT_EQ(logic->SmallBillNew(
                  Dictionary::New({{"批次号", Value("V2")}, {"结束时间", Value("2026-12-14 16:10:00")}}), bill),
              0);
    bills.push_back(cli::ToJson(Value(bill)).dump());
  }
  EXPECT_NE(bills[0].find("\"房间编号\":\"B02\""), std::string::npos) << bills[0];
  EXPECT_EQ(bills[1], bills[0]);
}

// The checkout screen's conditions for the demo bill in B01 at `now`.
DictionaryRef DemoCheckoutScreen(const char* now) {
  return Dictionary::New({{"功能名称", Value("结账界面")},
                          {"批次号", Value("P20261214001")},
                          {"房间编号", Value("B01")},
                          {"买单号", Value("M20261214001")},
                          {"现在时间", Value(now)}});
}

TEST_P(OdbcBackendTest, TheCheckoutScreenMessageIsThatOfTheEmbeddedBackend) {
  std::vector<std::string> messages;
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    std::string message;
    EXPECT_EQ(logic->ChamberLain("P20261214001", "B01", message,
                                 DemoCheckoutScreen(kNow)),
              0);
    messages.push_back(message);
  }
  EXPECT_NE(messages[0].find("<模式列表"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], messages[0]);
}

// The evening segment ended at midnight as ForMatCharge writes it ("…24:00:00")
// with a minimum of 600, and the room was left then; the bill had spent half
// an hour in B02 (minimum 300) first. The segment and movement used longest
// are those ending at 24:00:00 on every backend: minimum algorithm 139 takes
// 600 in the list and 400 (B01's movement, 450 minutes) in the checkout.
const std::string kEndAtMidnight = R"sql(
UPDATE 消费计费明细表 SET 结束时间 = '2026-12-14 24:00:00', 最低消费 = 600
  WHERE 批次号 = 'P20261214001' AND 模式编号 = '0202';
UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 24:00:00' WHERE 批次号 = 'P20261214001';
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房,
                            进场人数, 发生时间, 当前最低消费)
  VALUES ('P20261214001', 'M20261214001', 'B02', 'J20261214001', '转出', '2026-12-14 16:00:00',
          '2026-12-14 16:30:00', '0', 6, '2026-12-14 16:00:00', 300);
UPDATE 参数表 SET 结果 = '139' WHERE 参数关键字 = '最低消费算法';
)sql";

TEST_P(OdbcBackendTest, AnEndAtHourTwentyFourIsTheEndOfItsDayForTheLongestUseMinimum) {
  constexpr const char* kAfterMidnight = "2026-12-15 00:30:00";
  FixedClock clock(kAfterMidnight);
  ASSERT_EQ(WriteOnBoth(kEndAtMidnight), "");
  for (const auto& [backend, logic] : std::vector<std::pair<const char*, BusinessLogic*>>{
           {"embedded", embedded_.get()}, {"ODBC", odbc_.get()}}) {
    std::string message;
    EXPECT_EQ(logic->ChamberLain("P20261214001", "B01", message,
                                 DemoCheckoutScreen(kAfterMidnight)),
              0)
        << backend;
    EXPECT_NE(message.find("Value1=\"139\" Value2=\"600\" Value3=\"使用时间最长\""), std::string::npos)
        << backend << ": " << message.substr(0, message.find("Value3=\"使用时间最长\"") + 40);

    DictionaryRef figures = Dictionary::New();
    EXPECT_EQ(logic->RoomReckoning("P20261214001", "M20261214001", "B01",
                                   Dictionary::New({{"是否会员消费", Value("0")},
                                                    {"现在时间", Value(kAfterMidnight)},
                                                    {"预置时间", Value(kAfterMidnight)}}),
                                   figures),
              0)
        << backend;
    EXPECT_EQ(figures->Item("最低消费").ToText(), "400") << backend;
  }
}

// Minimum algorithm 139 weighs the stays of a bill (its room movements, in
// the checkout) or of a visit (its charge segments, in the checkout screen's
// minimum list) by minutes the component counts, so every engine gives the
// embedded backend's figure whatever form the moments are stored in. The
// demo bill's B01 is occupied since 16:30 (minimum 400) and a B02 movement of
// the bill holds the case's moments; the list weighs the same two stays as
// the segments of a visit of its own, B01's running since 16:30. At 20:00
// the occupied room has been used 210 minutes.
TEST_P(OdbcBackendTest, TheStayUsedLongestIsOneFigureOnEveryEngineWhateverTheStoredForm) {
  const std::string setup = R"sql(
UPDATE 参数表 SET 结果 = '139' WHERE 参数关键字 = '最低消费算法';
INSERT INTO 功能函数调用表 (功能名称, 函数名称, 是否有效, 运算顺序) VALUES ('最低消费', 'FB1002S', '1', 1);
INSERT INTO 消费计费明细表 (批次号, 房间编号, 开始时间, 结束时间, 最低消费)
  VALUES ('V139', 'B01', '2026-12-14 16:30:00', '2026-12-14 16:30:00', 400);
)sql";
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* minimum;
    std::string checkout, list;  // the figure, or the failure
  };
  const std::vector<Case> cases = {
      {"two-digit hours", "2026-12-14 10:00:00", "2026-12-14 16:00:00", "900", "900", "900"},
      {"a one-digit hour", "2026-12-14 8:00:00", "2026-12-14 16:00:00", "900", "900", "900"},
      {"slashes", "2026/12/14 10:00:00", "2026/12/14 16:00:00", "900", "900", "900"},
      {"blanks around", " 2026-12-14 10:00:00", "2026-12-14 16:00:00 ", "900", "900", "900"},
      {"an end at hour 24", "2026-12-13 18:00:00", "2026-12-13 24:00:00", "900", "900", "900"},
      {"an end half an hour past hour 24", "2026-12-13 18:00:00", "2026-12-13 24:30:00", "900", "900", "900"},
      {"the occupied room beside a room used four days", "2026-12-10 10:00:00", "2026-12-14 16:30:00", "900", "900",
       "900"},
      {"the occupied room used longer", "2026-12-14 15:00:00", "2026-12-14 16:00:00", "900", "400", "400"},
      // A movement without 出房时间 is occupied (60 minutes); a segment whose
      // end alone is empty has no use time and comes last.
      {"an empty end", "2026-12-14 19:00:00", "", "100", "400", "400"},
      {"an unreadable text", "2026-12-14 10:00:00", "abc", "900",
       "13: Type mismatch: column \"出房时间\" = \"abc\" in \"批次号\" = \"P20261214001\" is not a moment",
       "13: Type mismatch: column \"结束时间\" = \"abc\" in \"批次号\" = \"V139\" is not a moment"},
  };
  SqliteGateway writer;
  ASSERT_EQ(writer.OpenFile(embedded_path_, false), 0);
  ASSERT_EQ(writer.ExecuteScript(setup), 0) << writer.LastError();
  ASSERT_EQ(venue_->Run(setup), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stays =
        std::string("DELETE FROM 消费位置明细表 WHERE 房间编号 = 'B02';"
                    "DELETE FROM 消费计费明细表 WHERE 房间编号 = 'B02';"
                    "INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 操作类型, 进房时间, 出房时间, 是否首次开房, "
                    "当前最低消费) VALUES ('P20261214001', 'M20261214001', 'B02', '转出', '") +
        c.from + "', '" + c.to + "', '0', " + c.minimum +
        ");"
        "INSERT INTO 消费计费明细表 (批次号, 房间编号, 开始时间, 结束时间, 最低消费) VALUES ('V139', 'B02', '" +
        c.from + "', '" + c.to + "', " + c.minimum + ");";
    ASSERT_EQ(writer.ExecuteScript(stays), 0) << writer.LastError();
    ASSERT_EQ(venue_->Run(stays), "");
    for (const auto& [backend, object] : std::vector<std::pair<const char*, BusinessLogic*>>{
             {"embedded", embedded_.get()}, {"ODBC", odbc_.get()}}) {
      BusinessLogic* const logic = object;  // a variable a lambda can capture
      std::string checkout;
      const std::string checkout_failure = testing::ErrorTextOf([&] {
        DictionaryRef figures = Dictionary::New();
        EXPECT_EQ(logic->RoomReckoning("P20261214001", "M20261214001", "B01",
                                       Dictionary::New({{"是否会员消费", Value("0")},
                                                        {"现在时间", Value(kNow)},
                                                        {"预置时间", Value(kNow)}}),
                                       figures),
                  0);
        checkout = figures->Item("最低消费").ToText();
      });
      EXPECT_EQ(checkout_failure == "returned" ? checkout : checkout_failure, c.checkout) << backend;

      std::string message;
      const std::string list_failure = testing::ErrorTextOf([&] {
        logic->ChamberLain("V139", "B01", message,
                           Dictionary::New({{"功能名称", Value("最低消费")}, {"批次号", Value("V139")},
                                            {"房间编号", Value("B01")}}));
      });
      const std::string row = "Value1=\"139\" Value2=\"";
      const size_t at = message.find(row);
      const size_t from = at + row.size();
      const std::string listed =
          at == std::string::npos ? "no row 139" : message.substr(from, message.find('"', from) - from);
      EXPECT_EQ(list_failure == "returned" ? listed : list_failure, c.list) << backend;
    }
  }
}

// Under minimum algorithm 139 the demo bill's room is still occupied (出房时间
// ''): the movement counts up to the component's clock, and its empty
// 出房时间 is no moment on any backend.
TEST_P(OdbcBackendTest, UnderTheLongestUseMinimumAnOccupiedRoomIsCheckedOutAsOnTheEmbeddedBackend) {
  const std::string longest_use = "UPDATE 参数表 SET 结果 = '139' WHERE 参数关键字 = '最低消费算法';";
  ASSERT_EQ(WriteOnBoth(longest_use), "");
  int16_t embedded_status = -1, odbc_status = -1;
  const auto expected = Figures(*embedded_, embedded_status);
  ASSERT_EQ(embedded_status, 0);
  ASSERT_NE(std::find(expected.begin(), expected.end(), std::pair<std::string, std::string>("最低消费", "400")),
            expected.end());
  EXPECT_EQ(Figures(*odbc_, odbc_status), expected);
  EXPECT_EQ(odbc_status, 0);
}

// Terminals (threads with their own objects, and `rovenna call` processes)
// rebuilding the one open bill at once through the server leave the rows and
// figures of one rebuild.
TEST_P(OdbcBackendTest, TerminalsRebuildingOneBillAtOnceLeaveTheRowsOfOneRebuild) {
  ASSERT_EQ(embedded_->ForMatCharge(CloseAt(kNow)), 0);
  const Rows expected = FileRows(embedded_path_, kSegments);
  ASSERT_EQ(expected.size(), 2u);
  int16_t status = -1;
  const auto expected_figures = Figures(*embedded_, status);
  ASSERT_EQ(status, 0);

  constexpr int kThreads = 6;
  constexpr int kProcesses = 2;
  const std::string arguments = std::string(R"([{"房间编号":"B01","关房时间":")") + kNow + R"("}])";
  const testing::TerminalResults results = testing::RunTerminalsAtOnce(
      kThreads,
      [&] {
        BusinessLogic logic;
        logic.SetLocalConnect(venue_->Link());
        return logic.ForMatCharge(CloseAt(kNow));
      },
      kProcesses, {"call", "--connection", venue_->Connection(), "ForMatCharge", arguments, "--now", kNow});

  EXPECT_EQ(results.statuses, std::vector<int16_t>(kThreads, 0));
  for (const auto& command : results.commands) EXPECT_EQ(command.exit_code, 0) << command.out << command.err;
  EXPECT_EQ(venue_->Rows(kSegments), expected);
  EXPECT_EQ(Figures(*odbc_, status), expected_figures);
}

// What a venue holds, to tell that nothing changed: the row count of every
// table of the schema and, on a SQLite file, its integrity check.
Rows Holdings(const std::function<Rows(const std::string&)>& query, bool sqlite_file, const std::string& schema_file) {
  Rows held;
  for (const auto& table : FileRows(schema_file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                                 "NOT LIKE 'sqlite%' ORDER BY name")) {
    held.push_back({table[0], query("SELECT count(*) FROM \"" + table[0] + "\"").at(0).at(0)});
  }
  if (sqlite_file) held.push_back(query("PRAGMA integrity_check").at(0));
  return held;
}

class OdbcRoadsTest : public OdbcBackendTest {
 protected:
  Rows EmbeddedHoldings() {
    return Holdings([&](const std::string& sql) { return FileRows(embedded_path_, sql); }, true, embedded_path_);
  }
  Rows VenueHoldings() {
    return Holdings([&](const std::string& sql) { return venue_->Rows(sql); }, OnSqliteDriver(), embedded_path_);
  }
  bool OnSqliteDriver() const { return GetParam() == OdbcBackend::kSqliteDriver; }
  // The file of the venue on the SQLite driver.
  std::string VenueFile() const {
    const std::string& connection = venue_->Connection();
    return connection.substr(connection.find("Database=") + 9);
  }
  // The last failure the calling thread's gateway reports.
  static std::string LastError() { return CurrentThread().gateway ? CurrentThread().gateway->LastError() : ""; }
  // The embedded object and the one on the backend under test, and `host`
  // after them where one is given.
  std::vector<std::pair<const char*, BusinessLogic*>> Objects(BusinessLogic* host = nullptr) {
    std::vector<std::pair<const char*, BusinessLogic*>> objects = {{"embedded", embedded_.get()}, {"ODBC", odbc_.get()}};
    if (host != nullptr) objects.emplace_back("a host's gateway", host);
    return objects;
  }
  // Connects `host` through a host's own gateway that wraps none of the
  // component's, over a connection of its own to the venue under test.
  ::testing::AssertionResult ConnectThroughAnUnwrappedHostGateway(BusinessLogic& host) {
    auto server = std::make_shared<OdbcGateway>();
    std::string connection = venue_->Connection(), database, user, password, vardo, vardo_connection, ini;
    if (server->OpenConnection(connection, database, user, password, vardo, vardo_connection, ini) != 0) {
      return ::testing::AssertionFailure() << "the venue does not open: " << server->LastError();
    }
    host.SetLocalConnect(Dictionary::New({{"连接类型", Value(2)},
                                          {"数据库对象", Value(GatewayRef(std::make_shared<testing::UnwrappedHostGateway>(server)))}}));
    return ::testing::AssertionSuccess();
  }
};

TEST_P(OdbcRoadsTest, ACopySourceThatWouldWriteIsRefusedBeforeItRunsWithNothingChanged) {
  const std::string copy = dir_.File("copy.db");
  const std::string attached = dir_.File("attached.db");
  struct Case {
    const char* name;
    std::string source;
  };
  const std::vector<Case> cases = {
      {"a removal", "DELETE FROM 参数表"},
      {"a dropped table", "DROP TABLE 参数表"},
      {"an insertion that returns its rows", "INSERT INTO 参数表 (参数关键字, 结果) VALUES ('新', '1') RETURNING *"},
      {"a copy of the whole database", "VACUUM INTO '" + copy + "'"},
      {"an insertion behind a WITH clause",
       "WITH k AS (SELECT '新' AS v) INSERT INTO 参数表 (参数关键字, 结果) SELECT v, '1' FROM k"},
      {"a removal inside a WITH clause", "WITH d AS (DELETE FROM 参数表 RETURNING *) SELECT * FROM d"},
      {"a removal behind a WITH clause that returns its rows",
       "WITH x AS (SELECT 1) DELETE FROM 参数表 RETURNING 参数关键字 AS 计费单号"},
      {"a tokenizer set", "SELECT CAST(fts3_tokenizer('copied', x'4141414141414141') AS TEXT) AS 计费单号"},
      {"a second statement", "SELECT * FROM 参数表; DELETE FROM 参数表"},
      {"a second statement after a commit", "SELECT 1 AS 结果; COMMIT; DELETE FROM 参数表"},
      {"a second statement after a text holding a semicolon", "SELECT ';' AS 结果; DELETE FROM 参数表"},
      {"a transaction begun", "BEGIN"},
      {"another database attached", "ATTACH DATABASE '" + attached + "' AS x"},
  };
  // Why a source was refused: the gateway's reading of its text, or the
  // engine's refusal to write in the source's transaction or to run it as a
  // query.
  auto names_why = [](const std::string& error) {
    for (const char* why : {"not one read-only query", "more than one statement", "read-only transaction",
                            "readonly database", "syntax error", "query as cursor"}) {
      if (error.find(why) != std::string::npos) return true;
    }
    return false;
  };
  const Rows embedded_before = EmbeddedHoldings();
  const Rows venue_before = VenueHoldings();
  for (const Case& c : cases) {
    for (const auto& [backend, logic] : Objects()) {
      EXPECT_EQ(logic->BakTableItem(c.source, "", "消费计费明细历史表", ""), -1) << c.name << " on " << backend;
      EXPECT_TRUE(names_why(LastError())) << c.name << " on " << backend << ": " << LastError();
      EXPECT_TRUE(names_why(LastFailure())) << c.name << " on " << backend << ": " << LastFailure();
    }
  }
  EXPECT_EQ(EmbeddedHoldings(), embedded_before);
  EXPECT_EQ(VenueHoldings(), venue_before);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(attached));
}

TEST_P(OdbcRoadsTest, AReadOnlyQueryIsCopied) {
  const std::vector<std::string> sources = {
      "SELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'",
      "WITH 账单 AS (SELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001') SELECT * FROM 账单;",
      "/* note */ SELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'",
      "-- note\nSELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'",
  };
  const std::string copied = "SELECT 批次号, 买单号, 房间编号, 模式编号, 开始时间, 结束时间 FROM 消费计费明细历史表 "
                             "ORDER BY 开始时间, 序号";
  for (const std::string& source : sources) {
    for (const auto& [backend, logic] : Objects()) {
      EXPECT_EQ(logic->BakTableItem(source, "", "消费计费明细历史表", ""), 0) << backend << ": " << LastError();
      EXPECT_EQ(LastFailure(), "") << backend;
    }
  }
  const Rows rows = FileRows(embedded_path_, copied);
  EXPECT_EQ(rows.size(), 2 * sources.size());
  EXPECT_EQ(venue_->Rows(copied), rows);
}

// A source that would load native code, hand out a tokenizer's address or
// nest deeper than any engine reads is refused by its text on every route:
// the embedded backend, the backend under test, and a host's own gateway on
// it that wraps none of the component's.
TEST_P(OdbcRoadsTest, ACopySourceThatLoadsCodeOrNestsDeeplyIsRefusedOnEveryRouteWithNothingChanged) {
  BusinessLogic host;
  ASSERT_TRUE(ConnectThroughAnUnwrappedHostGateway(host));
  struct Case {
    const char* name;
    std::string source;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"an extension loaded", "SELECT load_extension('/abs/path/ext.so') AS 计费单号", "it calls load_extension"},
      {"an extension loaded under a quoted name", "SELECT \"LOAD_Extension\" /* */ ('/abs/path/ext.so') AS 计费单号",
       "it calls load_extension"},
      {"an extension loaded after a comment", "SELECT load_extension -- \n ('/abs/path/ext.so') AS 计费单号",
       "it calls load_extension"},
      {"a tokenizer's address read", "SELECT hex(fts3_tokenizer('simple')) AS 计费单号", "it calls fts3_tokenizer"},
      {"WITH clauses nested a hundred thousand deep", NestedWithClauses(100000),
       "it nests parentheses more than 1000 deep"},
  };
  const Rows embedded_before = EmbeddedHoldings();
  const Rows venue_before = VenueHoldings();
  for (const Case& c : cases) {
    for (const auto& [backend, logic] : Objects(&host)) {
      EXPECT_EQ(logic->BakTableItem(c.source, "", "消费计费明细历史表", ""), -1) << c.name << " on " << backend;
      EXPECT_NE(LastFailure().find(NotOneReadQuery(c.why, c.source)), std::string::npos)
          << c.name << " on " << backend << ": " << LastFailure().substr(0, 300);
    }
  }
  EXPECT_EQ(EmbeddedHoldings(), embedded_before);
  EXPECT_EQ(VenueHoldings(), venue_before);
}

// SELECT … INTO makes a table of what it reads, and SQL Server runs a batch
// that no ";" parts statement by statement: on every route, a host's own
// gateway that wraps none of the component's and has no read-only query
// included, such a source is refused by its text, and no table is made.
TEST_P(OdbcRoadsTest, ASourceIntoATableOrABatchIsRefusedOnEveryRouteWithNoTableMade) {
  BusinessLogic host;
  ASSERT_TRUE(ConnectThroughAnUnwrappedHostGateway(host));
  const std::string into = "it holds INTO, which writes what it reads into a table";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT * INTO 参数表副本 FROM 参数表", into},
      {"SELECT 1 AS 计费单号 INTO 新表", into},
      {"WITH x AS (SELECT 1 AS 计费单号) SELECT * INTO 新表二 FROM x", into},
      {"SELECT 1 AS 计费单号 DELETE FROM 参数表", "it holds DELETE, which begins a statement"},
      {"SELECT 1 AS 计费单号 COMMIT DELETE FROM 参数表", "it holds COMMIT, which begins a statement"},
  };
  const std::string sqlite_tables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
  auto venue_tables = [&] {
    return venue_->Rows(OnSqliteDriver() ? sqlite_tables
                                         : "SELECT table_name FROM information_schema.tables "
                                           "WHERE table_schema = current_schema() ORDER BY table_name");
  };
  const Rows embedded_tables = FileRows(embedded_path_, sqlite_tables);
  const Rows tables_before = venue_tables();
  const Rows embedded_before = EmbeddedHoldings();
  const Rows venue_before = VenueHoldings();
  for (const auto& [source, why] : cases) {
    for (const auto& [backend, logic] : Objects(&host)) {
      EXPECT_EQ(logic->BakTableItem(source, "", "消费计费明细历史表", ""), -1) << source << " on " << backend;
      EXPECT_NE(LastFailure().find(NotOneReadQuery(why, source)), std::string::npos)
          << source << " on " << backend << ": " << LastFailure();
    }
  }
  EXPECT_EQ(FileRows(embedded_path_, sqlite_tables), embedded_tables);
  EXPECT_EQ(venue_tables(), tables_before);
  EXPECT_EQ(EmbeddedHoldings(), embedded_before);
  EXPECT_EQ(VenueHoldings(), venue_before);
}

// On a host's own gateway that wraps none of the component's, the text
// check is all that stands before the database: a source that the engines
// read differently is refused, whatever the engine behind the gateway.
TEST_P(OdbcRoadsTest, OnAHostsGatewayASourceThatEnginesReadDifferentlyIsRefusedWithNothingChanged) {
  BusinessLogic host;
  ASSERT_TRUE(ConnectThroughAnUnwrappedHostGateway(host));
  // Read as the others read it, a select follows the clause; read as one
  // engine reads it, a removal.
  const std::string removal = ") DELETE FROM 参数表 WHERE 'a' <> ') SELECT 1 AS 计费单号'";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a quote in backticks", "WITH x AS (SELECT 1 AS `'`" + removal},
      {"a quote after a carriage return in a comment", "WITH x AS (SELECT 1 --\r'\n" + removal},
      {"a quote in an array", "WITH x AS (SELECT ARRAY[']']" + removal},
      {"an escaped quote", "WITH x AS (SELECT E'\\''" + removal},
      {"a quote in dollar quotes", "WITH x AS (SELECT $$'$$" + removal},
      {"a quote in tagged dollar quotes", "WITH x AS (SELECT $q$'$q$" + removal},
      {"a quote in a nested comment", "WITH x AS (SELECT 1 /* /* */ ' */" + removal},
      {"a tokenizer set in backticks", "SELECT CAST(`fts3_tokenizer`('copied', x'4141414141414141') AS TEXT) AS 计费单号"},
  };
  const Rows venue_before = VenueHoldings();
  for (const auto& [name, source] : cases) {
    EXPECT_EQ(host.BakTableItem(source, "", "消费计费明细历史表", ""), -1) << name;
    EXPECT_NE(LastFailure().find("which the engines do not all read alike"), std::string::npos)
        << name << ": " << LastFailure();
    EXPECT_EQ(VenueHoldings(), venue_before) << name;
  }
}

// PostgreSQL's own forms of a read: a WITH clause whose query is TABLE, and
// a recursive clause's CYCLE mark of any values.
TEST_P(OdbcRoadsTest, OnPostgreSqlAClauseReadingATableAndACycleMarkOfNumbersAreCopied) {
  if (OnSqliteDriver()) GTEST_SKIP() << "SQLite knows neither TABLE as a query nor CYCLE";
  const std::vector<std::string> sources = {
      "WITH 账单 AS (TABLE 消费计费明细表) SELECT * FROM 账单 WHERE 买单号 = 'M20261214001'",
      "SELECT * FROM (WITH 账单 AS (TABLE 消费计费明细表) SELECT * FROM 账单) q WHERE 买单号 = 'M20261214001'",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
      "CYCLE i SET c TO 10 DEFAULT 20 USING p "
      "SELECT 消费计费明细表.* FROM 消费计费明细表, n WHERE n.i = 1 AND 买单号 = 'M20261214001'",
  };
  for (const std::string& source : sources) {
    EXPECT_EQ(odbc_->BakTableItem(source, "", "消费计费明细历史表", ""), 0) << source << ": " << LastFailure();
  }
  EXPECT_EQ(venue_->Rows("SELECT count(*) FROM 消费计费明细历史表"), (Rows{{std::to_string(2 * sources.size())}}));
}

TEST_P(OdbcRoadsTest, ATextHoldingNulIsRefusedOnEveryBackendWithNothingChanged) {
  const Value room(std::string("B01\0junk", 8));
  const Value batch(std::string("P20261214001\0", 13));
  struct Case {
    const char* method;
    std::vector<Value> args;
    const char* shown;  // the value as the error shows it
  };
  const char* shown_room = R"("B01\0junk")";
  const std::vector<Case> cases = {
      {"ForMatCharge", {Value(Dictionary::New({{"房间编号", room}, {"关房时间", Value(kNow)}}))}, shown_room},
      {"ConsumeQuery", {Value(Dictionary::New({{"房间编号", room}, {"现在时间", Value(kNow)}}))}, shown_room},
      {"GetRunModeOn", {Value(kNow), Value(Collection::New()), room}, shown_room},
      {"RoomReckoning",
       {batch, Value("M20261214001"), Value("B01"), Value(Dictionary::New({{"现在时间", Value(kNow)}})),
        Value(Dictionary::New())},
       R"("P20261214001\0")"},
  };
  const Rows embedded_before = EmbeddedHoldings();
  const Rows venue_before = VenueHoldings();
  for (const Case& c : cases) {
    for (const auto& [backend, logic] : Objects()) {
      std::vector<Value> args = c.args;
      try {
        logic->Invoke(c.method, args);
        ADD_FAILURE() << c.method << " on " << backend << " answered";
      } catch (const CallError& e) {
        EXPECT_EQ(e.number(), kErrTypeMismatch) << c.method << " on " << backend;
        EXPECT_NE(e.description().find(std::string("bound value \"") + "1\" = " + c.shown + " holds a NUL character"),
                  std::string::npos)
            << c.method << " on " << backend << ": " << e.description();
      }
    }
  }
  EXPECT_EQ(EmbeddedHoldings(), embedded_before);
  EXPECT_EQ(VenueHoldings(), venue_before);
}

TEST_P(OdbcRoadsTest, ACopySourceHoldingNulIsRefusedOnEveryBackendWithNothingChanged) {
  // A host's own gateway over the embedded file: its text is read by the
  // component alone.
  auto file = std::make_shared<SqliteGateway>();
  ASSERT_EQ(file->OpenFile(embedded_path_, false), 0);
  BusinessLogic host;
  host.SetLocalConnect(Dictionary::New(
      {{"连接类型", Value(2)},
       {"数据库对象", Value(GatewayRef(std::make_shared<testing::ForwardingGateway>(file)))}}));
  struct Case {
    const char* name;
    std::string source;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"a NUL before a condition that selects every row", "SELECT * FROM 消费计费明细表 WHERE 1=0\0 OR 1=1"s,
       R"(Type mismatch: the statement text holds a NUL character at byte 46: SELECT * FROM 消费计费明细表 WHERE 1=0\0 OR 1=1)"},
      {"a NUL at the end", "SELECT * FROM 消费计费明细表\0"s,
       R"(Type mismatch: the statement text holds a NUL character at byte 36: SELECT * FROM 消费计费明细表\0)"},
  };
  const Rows embedded_before = EmbeddedHoldings();
  const Rows venue_before = VenueHoldings();
  for (const Case& c : cases) {
    for (const auto& [backend, logic] : Objects(&host)) {
      EXPECT_EQ(logic->BakTableItem(c.source, "", "消费计费明细历史表", ""), -1) << c.name << " on " << backend;
      EXPECT_EQ(LastFailure(), c.refusal) << c.name << " on " << backend;
    }
  }
  EXPECT_EQ(EmbeddedHoldings(), embedded_before);
  EXPECT_EQ(VenueHoldings(), venue_before);
}

// On PostgreSQL a copy's source is read by the server's own lexical rules
// (a comment ends at CR as at LF, comments nest, "$" belongs to a name,
// E'…' takes backslash escapes, dollar quotes carry tags): a text that holds
// a second statement is refused, one that holds one is copied, and nothing
// but the copy is ever written.
TEST_P(OdbcRoadsTest, OnPostgreSqlACopySourceIsReadAsTheServerReadsItAndNothingButTheCopyIsWritten) {
  if (OnSqliteDriver()) GTEST_SKIP() << "SQLite reads a source by its own rules: see the embedded gateway's tests";
  struct Case {
    const char* name;
    const char* source;
    int16_t result;
  };
  const std::vector<Case> cases = {
      {"a comment ended by a carriage return", "SELECT * FROM 消费计费明细表 --\r; COMMIT; DELETE FROM 参数表", -1},
      {"a name holding $$", "SELECT 1 AS x$$$; COMMIT; DELETE FROM 参数表; SELECT $$ $$", -1},
      {"a second statement after a nested comment", "SELECT * FROM 消费计费明细表 /* /* */ */; DELETE FROM 参数表", -1},
      {"a semicolon in a nested comment", "SELECT * FROM 消费计费明细表 /* /* */ ; DELETE FROM 参数表 */", 0},
      {"a semicolon in a tagged dollar quote",
       "SELECT * FROM 消费计费明细表 WHERE 房间编号 <> $t$; DELETE FROM 参数表; $t$", 0},
      {"a semicolon after an escaped quote", "SELECT * FROM 消费计费明细表 WHERE 房间编号 <> E'\\'; DELETE FROM 参数表'", 0},
  };
  const std::string parameters = "SELECT count(*) FROM 参数表";
  const std::string copies = "SELECT count(*) FROM 消费计费明细历史表";
  const Rows parameters_before = venue_->Rows(parameters);
  int copied = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(odbc_->BakTableItem(c.source, "", "消费计费明细历史表", ""), c.result) << c.name << ": " << LastFailure();
    if (c.result == -1) {
      EXPECT_NE(LastFailure().find("not one read-only query"), std::string::npos) << c.name << ": " << LastFailure();
    } else {
      copied += 2;
    }
    EXPECT_EQ(venue_->Rows(parameters), parameters_before) << c.name;
    EXPECT_EQ(venue_->Rows(copies), (Rows{{std::to_string(copied)}})) << c.name;
  }
}

TEST_P(OdbcRoadsTest, OnPostgreSqlACopyLeavesNoSessionLockItsSourceTookBehind) {
  if (OnSqliteDriver()) GTEST_SKIP() << "no session locks on SQLite";
  const std::string held = "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 4242";
  EXPECT_EQ(odbc_->BakTableItem("SELECT * FROM 消费计费明细表 WHERE pg_try_advisory_lock(4242)", "",
                                "消费计费明细历史表", ""),
            0)
      << LastFailure();
  EXPECT_EQ(venue_->Rows("SELECT count(*) FROM 消费计费明细历史表"), (Rows{{"2"}}));
  // The thread's gateway still holds the connection the source ran on.
  EXPECT_EQ(venue_->Rows(held), (Rows{{"0"}}));
}

// A host's gateway on the venue whose server connection is cut (its server
// process ended) just before the slot prices are read.
class CutConnectionGateway : public testing::ForwardingGateway {
 public:
  CutConnectionGateway(std::shared_ptr<OdbcGateway> inner, const OdbcVenue& venue)
      : ForwardingGateway(inner), venue_(venue) {
    inner->QueryValue({"SELECT pg_backend_pid()", {}}, pid_);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    if (statement.sql.find("时段价格表") != std::string::npos && !cut_) {
      cut_ = true;
      EXPECT_EQ(venue_.Rows("SELECT pg_terminate_backend(" + pid_ + ")"), (Rows{{"1"}}));
    }
    return ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
  }

 private:
  const OdbcVenue& venue_;
  std::string pid_;
  bool cut_ = false;
};

TEST_P(OdbcRoadsTest, ADatabaseThatFailsUnderAFunctionListFailsTheCallThroughEveryGuard) {
  testing::DamageTable(embedded_path_, "时段价格表");
  if (OnSqliteDriver()) {
    testing::DamageTable(VenueFile(), "时段价格表");
  } else {
    auto server = std::make_shared<OdbcGateway>();
    std::string connection = venue_->Connection(), database, user, password, vardo, vardo_connection, ini;
    ASSERT_EQ(server->OpenConnection(connection, database, user, password, vardo, vardo_connection, ini), 0);
    odbc_->SetLocalConnect(Dictionary::New(
        {{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(std::make_shared<CutConnectionGateway>(server, *venue_)))}}));
  }
  for (const auto& [backend, logic] : Objects()) {
    std::string message = "<PrgMsg/>";
    DictionaryRef condition = Dictionary::New({{"功能名称", Value("结账界面")},
                                               {"批次号", Value("P20261214001")},
                                               {"房间编号", Value("B01")},
                                               {"现在时间", Value(kNow)}});
    try {
      logic->ChamberLain("P20261214001", "B01", message, condition);
      ADD_FAILURE() << backend << " answered " << message;
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrGateway) << backend;
      const std::string cause = logic == odbc_.get() && !OnSqliteDriver() ? "connection" : "malformed";
      EXPECT_NE(e.description().find(cause), std::string::npos) << backend << ": " << e.description();
    }
    EXPECT_EQ(message, "<PrgMsg/>") << backend;
    EXPECT_TRUE(condition->Exists("模式列表")) << backend;
    EXPECT_FALSE(condition->Exists("时段价格表")) << backend;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, OdbcRoadsTest,
                         ::testing::Values(OdbcBackend::kSqliteDriver, OdbcBackend::kPostgreSql),
                         [](const ::testing::TestParamInfo<OdbcBackend>& info) { return BackendName(info.param); });

INSTANTIATE_TEST_SUITE_P(Backends, OdbcBackendTest,
                         ::testing::Values(OdbcBackend::kSqliteDriver, OdbcBackend::kPostgreSql),
                         [](const ::testing::TestParamInfo<OdbcBackend>& info) { return BackendName(info.param); });

// A terminal's calls on a server: the connection is kept between them, and
// a call sends its statements and its commit, nothing else.
class ServerRoundTripsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string reason = testing::UnavailableReason(OdbcBackend::kPostgreSql); !reason.empty()) {
      GTEST_SKIP() << reason;
    }
    venue_ = std::make_unique<OdbcVenue>(OdbcBackend::kPostgreSql, dir_.path());
    ASSERT_EQ(venue_->Failed(), "");
    const std::string& connection = venue_->Connection();
    relay_ = std::make_unique<bench::PgWireRelay>(bench::ConnectionValue(connection, "Server"),
                                                  std::stoi(bench::ConnectionValue(connection, "Port")));
    through_relay_ = bench::WithPort(connection, relay_->port());
  }

  // An ODBC gateway opened on the venue through the relay.
  std::shared_ptr<OdbcGateway> Opened() const {
    auto gateway = std::make_shared<OdbcGateway>();
    std::string server = through_relay_, database, user, password, vardo, vardo_connection, ini;
    EXPECT_EQ(gateway->OpenConnection(server, database, user, password, vardo, vardo_connection, ini), 0)
        << gateway->LastError();
    return gateway;
  }

  // The server process behind the connection the thread keeps for the venue.
  std::string KeptConnectionPid() const {
    std::string pid;
    Opened()->QueryValue({"SELECT pg_backend_pid()", {}}, pid);
    return pid;
  }

  // Ends server process `pid` as an administrator would, and waits until it
  // is gone.
  void EndServerProcess(const std::string& pid) const {
    EXPECT_EQ(venue_->Rows("SELECT pg_terminate_backend(" + pid + ")"), (Rows{{"1"}}));
    for (int i = 0; i < 100 && venue_->Rows("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) != Rows{{"0"}};
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  TempDir dir_;
  FixedClock clock_{kNow};
  std::unique_ptr<OdbcVenue> venue_;
  std::unique_ptr<bench::PgWireRelay> relay_;
  std::string through_relay_;
};

TEST_F(ServerRoundTripsTest, ACheckoutOnAKeptConnectionSendsItsStatementsAndItsCommitOnly) {
  BusinessLogic logic;
  logic.SetLocalConnect(Dictionary::New(
      {{"连接类型", Value("1")}, {"LingServerName", Value(through_relay_)}, {"LinkDataName", Value("")}}));
  int16_t status = -1;
  const auto first = Figures(logic, status);  // opens the connection the thread keeps
  ASSERT_EQ(status, 0);
  relay_->Reset();
  EXPECT_EQ(Figures(logic, status), first);
  const std::vector<std::string> sent = relay_->Queries();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(relay_->RoundTrips(), static_cast<int64_t>(sent.size()));
  // The snapshot begins with the first read, in its message.
  EXPECT_EQ(sent.front().rfind("BEGIN;SET TRANSACTION ISOLATION LEVEL REPEATABLE READ;SELECT ", 0), 0u)
      << sent.front();
  EXPECT_EQ(sent.back(), "COMMIT");
  for (size_t i = 0; i + 1 < sent.size(); ++i) {
    EXPECT_NE(sent[i].find("SELECT "), std::string::npos) << sent[i];
    EXPECT_NE(sent[i], "SELECT 1");  // no question whether the kept connection lives
  }
}

// A commit whose answer is lost (the relay lets the server run it, then ends
// the connection) is told as an outcome unknown, naming the database: the
// changes were saved. One the server refuses (a deferred unique key broken
// at commit) is told as refused, with nothing saved.
TEST_F(ServerRoundTripsTest, ACommitWhoseAnswerIsLostIsToldAsUnknownAndOneRefusedAsRefused) {
  ASSERT_EQ(venue_->Run("ALTER TABLE 消费计费明细历史表 ADD CONSTRAINT 一单一行 UNIQUE (买单号) DEFERRABLE INITIALLY "
                        "DEFERRED;"
                        "ALTER TABLE 消费计费明细表 ADD CONSTRAINT 一刻一段 UNIQUE (房间编号, 发生时间) DEFERRABLE "
                        "INITIALLY DEFERRED"),
            "");
  const std::string unknown = "database '" + bench::ConnectionValue(venue_->Connection(), "Database") +
                              "': the connection was lost while saving; the changes may have been saved: check "
                              "before repeating: ";
  const Rows segments_before = venue_->Rows(kSegments);
  const Rows rebuilt = {{"B01", "0201", kNow, "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                        {"B01", "0202", kNow, "2026-12-14 18:00:00", "2026-12-14 20:00:00", "360"}};
  const std::string copies = "SELECT count(*) FROM 消费计费明细历史表";
  struct Case {
    const char* name;
    bool answer_lost;
    // The call; what it told (the error, or the failure behind its -1).
    std::function<std::string(BusinessLogic&)> call;
    const char* told;  // what it told holds (the unknown outcome: its own message)
    std::function<Rows()> saved;
    Rows expected;
  };
  auto copy = [](BusinessLogic& logic) {
    EXPECT_EQ(logic.BakTableItem("SELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'", "", "消费计费明细历史表", ""),
              -1);
    return LastFailure();
  };
  auto rebuild = [](BusinessLogic& logic) {
    try {
      logic.ForMatCharge(CloseAt(kNow));
      ADD_FAILURE() << "ForMatCharge answered";
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrGateway);
      return e.description();
    }
    return std::string();
  };
  auto copied = [&] { return venue_->Rows(copies); };
  auto segments = [&] { return venue_->Rows(kSegments); };
  const std::vector<Case> cases = {
      {"a copy whose commit is refused", false, copy, "ERROR: duplicate key value violates unique constraint", copied,
       Rows{{"0"}}},
      {"a rebuild whose commit is refused", false, rebuild,
       "database: the changes cannot be saved: ERROR: duplicate key value violates unique constraint", segments,
       segments_before},
      {"a copy whose commit's answer is lost", true, copy, "", copied, Rows{{"2"}}},
      {"a rebuild whose commit's answer is lost", true, rebuild, "", segments, rebuilt},
  };
  for (const Case& c : cases) {
    if (c.answer_lost) {
      // The deferred keys broken by the copy and the rebuild go.
      ASSERT_EQ(venue_->Run("ALTER TABLE 消费计费明细历史表 DROP CONSTRAINT IF EXISTS 一单一行;"
                            "ALTER TABLE 消费计费明细表 DROP CONSTRAINT IF EXISTS 一刻一段"),
                "");
    }
    BusinessLogic logic;
    logic.SetLocalConnect(Dictionary::New(
        {{"连接类型", Value("1")}, {"LingServerName", Value(through_relay_)}, {"LinkDataName", Value("")}}));
    relay_->DropCommitAnswers(c.answer_lost);
    const std::string told = c.call(logic);
    relay_->DropCommitAnswers(false);
    if (c.answer_lost) {
      EXPECT_EQ(told.substr(0, unknown.size()), unknown) << c.name << ": " << told;
    } else {
      EXPECT_NE(told.find(c.told), std::string::npos) << c.name << ": " << told;
      EXPECT_EQ(told.find("lost"), std::string::npos) << c.name << ": " << told;
    }
    EXPECT_EQ(c.saved(), c.expected) << c.name;
  }
}

// A host's gateway on the venue (a kept connection, handed out unchecked)
// whose server process ends just before the call's statement `cut_before`
// (1 for its first).
class EndingGateway : public testing::ForwardingGateway {
 public:
  EndingGateway(GatewayRef inner, std::function<void()> end, int cut_before)
      : ForwardingGateway(std::move(inner)), end_(std::move(end)), cut_before_(cut_before) {}
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    Next();
    return ForwardingGateway::QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    Next();
    return ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
  }

 private:
  void Next() {
    if (++statements_ == cut_before_) end_();
  }
  std::function<void()> end_;
  int cut_before_;
  int statements_ = 0;
};

TEST_F(ServerRoundTripsTest, AKeptConnectionLostBeforeTheCallIsReplacedAndOneLostDuringItFailsTheCall) {
  int16_t status = -1;
  BusinessLogic embedded;
  const std::string embedded_path = dir_.File("embedded.db");
  testing::DemoTemplate().CopyTo(embedded_path);
  embedded.SetLocalConnect(Dictionary::New(
      {{"连接类型", Value("1")}, {"LingServerName", Value("")}, {"LinkDataName", Value(embedded_path)}}));
  const auto expected = Figures(embedded, status);
  ASSERT_EQ(status, 0);

  struct Case {
    const char* name;
    int cut_before;
    bool fails;
  };
  for (const Case& c : {Case{"before the call", 1, false}, Case{"during the call", 3, true}}) {
    const std::string pid = KeptConnectionPid();
    relay_->Reset();
    BusinessLogic logic;
    logic.SetLocalConnect(Dictionary::New(
        {{"连接类型", Value(2)},
         {"数据库对象", Value(GatewayRef(std::make_shared<EndingGateway>(
                            Opened(), [&] { EndServerProcess(pid); }, c.cut_before)))}}));
    try {
      EXPECT_EQ(Figures(logic, status), expected) << c.name;
      EXPECT_FALSE(c.fails) << c.name;
    } catch (const DatabaseFault& e) {
      EXPECT_TRUE(c.fails) << c.name << ": " << e.description();
      EXPECT_EQ(e.number(), kErrGateway);
      EXPECT_NE(e.description().find("connection"), std::string::npos) << e.description();
    }
    for (const std::string& sent : relay_->Queries()) EXPECT_NE(sent, "SELECT 1") << c.name;
    // The next call has a connection that lives.
    EXPECT_NE(KeptConnectionPid(), pid) << c.name;
  }
}

TEST(OdbcBackend, InitCreatesTheDemoVenueOnAServerOnce) {
  if (const std::string reason = testing::UnavailableReason(OdbcBackend::kPostgreSql); !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  TempDir dir;
  OdbcVenue venue(OdbcBackend::kPostgreSql, dir.path(), testing::VenueContent::kNothing);
  ASSERT_EQ(venue.Failed(), "");
  const auto created = RunCli({"init", "--connection", venue.Connection(), "--demo"});
  EXPECT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out, "created the venue on PostgreSQL with the demo venue\n");
  EXPECT_EQ(venue.Rows("SELECT 房间编号, 房间服务费, 标准人数 FROM 房间表 WHERE 房间编号 = 'B01'"),
            (Rows{{"B01", "0.1", "12"}}));

  // A second time the tables exist: nothing changes, the venue is said to
  // exist as a SQLite file is, and the message keeps the password out.
  const auto again = RunCli({"init", "--connection", venue.Connection(), "--demo"});
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_NE(again.err.find("the venue already exists on"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("PWD=***"), std::string::npos) << again.err;
  const std::string password_piece = venue.Connection().substr(venue.Connection().find("PWD="));
  EXPECT_EQ(again.err.find(password_piece), std::string::npos);
  EXPECT_EQ(venue.Rows("SELECT count(*) FROM 房间表"), (Rows{{"4"}}));
}

// A database that holds tables, none of them the venue's, is another
// program's: init refuses it on every engine, naming a table, and writes
// nothing there.
class InitOnAnotherProgramsDatabase : public ::testing::TestWithParam<OdbcBackend> {};

TEST_P(InitOnAnotherProgramsDatabase, IsRefusedAndNothingIsWritten) {
  if (const std::string reason = testing::UnavailableReason(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
  TempDir dir;
  const std::string other_program = "CREATE TABLE 曲库 (歌名 TEXT); INSERT INTO 曲库 VALUES ('月亮代表我的心')";
  std::string connection;
  std::function<Rows()> tables;
  std::unique_ptr<OdbcVenue> server;
  const std::string file = dir.File("songs.db");
  if (GetParam() == OdbcBackend::kSqliteDriver) {
    SqliteGateway songs;
    ASSERT_EQ(songs.OpenFile(file, true), 0);
    ASSERT_EQ(songs.ExecuteScript(other_program), 0) << songs.LastError();
    connection = testing::SqliteOdbcConnection(file);
    tables = [&] { return FileRows(file, "SELECT name FROM sqlite_master"); };
  } else {
    server = std::make_unique<OdbcVenue>(GetParam(), dir.path(), testing::VenueContent::kNothing);
    ASSERT_EQ(server->Failed(), "");
    ASSERT_EQ(server->Run(other_program), "");
    connection = server->Connection();
    tables = [&] {
      return server->Rows("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'");
    };
  }
  const std::string bytes = GetParam() == OdbcBackend::kSqliteDriver ? testing::FileBytes(file) : "";

  const auto refused = RunCli({"init", "--connection", connection, "--demo"});

  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("holds tables, none of them the venue's (such as 曲库); create the venue in a "
                             "database of its own"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(tables(), (Rows{{"曲库"}}));
  if (GetParam() == OdbcBackend::kSqliteDriver) EXPECT_TRUE(testing::FileBytes(file) == bytes);
}

INSTANTIATE_TEST_SUITE_P(Backends, InitOnAnotherProgramsDatabase,
                         ::testing::Values(OdbcBackend::kSqliteDriver, OdbcBackend::kPostgreSql),
                         [](const ::testing::TestParamInfo<OdbcBackend>& info) { return BackendName(info.param); });

TEST(OdbcBackend, AServerThatCannotBeReachedFailsTheFirstCallWithoutThePassword) {
  auto logic = CreateObject("Rovenna.BusinessLogic");
  logic->SetLocalConnect(Dictionary::New({{"连接类型", Value("1")},
                                          {"LingServerName", Value("NoSuchVenueServer")},
                                          {"LinkDataName", Value("ktv")},
                                          {"LinkUserName", Value("sa")},
                                          {"LinkPassWord", Value("pa55-word")}}));
  try {
    logic->ForMatCharge(CloseAt(kNow));
    ADD_FAILURE() << "the call did not fail";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrGateway);
    EXPECT_NE(e.description().find("database 'ktv' of data source 'NoSuchVenueServer' cannot be opened"),
              std::string::npos)
        << e.description();
    EXPECT_EQ(e.description().find("pa55-word"), std::string::npos) << e.description();
  }
}

}  // namespace
}  // namespace rovenna
