// The time of one checkout of the demo venue's open bill, and the number of
// statements it sends to the database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/host.h"

namespace {

using rovenna::BusinessLogic;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Value;

// A file copy of the demo database, removed at the end.
class DemoDatabase {
 public:
  // The process id in the name keeps concurrent runs apart. A leftover file is removed first so
  // both scripts run on an empty database; a failure throws with the gateway's last error.
  DemoDatabase()
      : path_((std::filesystem::temp_directory_path() /
               ("rovenna-room-reckoning-bench-" + std::to_string(::getpid()) + ".db"))
                  .string()),
        gateway_(std::make_shared<rovenna::SqliteGateway>()) {
    std::filesystem::remove(path_);
    if (gateway_->OpenFile(path_, true) != 0 || gateway_->ExecuteScript(rovenna::kSchemaSql) != 0 ||
        gateway_->ExecuteScript(rovenna::kDemoSql) != 0) {
      throw std::runtime_error("cannot create the demo database: " + gateway_->LastError());
    }
  }
  // Drops this object's reference to the gateway before the file is removed.
  ~DemoDatabase() {
    gateway_.reset();
    std::filesystem::remove(path_);
  }
  std::shared_ptr<rovenna::SqliteGateway> gateway() const { return gateway_; }

 private:
  std::string path_;
  std::shared_ptr<rovenna::SqliteGateway> gateway_;
};

// db is declared first so it outlives logic, which holds its gateway through connection type 2.
// The clock is fixed before the call. The statement count is read after setup, and kAvgIterations
// divides the difference by the number of iterations.
void BM_RoomReckoning(benchmark::State& state) {
  DemoDatabase db;
  rovenna::SetFixedClock("2026-12-14 20:00:00");
  rovenna::SetLanguage("en");  // the demo's slot rows are named by English weekdays
  BusinessLogic logic;
  logic.SetLocalConnect(Dictionary::New(
      {{"连接类型", Value(2)}, {"数据库对象", Value(rovenna::GatewayRef(db.gateway()))}}));
  DictionaryRef condition = Dictionary::New({{"现在时间", Value("2026-12-14 20:00:00")},
                                             {"预置时间", Value("2026-12-14 20:00:00")},
                                             {"是否会员消费", Value("0")}});
  const int64_t statements_before = db.gateway()->StatementCount();
  // Keeps the last iteration's total.
  double collect = 0;
  for (auto _ : state) {
    DictionaryRef out = Dictionary::New();
    logic.RoomReckoning("P20261214001", "M20261214001", "B01", condition, out);
    collect = out->Item("实收总额").ToDouble();
    benchmark::DoNotOptimize(out);
  }
  state.counters["statements_per_checkout"] = benchmark::Counter(
      static_cast<double>(db.gateway()->StatementCount() - statements_before), benchmark::Counter::kAvgIterations);
  // Checked after the loop, so a wrong total still leaves the timing of every iteration in place.
  // ResetClock runs in either case.
  if (collect != 1004) state.SkipWithError("the checkout did not come to 1004");
  rovenna::ResetClock();
}
BENCHMARK(BM_RoomReckoning)->Unit(benchmark::kMicrosecond);

}  // namespace
