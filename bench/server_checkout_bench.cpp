// The demo checkout on a PostgreSQL server through ODBC beside the same
// checkout on a SQLite file, both opened as a terminal opens them (connection
// type 1). Registered only when ROVENNA_BENCH_PG_CONNECTION holds the ODBC
// connection string of a server's maintenance database, in which a database
// of its own is created and dropped again (scripts/pg_cluster.sh starts a
// throw-away server).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/odbc_gateway.h"
#include "platform/server_schema.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/host.h"

namespace {

using rovenna::BusinessLogic;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Value;

constexpr const char* kNow = "2026-12-14 20:00:00";

void OpenOrThrow(rovenna::OdbcGateway& gateway, std::string connection) {
  std::string database, user, password, vardo, vardo_connection, ini_file;
  if (gateway.OpenConnection(connection, database, user, password, vardo, vardo_connection, ini_file) != 0) {
    throw std::runtime_error(gateway.LastError());
  }
}

// A database of the demo venue on the server, dropped at the end.
class ServerDemo {
 public:
  explicit ServerDemo(const std::string& maintenance)
      : maintenance_(maintenance), name_("rovenna_bench_" + std::to_string(::getpid())) {
    OnServer("DROP DATABASE IF EXISTS " + Quoted() + " WITH (FORCE)");
    OnServer("CREATE DATABASE " + Quoted());
    connection_ = rovenna::ComposeConnectionString(maintenance_, name_, "", "", "");
    rovenna::OdbcGateway gateway;
    OpenOrThrow(gateway, connection_);
    std::vector<rovenna::Statement> statements = rovenna::VenueStatements(rovenna::SqlEngine::kPostgreSql, true);
    if (gateway.ExecuteSqlList(statements) != 0) throw std::runtime_error(gateway.LastError());
  }
  ~ServerDemo() {
    try {
      OnServer("DROP DATABASE IF EXISTS " + Quoted() + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
  }
  const std::string& connection() const { return connection_; }

 private:
  std::string Quoted() const { return rovenna::PostgreSqlDialect().QuoteIdentifier(name_); }
  void OnServer(const std::string& sql) const {
    rovenna::OdbcGateway gateway;
    OpenOrThrow(gateway, maintenance_);
    gateway.ExecuteSql({sql, {}});
  }

  std::string maintenance_;
  std::string name_;
  std::string connection_;
};

// A file of the demo venue, removed at the end.
class FileDemo {
 public:
  FileDemo()
      : path_((std::filesystem::temp_directory_path() /
               ("rovenna-server-checkout-bench-" + std::to_string(::getpid()) + ".db"))
                  .string()) {
    std::filesystem::remove(path_);
    rovenna::SqliteGateway creator;
    if (creator.OpenFile(path_, true) != 0 ||
        creator.ExecuteScript("BEGIN;" + std::string(rovenna::kSchemaSql) + rovenna::kDemoSql + ";COMMIT;") != 0) {
      throw std::runtime_error("cannot create the demo database: " + creator.LastError());
    }
  }
  ~FileDemo() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void Checkout(benchmark::State& state, const DictionaryRef& link) {
  rovenna::SetFixedClock(kNow);
  rovenna::SetLanguage("en");
  BusinessLogic logic;
  logic.SetLocalConnect(link);
  DictionaryRef condition = Dictionary::New(
      {{"现在时间", Value(kNow)}, {"预置时间", Value(kNow)}, {"是否会员消费", Value("0")}});
  double collect = 0;
  try {
    for (auto _ : state) {
      DictionaryRef out = Dictionary::New();
      logic.RoomReckoning("P20261214001", "M20261214001", "B01", condition, out);
      collect = out->Item("实收总额").ToDouble();
      benchmark::DoNotOptimize(out);
    }
  } catch (const rovenna::CallError& e) {
    state.SkipWithError(e.description().c_str());
  }
  if (collect != 1004) state.SkipWithError("the checkout did not come to 1004");
  rovenna::ResetClock();
}

void BM_CheckoutOnSqliteFile(benchmark::State& state) {
  FileDemo demo;
  Checkout(state, Dictionary::New({{"连接类型", Value("1")},
                                   {"LingServerName", Value("")},
                                   {"LinkDataName", Value(demo.path())}}));
}

void BM_CheckoutOnPostgreSql(benchmark::State& state) {
  try {
    ServerDemo demo(std::getenv("ROVENNA_BENCH_PG_CONNECTION"));
    Checkout(state, Dictionary::New({{"连接类型", Value("1")},
                                     {"LingServerName", Value(demo.connection())},
                                     {"LinkDataName", Value("")}}));
  } catch (const rovenna::CallError& e) {
    state.SkipWithError(e.description().c_str());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

const bool kRegistered = [] {
  const char* connection = std::getenv("ROVENNA_BENCH_PG_CONNECTION");
  if (connection == nullptr || *connection == '\0') return false;
  benchmark::RegisterBenchmark("BM_CheckoutOnSqliteFile", BM_CheckoutOnSqliteFile)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_CheckoutOnPostgreSql", BM_CheckoutOnPostgreSql)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
