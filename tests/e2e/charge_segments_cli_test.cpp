#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::RunCli;
using testing::TempDir;
using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

// The demo bill M20261214001 of visit P20261214001 in room B01: the day mode
// 0201 from 16:30 to 18:00, then the night mode 0202 running since 18:00.
class ChargeSegmentsCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunCli({"init", demo_, "--demo"}).exit_code, 0); }

  Json Call(const std::string& method, const Json& args, const std::string& now = "2026-12-14 20:01:00") {
    auto r = RunCli({"call", demo_, method, args.dump(), "--now", now});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    return r.exit_code == 0 ? Json::parse(r.out) : Json();
  }

  Rows Segments() {
    return FileRows(demo_, "SELECT 模式编号, 发生时间, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 序号");
  }

  double AccountRoom(const std::string& mode, const std::string& start, const std::string& end) {
    Json out = Call("AccountRoom", Json::array({{{"开始时间", start}, {"结束时间", end}, {"模式编号", mode}}}));
    return out["result"].get<double>();
  }

  TempDir dir_;
  std::string demo_ = dir_.File("demo.db");
};

TEST_F(ChargeSegmentsCli, RebuiltSegmentsAndRangeFeesAgree) {
  Json rebuilt = Call("ForMatCharge", Json::parse(R"([{"房间编号":"B01","关房时间":"2026-12-14 20:00:00"}])"));
  EXPECT_EQ(rebuilt["result"], 0);
  EXPECT_TRUE(rebuilt["messages"].empty());
  // 90 minutes at 90 an hour, and the running night mode to the close: two
  // hours at 180.
  EXPECT_EQ(Segments(), (Rows{{"0201", "2026-12-14 20:01:00", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                              {"0202", "2026-12-14 20:01:00", "2026-12-14 18:00:00", "2026-12-14 20:00:00", "360"}}));
  for (const auto& row : Segments()) {
    EXPECT_EQ(AccountRoom(row[0], row[2], row[3]), std::stod(row[4])) << row[0];
  }
  // The whole stay, cut by the modes' windows, costs the same.
  EXPECT_EQ(AccountRoom("0201", "2026-12-14 16:30:00", "2026-12-14 20:00:00"), 495);

  // The historic room fee of the movement agrees too.
  EXPECT_EQ(Call("ConsumeQuery", Json::parse(R"([{"房间编号":"B01","现在时间":"2026-12-14 20:00:00"}])"))["result"], 0);
  EXPECT_EQ(FileRows(demo_, "SELECT 历史房费, 历史房费时间 FROM 消费位置明细表"), (Rows{{"495", "2026-12-14 20:00:00"}}));
}

TEST_F(ChargeSegmentsCli, CutBackAndRebuildAgain) {
  Call("ForMatCharge", Json::parse(R"([{"房间编号":"B01","关房时间":"2026-12-14 20:00:00"}])"));
  EXPECT_EQ(Call("BakUpCharge", Json::parse(R"([{"房间编号":"B01","现在时间":"2026-12-14 19:00:00"}])"))["result"], 0);
  EXPECT_EQ(FileRows(demo_, "SELECT 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 序号"),
            (Rows{{"0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                  {"0202", "2026-12-14 18:00:00", "2026-12-14 18:00:00", "0"}}));
  EXPECT_EQ(Call("ForMatCharge", Json::parse(R"([{"房间编号":"B01","关房时间":"2026-12-14 21:00:00"}])"),
                 "2026-12-14 21:01:00")["result"],
            0);
  EXPECT_EQ(Segments().back(),
            (std::vector<std::string>{"0202", "2026-12-14 21:01:00", "2026-12-14 18:00:00", "2026-12-14 21:00:00",
                                      "540"}));
}

TEST_F(ChargeSegmentsCli, CopiesTheBillIntoAnArchiveDatabase) {
  const std::string archive = dir_.File("archive.db");
  ASSERT_EQ(RunCli({"init", archive}).exit_code, 0);
  Json out = Call("BakTableItem", Json::array({"SELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'", "demo",
                                               "消费计费明细历史表", "archive"}));
  EXPECT_EQ(out["result"], 0);
  EXPECT_EQ(FileRows(archive, "SELECT * FROM 消费计费明细历史表 ORDER BY 序号"),
            FileRows(demo_, "SELECT * FROM 消费计费明细表 ORDER BY 序号"));

  Json refused = Call("BakTableItem", Json::array({"SELECT 批次号 FROM 消费计费明细表", "demo",
                                                   "x]; drop table 房间表; --", "archive"}));
  EXPECT_EQ(refused["result"], -1);
  EXPECT_EQ(FileRows(demo_, "SELECT count(*) FROM 房间表"), (Rows{{"4"}}));
}


// A front desk's evening on a clock that moves on, written with the demo's
// own rows: A01 opened at 17:30 under the day mode 0101, the evening mode
// 0102 from 18:00, the move to B02 (0202) at 20:30 and the checkout at 22:00.
// Each ForMatCharge runs a few seconds after the moment it closes at; the
// host then writes the next running segment with a "发生时间" of its own. The
// stay costs 30 + 300 + 270 whatever "发生时间" the host wrote: a running
// segment runs up to its close, and the room left at the move is not carried
// on past its leaving, also when the move's close came a few seconds after
// the new room's start.
constexpr char kOpenA01[] = R"sql(
UPDATE 房间表 SET 房间状态编号 = '1', 当前买单号 = 'M20261214002' WHERE 房间编号 = 'A01';
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数,
                            发生时间, 当前最低消费, 房间服务费, 酒水服务费, 酒水费服务费) VALUES
  ('P20261214002', 'M20261214002', 'A01', 'J20261214002', '开房', '2026-12-14 17:30:00', '', '1', 4,
   '2026-12-14 17:30:00', 150, 0.05, 0.05, 0.05);
INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 模式编号, 开始时间, 结束时间, 最低消费) VALUES
  ('P20261214002', 'M20261214002', 'A01', 'J20261214002', '2026-12-14 17:30:00', '0101', '2026-12-14 17:30:00',
   '2026-12-14 17:30:00', 150);
)sql";

struct MovingClockCase {
  std::string name;
  std::string change_written;  // 发生时间 of the evening mode's segment in A01
  std::string move_close;      // 关房时间 of the move's ForMatCharge
  std::string move_written;    // 发生时间 of the segment in B02
};

void PrintTo(const MovingClockCase& c, std::ostream* out) { *out << c.name; }

class MovingClockCli : public ::testing::TestWithParam<MovingClockCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunCli({"init", demo_, "--demo"}).exit_code, 0);
    Write(kOpenA01);
  }

  void Write(const std::string& script) {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(demo_, false), 0);
    ASSERT_EQ(gateway.ExecuteScript(script), 0) << gateway.LastError();
  }

  // A running segment of the bill from `start`, recorded at `written`.
  void WriteRunning(const std::string& room, const std::string& ticket, const std::string& mode,
                    const std::string& start, const std::string& written) {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(demo_, false), 0);
    ASSERT_EQ(gateway.ExecuteSql({"INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 模式编号, "
                                  "开始时间, 结束时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                  {Value("P20261214002"), Value("M20261214002"), Value(room), Value(ticket),
                                   Value(written), Value(mode), Value(start), Value(start)}}),
              0)
        << gateway.LastError();
  }

  // ForMatCharge of the bill's room closing at `close`, the clock at `now`:
  // "" when it went through, else the error it printed.
  std::string Close(const std::string& room, const std::string& close, const std::string& now) {
    const auto r = RunCli({"call", demo_, "ForMatCharge",
                           Json::array({{{"房间编号", room}, {"关房时间", close}}}).dump(), "--now", now});
    if (r.exit_code == 0) return "";
    return Json::parse(r.out)["error"]["description"].get<std::string>();
  }

  Rows Segments() {
    return FileRows(demo_, "SELECT 房间编号, 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 "
                           "WHERE 买单号 = 'M20261214002' ORDER BY 开始时间, 房间编号");
  }

  TempDir dir_;
  std::string demo_ = dir_.File("demo.db");
};

TEST_P(MovingClockCli, EachRoomIsChargedItsOwnTimeOnce) {
  const MovingClockCase& c = GetParam();
  // The day mode ends at 18:00.
  ASSERT_EQ(Close("A01", "2026-12-14 18:00:00", "2026-12-14 18:00:05"), "");
  WriteRunning("A01", "J20261214002", "0102", "2026-12-14 18:00:00", c.change_written);
  // The move to B02 at 20:30.
  ASSERT_EQ(Close("A01", c.move_close, "2026-12-14 20:30:05"), "");
  Write(R"sql(
UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 20:30:00', 操作类型 = '转出' WHERE 计费单号 = 'J20261214002';
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, 是否首次开房, 进场人数,
                            发生时间, 当前最低消费, 房间服务费, 酒水服务费, 酒水费服务费) VALUES
  ('P20261214002', 'M20261214002', 'B02', 'J20261214003', '转入', '2026-12-14 20:30:00', '', '0', 4,
   '2026-12-14 20:30:04', 400, 0.1, 0.1, 0.1);
UPDATE 房间表 SET 房间状态编号 = '0', 当前买单号 = '' WHERE 房间编号 = 'A01';
UPDATE 房间表 SET 房间状态编号 = '1', 当前买单号 = 'M20261214002' WHERE 房间编号 = 'B02';
)sql");
  WriteRunning("B02", "J20261214003", "0202", "2026-12-14 20:30:00", c.move_written);
  // The checkout at 22:00.
  ASSERT_EQ(Close("B02", "2026-12-14 22:00:00", "2026-12-14 22:00:03"), "");
  EXPECT_EQ(Segments(), (Rows{{"A01", "0101", "2026-12-14 17:30:00", "2026-12-14 18:00:00", "30"},
                              {"A01", "0102", "2026-12-14 18:00:00", c.move_close, "300"},
                              {"B02", "0202", "2026-12-14 20:30:00", "2026-12-14 22:00:00", "270"}}));
  const auto r = RunCli({"call", demo_, "RoomReckoning",
                         R"(["P20261214002", "M20261214002", "B02", {"是否会员消费": "0", "现在时间": "2026-12-14 22:00:00",
                            "预置时间": "2026-12-14 22:00:00"}, {}, 0])",
                         "--now", "2026-12-14 22:00:05"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_EQ(Json::parse(r.out)["args"][4]["房间费应收"], 600);
}

INSTANTIATE_TEST_SUITE_P(
    FrontDesk, MovingClockCli,
    ::testing::Values(
        MovingClockCase{"WrittenAfterEachCloseReturned", "2026-12-14 18:00:06", "2026-12-14 20:30:00",
                        "2026-12-14 20:30:06"},
        // The evening segment recorded before the day mode's segment was
        // rewritten at 18:00:05: it runs all the same, up to the move.
        MovingClockCase{"TheChangeWrittenAtThePreviewsMoment", "2026-12-14 18:00:00", "2026-12-14 20:30:00",
                        "2026-12-14 20:30:06"},
        // The segment in B02 recorded before the evening segment in A01 was
        // rewritten at 20:30:05: A01 is left, not carried on to 22:00.
        MovingClockCase{"TheMoveWrittenAtThePreviewsMoment", "2026-12-14 18:00:06", "2026-12-14 20:30:00",
                        "2026-12-14 20:30:00"},
        // The move's close given a few seconds after the moment B02's
        // segment begins: A01 up to that close, B02 from its own start.
        MovingClockCase{"TheMoveClosedAFewSecondsLate", "2026-12-14 18:00:06", "2026-12-14 20:30:02",
                        "2026-12-14 20:30:00"}),
    [](const ::testing::TestParamInfo<MovingClockCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rovenna
