#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;
using Json = nlohmann::ordered_json;

// Visit V2 on the demo venue (Monday 2026-12-14): a large-room package
// (0203, 150 for an hour) in B02 from 14:00 to 15:00, then a move to A01
// under the small-room singing mode 0103 (time type 3: 40 paid minutes of
// every 60 at 60 an hour), running since 15:00.
constexpr char kVisit[] = R"sql(
INSERT INTO 模式说明表 (模式编号, 模式描述, 房间类型编号, 有效开始时间, 有效结束时间, 是否默认使用, 是否打折, 最低使用时间) VALUES
  ('0103', '小包欢唱', '01', '10:00:00', '18:00:00', '0', '1', 40),
  ('0203', '大包套餐', '02', '10:00:00', '18:00:00', '0', '0', 0);
INSERT INTO 时段价格表 (模式编号, 日期, 开始时间, 结束时间, 基价类型, 基价, 折扣, 折后基价, 会员折后基价,
                        最低消费金额, 会员最低消费, 最低消费时间, 时间类型, 标准消费时间) VALUES
  ('0103', 'MONDAY', '10:00:00', '18:00:00', '0', 60, 1, 60, 48, 100, 80, 40, '3', 60),
  ('0203', 'MONDAY', '10:00:00', '18:00:00', '1', 150, 1, 150, 120, 400, 320, 60, '1', 0),
  ('0104', 'MONDAY', '08:00:00', '12:00:00', '0', 60, 1, 60, 48, 0, 0, 0, '1', 0);
INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 进场人数) VALUES ('V2', 'M2', 'B02', 5), ('V2', 'M2', 'A01', 5);
INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 模式编号, 开始时间, 结束时间) VALUES
  ('V2', 'M2', 'B02', '0203', '2026-12-14 14:00:00', '2026-12-14 15:00:00'),
  ('V2', 'M2', 'A01', '0103', '2026-12-14 15:00:00', '2026-12-14 15:00:00'),
  ('V3', 'M3', 'A02', '0104', '2026-12-14 20:00:00', '2026-12-14 21:00:00');
)sql";

TEST(SmallBillCli, ItemisesAVisitThatMovedRooms) {
  TempDir dir;
  const std::string db = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", db, "--demo"}).exit_code, 0);
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(db, false), 0);
    ASSERT_EQ(gateway.ExecuteScript(kVisit), 0) << gateway.LastError();
  }
  auto r = RunCli({"call", db, "SmallBillNew", R"([{"批次号":"V2","结束时间":"2026-12-14 16:10:00"},{"kept":1}])",
                   "--now", "2026-12-14 16:10:00"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const Json out = Json::parse(r.out);
  EXPECT_EQ(out["result"], 0);
  const Json expected = Json::parse(R"({
    "房间消费列表": [
      {"开始时间": "2026/12/14 15:00:00", "结束时间": "2026/12/14 15:40:00", "房间费用": 40, "是否打折": "1",
       "房间编号": "A01", "最低消费金额": 100, "模式编号": "0103"},
      {"开始时间": "2026-12-14 15:40:00", "结束时间": "2026-12-14 16:00:00", "房间费用": 0, "最低消费金额": 0,
       "是否打折": 0, "房间编号": "A01", "模式编号": "0103"},
      {"开始时间": "2026/12/14 16:00:00", "结束时间": "2026/12/14 16:10:00", "房间费用": 10, "是否打折": "1",
       "房间编号": "A01", "最低消费金额": 100, "模式编号": "0103"},
      {"开始时间": "2026-12-14 14:00:00", "结束时间": "2026-12-14 15:00:00", "房间费用": "150", "是否打折": "0",
       "最低消费金额": 400, "模式编号": "0203", "房间编号": "B02"}
    ],
    "房间费用": 200,
    "最低消费费用": 500
  })");
  EXPECT_EQ(out["args"][1].dump(), expected.dump());
  EXPECT_EQ(out["args"][0]["批次号"], "V2");

  // Visit V3's mode has only a slot 08:00-12:00, and its segment starts at
  // 20:00: no slot ends after the probe, so the bill is refused and the
  // host's dictionary stays as it was.
  r = RunCli({"call", db, "SmallBillNew", R"([{"批次号":"V3"},{"kept":1}])"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_EQ(Json::parse(r.out)["result"], -1);
  EXPECT_EQ(Json::parse(r.out)["args"][1].dump(), R"({"kept":1})");
}

TEST(SmallBillCli, MembersListsTheSmallBillMethods) {
  const auto r = RunCli({"members"});
  EXPECT_NE(r.out.find("12 SmallReckon(InDic, OutDic)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("13 SmallBillNew(InDic, OutDic)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace rovenna
