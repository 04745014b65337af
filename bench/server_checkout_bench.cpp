// The demo checkout on a PostgreSQL server through ODBC beside the same
// checkout on a SQLite file, both opened as a terminal opens them (connection
// type 1). Registered only when ROVENNA_BENCH_PG_CONNECTION is set (see
// server_demo.h). The server's run also reports what one checkout on a kept
// connection costs: "round_trips" on the wire (liveness check and
// transaction control included) and "statements" through the gateway.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "floor_replay.h"
#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "server_demo.h"

namespace {

using rovenna::BusinessLogic;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Value;
namespace bench = rovenna::bench;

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
  bench::Surroundings surroundings(bench::kDemoNow);
  BusinessLogic logic;
  logic.SetLocalConnect(link);
  double collect = 0;
  try {
    for (auto _ : state) {
      collect = bench::ServerCheckout(logic);
      benchmark::DoNotOptimize(collect);
    }
  } catch (const rovenna::CallError& e) {
    state.SkipWithError(e.description().c_str());
  }
  if (collect != 1004) state.SkipWithError("the checkout did not come to 1004");
}

void BM_CheckoutOnSqliteFile(benchmark::State& state) {
  FileDemo demo;
  Checkout(state, Dictionary::New({{"连接类型", Value("1")},
                                   {"LingServerName", Value("")},
                                   {"LinkDataName", Value(demo.path())}}));
}

void BM_CheckoutOnPostgreSql(benchmark::State& state) {
  bench::RunOnServer(state, [&] {
    bench::ServerDemo demo(bench::ServerConnectionSetting());
    bench::ServerCheckoutCount count;
    {
      bench::Surroundings surroundings(bench::kDemoNow);
      count = bench::CountServerCheckout(demo.connection());
    }
    Checkout(state, bench::ServerLink(demo.connection()));
    bench::ReportServerCount(state, count);
  });
}

const bool kRegistered = [] {
  if (bench::ServerConnectionSetting() == nullptr) return false;
  benchmark::RegisterBenchmark("BM_CheckoutOnSqliteFile", BM_CheckoutOnSqliteFile)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_CheckoutOnPostgreSql", BM_CheckoutOnPostgreSql)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
