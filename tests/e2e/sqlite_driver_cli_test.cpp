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
// names: {"DB"} or {"--connection", CONNECTION}, in the environment `env`.
nlohmann::json CheckoutFigures(std::vector<std::string> where, const std::vector<std::string>& env = {}) {
  std::vector<std::string> args = {"call"};
  args.insert(args.end(), where.begin(), where.end());
  args.insert(args.end(), {"RoomReckoning", kCheckout, "--now", kNow});
  const auto r = RunCli(args, env);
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
    // An ODBC configuration of the test's own, with the data source "lite".
    std::ofstream(dir_.File("odbc.ini")) << "[lite]\nDriver=" << ROVENNA_SQLITE_ODBC_DRIVER << "\nDatabase=" << file_
                                         << "\n";
  }

  // What reaches file_: a connection string, or the data source "lite" in
  // the environment env_.
  std::string Connection(bool through_data_source) const {
    return through_data_source ? "lite" : SqliteOdbcConnection(file_);
  }

  TempDir dir_;
  const std::string file_ = dir_.File("lite.db");
  const std::vector<std::string> env_ = {"ODBCSYSINI=" + dir_.path(), "ODBCINI=" + dir_.File("odbc.ini")};
};

// Where init --connection finds no venue: no file, or a file of 0 bytes (such
// as the one a connection made before), reached through a connection string
// or a data source.
struct NewDatabase {
  std::string name;
  bool file_there;
  bool through_data_source;
};

void PrintTo(const NewDatabase& d, std::ostream* os) { *os << d.name; }

class SqliteDriverInit : public SqliteDriverCli, public ::testing::WithParamInterface<NewDatabase> {};

TEST_P(SqliteDriverInit, CreatesTheDemoVenueThatGivesTheFiguresOfTheEmbeddedBackend) {
  if (GetParam().file_there) std::ofstream{file_};
  const std::string connection = Connection(GetParam().through_data_source);
  const auto created = RunCli({"init", "--connection", connection, "--demo"}, env_);
  ASSERT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out, "created the venue on SQLite with the demo venue\n");
  EXPECT_EQ(testing::FileRows(file_, "SELECT count(*) FROM 房间表"), (std::vector<std::vector<std::string>>{{"4"}}));

  const nlohmann::json figures = CheckoutFigures({"--connection", connection}, env_);
  EXPECT_EQ(figures["房间费应收"], 495);
  EXPECT_EQ(figures, DemoFigures());
  // And through the file itself.
  EXPECT_EQ(CheckoutFigures({file_}), figures);

  // A second time the venue is there: nothing changes.
  const std::string before = testing::FileBytes(file_);
  const auto again = RunCli({"init", "--connection", connection, "--demo"}, env_);
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_NE(again.err.find("the venue already exists on"), std::string::npos) << again.err;
  EXPECT_TRUE(testing::FileBytes(file_) == before);
}

INSTANTIATE_TEST_SUITE_P(Cli, SqliteDriverInit,
                         ::testing::Values(NewDatabase{"NoFile", false, false},
                                           NewDatabase{"AFileOfZeroBytes", true, false},
                                           NewDatabase{"NoFileThroughADataSource", false, true}),
                         [](const ::testing::TestParamInfo<NewDatabase>& info) { return info.param.name; });

// The file the driver creates as a call connects to a missing file holds no
// venue: the call fails and the file goes again, reached through a
// connection string, a data source or a symbolic link (which stays). A file
// of 0 bytes that was there before stays, and init then creates the venue
// in it.
TEST_F(SqliteDriverCli, ACallOnAMissingFileLeavesNoFileAndInitCreatesTheVenueWhereItWas) {
  const std::string link = dir_.File("link.db");
  std::filesystem::create_symlink("lite.db", link);
  for (const std::string& connection : {Connection(false), Connection(true), SqliteOdbcConnection(link)}) {
    const auto r = RunCli({"call", "--connection", connection, "RoomReckoning", kCheckout}, env_);
    EXPECT_EQ(r.exit_code, 1) << connection;
    EXPECT_NE(r.out.find("it holds no tables"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(file_)) << connection;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));

  std::ofstream{file_};
  const auto r = RunCli({"call", "--connection", Connection(false), "RoomReckoning", kCheckout});
  EXPECT_EQ(r.exit_code, 1);
  ASSERT_TRUE(std::filesystem::exists(file_));

  const auto created = RunCli({"init", file_, "--demo"});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out, "created " + file_ + " with the demo venue\n");
  EXPECT_EQ(CheckoutFigures({file_}), DemoFigures());
}

}  // namespace
}  // namespace rovenna
