#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "platform/sqlite_gateway.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;

TEST(Cli, InitCreatesEveryTableOfTheSchemaAndTheDemoVenue) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  auto created = RunCli({"init", file, "--demo"});
  ASSERT_EQ(created.exit_code, 0) << created.err;

  testing::TestDatabase reference;
  SqliteGateway demo;
  ASSERT_EQ(demo.OpenFile(file, false), 0);
  std::string tables = "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite_%' ORDER BY name)";
  std::string expected, actual, rooms;
  reference.gateway()->QueryValue({tables, {}}, expected);
  demo.QueryValue({tables, {}}, actual);
  EXPECT_EQ(actual, expected);
  demo.QueryValue({"SELECT count(*) FROM 房间表", {}}, rooms);
  EXPECT_EQ(rooms, "4");

  auto again = RunCli({"init", file});
  EXPECT_EQ(again.exit_code, 2);  // an existing database is never overwritten
}

TEST(Cli, BadUsageGivesAClearMessageAndExitCodeTwo) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", file, "--demo"}).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"call", file, "NoSuchMethod", "[]"}, "unknown method"},
      {{"call", file, "LocalConnect", "[1,"}, "not valid JSON"},
      {{"call", file, "LocalConnect", "{}"}, "JSON array"},
      {{"call", file, "LocalConnect", std::string(40000, '[') + std::string(40000, ']')}, "nested"},
      {{"call", file, "LocalConnect", std::string(100, '[') + std::string(100, ']')}, "nested"},
      {{"call", dir.File("missing.db"), "LocalConnect"}, "no database"},
      {{"call", file, "LocalConnect", "[]", "--now", "tomorrow"}, "--now"},
      {{"frobnicate"}, "unknown command"},
      {{}, "usage"},
  };
  for (const Case& c : cases) {
    auto r = RunCli(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
}

TEST(Cli, CallPrintsTheResultTheArgumentsAndTheMessages) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", file, "--demo"}).exit_code, 0);
  auto r = RunCli({"call", file, "LocalConnect"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["result"]["LinkDataName"], file);
  EXPECT_TRUE(json["args"].is_array());
  EXPECT_TRUE(json["messages"].is_array());
}

TEST(Cli, ADatabaseTextThatIsNotUtf8PrintsWithReplacementCharacters) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", file, "--demo"}).exit_code, 0);
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    ASSERT_EQ(gateway.ExecuteScript("UPDATE 模式说明表 SET 模式描述 = CAST(X'41FF42' AS TEXT)"), 0);
  }
  auto r = RunCli({"call", file, "GetRunModeOn", R"(["2026-12-14 17:00:00", [], "B01"])"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  auto json = nlohmann::json::parse(r.out);
  EXPECT_NE(json.dump().find("A\xEF\xBF\xBD" "B"), std::string::npos) << r.out;
}

TEST(Cli, TablePrintsOneArgumentAsAlignedNamesAndValues) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", file, "--demo"}).exit_code, 0);
  const std::string args =
      R"([{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202", "n": [1]}])";
  auto r = RunCli({"call", file, "AccountRoom", args, "--now", "2026-12-14 20:00:00", "--table", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A Chinese character takes two columns; an object prints as its JSON.
  EXPECT_EQ(r.out,
            "result  360\n\n"
            "开始时间  2026-12-14 18:00:00\n"
            "结束时间  2026-12-14 20:00:00\n"
            "模式编号  0202\n"
            "n         [1]\n");
  for (const char* position : {"2", "0", "x"}) {
    EXPECT_EQ(RunCli({"call", file, "AccountRoom", args, "--table", position}).exit_code, 2) << position;
  }
}

}  // namespace
}  // namespace rovenna
