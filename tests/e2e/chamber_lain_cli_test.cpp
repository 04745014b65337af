#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/strict_xml.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;

constexpr const char* kCheckoutScreen =
    R"(["P20261214001", "B01", "", {"功能名称": "结账界面", "批次号": "P20261214001", "房间编号": "B01",)"
    R"( "买单号": "M20261214001", "现在时间": "2026-12-14 20:00:00"}])";

TEST(ChamberLainCli, RunsTheDemoCheckoutScreenAndPrintsTheMessage) {
  TempDir dir;
  const std::string file = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", file, "--demo"}).exit_code, 0);
  auto r = RunCli({"call", file, "ChamberLain", kCheckoutScreen, "--now", "2026-12-14 20:00:00", "--text", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  ASSERT_EQ(r.out.rfind("<PrgMsg PrgName=\"计算_计算_Click\" PrgCmd=\"Succeed\" SubCmd=\"\">\r\n", 0), 0u) << r.out;

  // The message itself, without the line feed the command ends its output with.
  const auto root = testing::ReadXmlMessage(r.out.substr(0, r.out.size() - 1));
  ASSERT_TRUE(root) << r.out;
  EXPECT_EQ(root->name, "PrgMsg");
  EXPECT_EQ(root->Child("功能名称").Attribute("Value"), "结账界面");
  EXPECT_EQ(root->Child("模式列表").ChildAttributes("Value1"), (std::vector<std::string>{"0201", "0202"}));
  // Both modes on the five days from Saturday 12 to Wednesday 16 December.
  EXPECT_EQ(root->Child("时段价格表").ChildAttributes("Value21").size(), 10u);
  EXPECT_EQ(root->Child("模式说明表").ChildAttributes("Value2"), (std::vector<std::string>{"大包白天场", "大包夜场"}));
  EXPECT_EQ(root->Child("变化表").ChildAttributes("Value1"), (std::vector<std::string>{"f", "z", "f", "z"}));
  EXPECT_EQ(root->Child("其它费用").Attribute("Type"), "0");
  const std::vector<std::string> parameters = root->Child("参数列表").ChildAttributes("Value2");
  ASSERT_EQ(parameters.size(), 15u);
  EXPECT_EQ(parameters.back(), "0.1");  // the drinks service-fee ratio of B01

  // Without --text the message is the third argument of the JSON output.
  auto json_run = RunCli({"call", file, "ChamberLain", kCheckoutScreen, "--now", "2026-12-14 20:00:00"});
  ASSERT_EQ(json_run.exit_code, 0) << json_run.err;
  auto json = nlohmann::json::parse(json_run.out);
  EXPECT_EQ(json["result"], 0);
  EXPECT_EQ(json["args"][2].get<std::string>() + "\n", r.out);
}

TEST(ChamberLainCli, AFailedListPrintsTheErrorAndNoMessage) {
  TempDir dir;
  const std::string file = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", file, "--demo"}).exit_code, 0);
  // The host already holds "模式列表": the list's first provider cannot add it
  // and ends the call.
  const std::string args =
      R"(["", "", "", {"功能名称": "结账界面", "批次号": "P20261214001", "模式列表": "host"}])";
  auto r = RunCli({"call", file, "ChamberLain", args, "--text", "3"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(nlohmann::json::parse(r.out)["error"]["number"], 457) << r.out;
  EXPECT_EQ(RunCli({"call", file, "ChamberLain", args, "--text", "3", "--table", "4"}).exit_code, 2);
}

}  // namespace
}  // namespace rovenna
