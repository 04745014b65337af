// `rovenna init` and `rovenna call` on SQLite files reached through the
// SQLite ODBC driver, which creates a missing file as it connects: init
// creates the venue in such a file, a call leaves none behind, and a file of
// 0 bytes is an empty database that init creates the venue in.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::OdbcBackend;
using testing::RunCli;
using testing::SqliteOdbcConnection;
using testing::TempDir;

const std::string kNow = "2026-12-14 20:00:00";
const std::string kCheckout = R"(["P20261214001", "M20261214001", "B01", {"是否会员消费": "0", "现在时间": ")" + kNow +
                              R"(", "预置时间": ")" + kNow + R"("}, {}])";

// The demo checkout's figures of the bill in B01 on the database `where`
// names: {"DB"} or {"--connection", CONNECTION}.
nlohmann::json CheckoutFigures(std::vector<std::string> where) {
  std::vector<std::string> args = {"call"};
  args.insert(args.end(), where.begin(), where.end());
  args.insert(args.end(), {"RoomReckoning", kCheckout, "--now", kNow});
  const auto r = RunCli(args);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  const auto out = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(out.is_discarded()) << r.out;
  return out.is_discarded() ? nlohmann::json() : out["args"][4];
}

// The figures of the demo venue as the embedded backend gives them.
nlohmann::json DemoFigures() {
  TempDir dir;
  const std::string file = dir.File("demo.db");
  testing::DemoTemplate().CopyTo(file);
  return CheckoutFigures({file});
}

class SqliteDriverCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string reason = testing::UnavailableReason(OdbcBackend::kSqliteDriver); !reason.empty()) {
      GTEST_SKIP() << reason;
    }
  }
  TempDir dir_;
};

// Where init --connection finds no venue: no file, or a file of 0 bytes (such
// as the one a connection made before).
struct NewDatabase {
  std::string name;
  bool file_there;
};

void PrintTo(const NewDatabase& d, std::ostream* os) { *os << d.name; }

class SqliteDriverInit : public SqliteDriverCli, public ::testing::WithParamInterface<NewDatabase> {};

TEST_P(SqliteDriverInit, CreatesTheDemoVenueThatGivesTheFiguresOfTheEmbeddedBackend) {
  const std::string file = dir_.File("lite.db");
  if (GetParam().file_there) std::ofstream{file};
  const std::string connection = SqliteOdbcConnection(file);
  const auto created = RunCli({"init", "--connection", connection, "--demo"});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out, "created the venue on SQLite with the demo venue\n");
  EXPECT_EQ(testing::FileRows(file, "SELECT count(*) FROM 房间表"), (std::vector<std::vector<std::string>>{{"4"}}));

  const nlohmann::json figures = CheckoutFigures({"--connection", connection});
  EXPECT_EQ(figures["房间费应收"], 495);
  EXPECT_EQ(figures, DemoFigures());
  // And through the file itself.
  EXPECT_EQ(CheckoutFigures({file}), figures);

  // A second time the venue is there: nothing changes.
  const std::string before = testing::FileBytes(file);
  const auto again = RunCli({"init", "--connection", connection, "--demo"});
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_NE(again.err.find("the venue already exists on"), std::string::npos) << again.err;
  EXPECT_TRUE(testing::FileBytes(file) == before);
}

INSTANTIATE_TEST_SUITE_P(Cli, SqliteDriverInit,
                         ::testing::Values(NewDatabase{"NoFile", false}, NewDatabase{"AFileOfZeroBytes", true}),
                         [](const ::testing::TestParamInfo<NewDatabase>& info) { return info.param.name; });

// The file the driver creates as a call connects to a missing file holds no
// venue: the call fails and the file goes again. A file of 0 bytes that was
// there before stays, and init then creates the venue in it.
TEST_F(SqliteDriverCli, ACallOnAMissingFileLeavesNoFileAndInitCreatesTheVenueWhereItWas) {
  const std::string file = dir_.File("lite.db");
  auto r = RunCli({"call", "--connection", SqliteOdbcConnection(file), "RoomReckoning", kCheckout});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("it holds no tables"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(file));

  std::ofstream{file};
  r = RunCli({"call", "--connection", SqliteOdbcConnection(file), "RoomReckoning", kCheckout});
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_TRUE(std::filesystem::exists(file));

  const auto created = RunCli({"init", file, "--demo"});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out, "created " + file + " with the demo venue\n");
  EXPECT_EQ(CheckoutFigures({file}), DemoFigures());
}

}  // namespace
}  // namespace rovenna
