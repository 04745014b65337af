// The checkout against its floor (floor_replay.h): the demo checkout
// (RoomReckoning through BusinessLogic, bound as hosts bind it) beside exactly
// the statements it sends, replayed on one held connection, each prepared
// once, all in one transaction.
//
//   BM_CheckoutToFloor/<connection type>/<segments>/<drink items>/<scoped>
//     segments 0 and items 0 stand for the demo bill as it is (two segments,
//     five items, settled at 20:00); otherwise the bill gets that many
//     ten-minute segments from 16:30 on and that many items and is settled as
//     its last segment ends. scoped 1 runs the checkout in a CallScope of its
//     own around the one the method opens.
//   BM_CheckoutSmallHoursToFloor/<segments>: the same from 02:30 on, where
//     the demo's modes have no slot row until 10:00, so the slot walk goes
//     minute by minute.
//   The long-stay and long-list runs add "us_per_segment" (or "us_per_item"),
//   "floor_us_per_segment" and "statements_per_segment" (or per item).
//   BM_CheckoutThreads/<scoped>: checkouts per second of 1, 2, 4 and 8
//     threads, each with its own BusinessLogic bound to the one file.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "floor_replay.h"
#include "platform/call_scope.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"
#include "rovenna/business_logic.h"
#include "rovenna/host.h"

namespace {

using rovenna::BusinessLogic;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Value;
namespace bench = rovenna::bench;

// One checkout of the bill; its figures.
DictionaryRef Checkout(BusinessLogic& logic, const std::string& now, bool scoped) {
  std::optional<rovenna::CallScope> scope;
  if (scoped) scope.emplace();
  DictionaryRef condition =
      Dictionary::New({{"现在时间", Value(now)}, {"预置时间", Value(now)}, {"是否会员消费", Value("0")}});
  DictionaryRef out = Dictionary::New();
  if (logic.RoomReckoning(bench::kBatch, bench::kBill, bench::kRoom, condition, out) != 0) {
    throw std::runtime_error("checkout failed");
  }
  return out;
}

void CheckoutToFloor(benchmark::State& state, int connection_type, const bench::BillShape& shape, bool scoped) {
  const std::string& path = bench::DemoDatabasePath(shape);
  const std::string now = bench::SettledAt(shape);
  bench::Surroundings surroundings(now);

  auto host_gateway = std::make_shared<rovenna::SqliteGateway>();
  if (connection_type == 2) host_gateway->OpenFile(path, false);
  BusinessLogic logic;
  logic.SetLocalConnect(bench::LocalConnect(connection_type, path, host_gateway));

  double collect = 0;
  const std::string title = "checkout, connection type " + std::to_string(connection_type) + ", " +
                            std::to_string(shape.segments) + " segments from " + shape.opened + ", " +
                            std::to_string(shape.items) + " items";
  const bench::FloorFigures figures = bench::RunBesideFloor(state, path, title, "checkout_us", [&] {
    DictionaryRef out = Checkout(logic, now, scoped);
    collect = out->Item("实收总额").ToDouble();
    return Value(out);
  });
  if (shape.segments > 0) {
    state.counters["us_per_segment"] = figures.call_us / shape.segments;
    state.counters["floor_us_per_segment"] = figures.floor_us / shape.segments;
    state.counters["statements_per_segment"] = static_cast<double>(figures.tally.statements) / shape.segments;
  }
  if (shape.items > 0) {
    state.counters["us_per_item"] = figures.call_us / shape.items;
    state.counters["floor_us_per_item"] = figures.floor_us / shape.items;
    state.counters["statements_per_item"] = static_cast<double>(figures.tally.statements) / shape.items;
  }
  state.SetLabel("collect " + rovenna::NumberText(collect));
  if (shape.IsDemo() && collect != 1004) state.SkipWithError("the demo checkout did not come to 1004");
}

void BM_CheckoutToFloor(benchmark::State& state) {
  CheckoutToFloor(state, static_cast<int>(state.range(0)),
                  bench::BillShape{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))},
                  state.range(3) != 0);
}
// The demo bill, bound both ways.
BENCHMARK(BM_CheckoutToFloor)
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 0, 1})
    ->Args({2, 0, 0, 0})
    ->Args({2, 0, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Longer stays (the demo's five items) and longer drink lists (one segment).
BENCHMARK(BM_CheckoutToFloor)
    ->Args({1, 1, 0, 1})
    ->Args({1, 10, 0, 1})
    ->Args({1, 100, 0, 1})
    ->Args({1, 1000, 0, 1})
    ->Args({1, 1, 100, 1})
    ->Args({1, 1, 10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_CheckoutSmallHoursToFloor(benchmark::State& state) {
  CheckoutToFloor(state, 1, bench::BillShape{static_cast<int>(state.range(0)), 0, bench::kOpenedInSmallHours}, true);
}
BENCHMARK(BM_CheckoutSmallHoursToFloor)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

void BM_CheckoutThreads(benchmark::State& state) {
  const std::string& path = bench::DemoDatabasePath();
  if (state.thread_index() == 0) {
    rovenna::SetFixedClock(bench::kDemoNow);
    rovenna::SetLanguage("en");
  }
  BusinessLogic logic;
  logic.SetLocalConnect(bench::LocalConnect(1, path));
  const bool scoped = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(Checkout(logic, bench::kDemoNow, scoped));
  state.counters["checkouts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckoutThreads)->Arg(0)->Arg(1)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

}  // namespace
