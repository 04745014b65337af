/*
 * Runs the command-line program's `call` of SmallBillNew against a demo database that has visits
 * V2 and V3 added, and compares the room list it writes into the host's second dictionary; a
 * second test checks that `members` lists both small-bill methods.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "e2e/visits.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;
using Json = nlohmann::ordered_json;


TEST(SmallBillCli, ItemisesAVisitThatMovedRooms) {
  TempDir dir;
  const std::string db = dir.File("demo.db");
  ASSERT_EQ(DemoVenueWithVisit(db), "");
  // Worked figures for V2 up to 16:10. In A01 under 0103, 15:00–15:40 is paid at 60 an hour, which
  // gives 40. 15:40–16:00 is a free stretch worth 0. 16:00–16:10 is paid, which gives 10. With
  // B02's package of 150, the room fee is 200, and the minimums add to 100 + 400 = 500.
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
  // The test compares dumps of ordered_json, so key order counts as well as values. The absence of
  // "kept" shows the call replaced the host's dictionary rather than adding to it.
  EXPECT_EQ(out["args"][1].dump(), expected.dump());
  EXPECT_EQ(out["args"][0]["批次号"], "V2");

  // Visit V3's mode has only a slot 08:00-12:00, and its segment starts at
  // 20:00: no slot ends after the probe, so the bill is refused and the
  // host's dictionary stays as it was.
  r = RunCli({"call", db, "SmallBillNew", R"([{"批次号":"V3"},{"kept":1}])"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_EQ(Json::parse(r.out)["result"], -1);
  // A refused bill returns the host's second dictionary exactly as it was passed in.
  EXPECT_EQ(Json::parse(r.out)["args"][1].dump(), R"({"kept":1})");
}

TEST(SmallBillCli, MembersListsTheSmallBillMethods) {
  const auto r = RunCli({"members"});
  // Each method is listed with its number and its parameter names.
  EXPECT_NE(r.out.find("12 SmallReckon(InDic, OutDic)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("13 SmallBillNew(InDic, OutDic)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace rovenna
