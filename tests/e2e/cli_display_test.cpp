// What --table and --message print of each kind of value a call gives back:
// whatever the argument holds, the display prints it and the exit code is
// the call's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;

struct DisplayCase {
  std::string name;
  std::string setup;              // statements run on the demo venue first
  std::vector<std::string> args;  // after `rovenna call DB`
  std::string shows;              // what standard output holds
  std::string says = "";          // what standard error holds ("" for nothing)
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

// AccountRoom prices 18:00-20:00 of mode 0202 and gives its dictionary back
// as it was given: "值" holds `value` (JSON), and --table 1 prints it in the
// last line.
DisplayCase ValueInADictionary(const std::string& name, const std::string& value, const std::string& shown) {
  return {name,
          "",
          {"AccountRoom",
           R"([{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202", "值": )" +
               value + "}]",
           "--table", "1"},
          "result  360\n\n"
          "开始时间  2026-12-14 18:00:00\n"
          "结束时间  2026-12-14 20:00:00\n"
          "模式编号  0202\n"
          "值        " + shown + "\n"};
}

const std::string kCheckoutScreen =
    R"({"功能名称": "结账界面", "批次号": "P20261214001", "房间编号": "B01", "买单号": "M20261214001",)"
    R"( "现在时间": "2026-12-14 20:00:00"})";

class CliDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(CliDisplay, PrintsTheValueAndKeepsTheExitCodeOfTheCall) {
  const DisplayCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("demo.db");
  testing::DemoTemplate().CopyTo(file);
  if (!c.setup.empty()) {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    ASSERT_EQ(gateway.ExecuteScript(c.setup), 0) << gateway.LastError();
  }
  std::vector<std::string> args = {"call", file};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.insert(args.end(), {"--now", "2026-12-14 20:00:00"});
  const auto r = RunCli(args);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
  if (c.says.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(r.out.find("\"error\""), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliDisplay,
    ::testing::Values(
        ValueInADictionary("TableOfEmpty", "null", ""), ValueInADictionary("TableOfAText", R"("x y")", "x y"),
        ValueInADictionary("TableOfADouble", "1.5", "1.5"), ValueInADictionary("TableOfABoolean", "true", "True"),
        ValueInADictionary("TableOfAnEmptyDictionary", "{}", ""),
        ValueInADictionary("TableOfAnEmptyCollection", "[]", ""),
        ValueInADictionary("TableOfANestedDictionary", R"({"a": {"b": 1}, "c": {}})", R"({"a":{"b":1},"c":{}})"),
        ValueInADictionary("TableOfANestedCollection", R"([[1], "b", []])", R"([[1],"b",[]])"),
        // Under room-fee algorithm 1 the small bill has no item list: its
        // "房间消费列表" is Nothing.
        DisplayCase{"TableOfNothing",
                    "UPDATE 参数表 SET 结果 = '1' WHERE 参数关键字 = '房费算法'",
                    {"SmallBillNew", R"([{"批次号": "P20261214001", "结束时间": "2026-12-14 20:00:00"}, {}])",
                     "--table", "2"},
                    "result  0\n\n房间消费列表  \n房间费用      "},
        // The checkout's "全额折扣" is a 16-bit 1.
        DisplayCase{"TableOfA16BitInteger",
                    "",
                    {"RoomReckoning",
                     R"(["P20261214001", "M20261214001", "B01", {"是否会员消费": "0", "现在时间": "2026-12-14 20:00:00",)"
                     R"( "预置时间": "2026-12-14 20:00:00"}, {}])",
                     "--table", "5"},
                    "\n全额折扣        1\n全额折扣额      0\n"},
        // Each function list adds its entry to the conditions: its rows are
        // data rows, printed in the entry's JSON.
        DisplayCase{"TableOfDataRows",
                    "",
                    {"ChamberLain", R"(["", "", "", )" + kCheckoutScreen + "]", "--table", "4"},
                    R"("数据":[{"模式编号":"0201","是否默认使用":"1"},{"模式编号":"0202","是否默认使用":"0"}])"},
        DisplayCase{"MessageOfAMessage",
                    "",
                    {"ChamberLain", R"(["", "", "", )" + kCheckoutScreen + "]", "--message", "3"},
                    "模式列表\n  模式编号  是否默认使用\n  0201      1\n"},
        // A message that does not load comes back as it was given.
        DisplayCase{"MessageOfATextThatHoldsNone",
                    "",
                    {"ChamberLain", R"(["", "", "<no", )" + kCheckoutScreen + "]", "--message", "3"},
                    "<no\n",
                    "rovenna: argument 3 of ChamberLain holds no XML message after the call"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rovenna
