// The segment fee engine on an in-memory copy of the demo venue: a six-hour
// stay in a large room, three hours of afternoon and three of evening.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/thread_state.h"
#include "fees/reckon_segment_fee.h"
#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/host.h"

namespace {

void BM_ReckonSegmentFeeSixHoursTwoModes(benchmark::State& state) {
  auto gateway = std::make_shared<rovenna::SqliteGateway>();
  if (gateway->OpenMemory() != 0 || gateway->ExecuteScript(rovenna::kSchemaSql) != 0 ||
      gateway->ExecuteScript(rovenna::kDemoSql) != 0) {
    state.SkipWithError("cannot load the demo database");
    return;
  }
  rovenna::SetLanguage("en");
  rovenna::CurrentThread().gateway = gateway;
  const int64_t statements_before = gateway->StatementCount();
  for (auto _ : state) {
    rovenna::CollectionRef result = rovenna::Collection::New();
    rovenna::ReckonSegmentFee("0201", "2026-12-14 15:00:00", "2026-12-14 21:00:00", result);
    if (result->Count() != 2) {
      state.SkipWithError("expected two fee records");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.counters["statements"] = benchmark::Counter(
      static_cast<double>(gateway->StatementCount() - statements_before), benchmark::Counter::kAvgIterations);
  rovenna::CurrentThread().gateway.reset();
}
BENCHMARK(BM_ReckonSegmentFeeSixHoursTwoModes);

}  // namespace
