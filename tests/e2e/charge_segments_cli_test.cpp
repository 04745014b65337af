#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace rovenna
