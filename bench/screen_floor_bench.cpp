// The demo's other screens against their floor (floor_replay.h), each bound
// with connection type 1 to a file of the demo venue:
//
//   BM_SmallBillNewToFloor: the small bill of visit P20261214001 to 20:00.
//   BM_OpenPreviewToFloor: the function list "开房预览" (opening the free
//     room B02 under the evening mode from 20:00 to 22:00).
//   BM_CheckoutScreenToFloor: the function list "结账界面" of room B01.
//
// Each reports "call_us", "floor_us", their "ratio" and the statements the
// call sends ("statements", "distinct", "repeated").
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "floor_replay.h"
#include "rovenna/business_logic.h"

namespace {

using rovenna::BusinessLogic;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Value;
namespace bench = rovenna::bench;

// A BusinessLogic bound to the demo file, with the clock at the demo's 20:00.
struct DemoScreen {
  DemoScreen() : path(bench::DemoDatabasePath()), surroundings(bench::kDemoNow) {
    logic.SetLocalConnect(bench::LocalConnect(1, path));
  }
  const std::string& path;
  bench::Surroundings surroundings;
  BusinessLogic logic;
};

void BM_SmallBillNewToFloor(benchmark::State& state) {
  DemoScreen screen;
  bench::RunBesideFloor(state, screen.path, "SmallBillNew", "call_us", [&] {
    DictionaryRef in = Dictionary::New({{"批次号", Value(bench::kBatch)}, {"结束时间", Value(bench::kDemoNow)}});
    DictionaryRef out = Dictionary::New();
    if (screen.logic.SmallBillNew(in, out) != 0) throw std::runtime_error("SmallBillNew failed");
    return Value(out);
  });
}
BENCHMARK(BM_SmallBillNewToFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Runs the function list of `condition` and answers with its message.
Value RunFunctionList(BusinessLogic& logic, const std::string& batch, const std::string& room,
                      DictionaryRef condition) {
  std::string in_xml;
  int16_t reckoning_type = 0;
  if (logic.ChamberLain(batch, room, in_xml, condition, reckoning_type) != 0) {
    throw std::runtime_error("ChamberLain failed");
  }
  return Value(in_xml);
}

void BM_OpenPreviewToFloor(benchmark::State& state) {
  DemoScreen screen;
  bench::RunBesideFloor(state, screen.path, "开房预览", "call_us", [&] {
    return RunFunctionList(screen.logic, "", "",
                           Dictionary::New({{"功能名称", Value("开房预览")},
                                            {"人数", Value("6")},
                                            {"房间编号", Value("B02")},
                                            {"模式编号", Value("0202")},
                                            {"开始时间", Value("2026-12-14 20:00:00")},
                                            {"结束时间", Value("2026-12-14 22:00:00")},
                                            {"现在时间", Value(bench::kDemoNow)},
                                            {"员工编号", Value("9001")},
                                            {"配送编号", Value("PS01")}}));
  });
}
BENCHMARK(BM_OpenPreviewToFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CheckoutScreenToFloor(benchmark::State& state) {
  DemoScreen screen;
  bench::RunBesideFloor(state, screen.path, "结账界面", "call_us", [&] {
    return RunFunctionList(screen.logic, bench::kBatch, bench::kRoom,
                           Dictionary::New({{"功能名称", Value("结账界面")},
                                            {"批次号", Value(bench::kBatch)},
                                            {"房间编号", Value(bench::kRoom)},
                                            {"买单号", Value(bench::kBill)},
                                            {"现在时间", Value(bench::kDemoNow)}}));
  });
}
BENCHMARK(BM_CheckoutScreenToFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
