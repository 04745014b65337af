// The result message of a function list, written for dictionaries far larger
// than any screen's (WriteResultXml alone, into an empty InXml):
//
//   BM_ResultMessageCaptions/<captions>: one entry with that many captions.
//   BM_ResultMessageTable/<columns>: one entry with that many captions and
//     one row of as many values.
//   BM_ResultMessageKeys/<keys>: that many keys, each holding a text.
//   BM_CheckoutScreenMessage: the message of the demo's "结账界面" alone (the
//     list is run once; its dictionary is written each iteration), beside
//     BM_CheckoutScreenToFloor, which runs the whole call.
//
// The writer's cost is linear in the message; the goals: 32,000 captions and
// 8,000 keys each under 50 ms. "bytes" is the size of the message.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "floor_replay.h"
#include "entries/result_entry.h"
#include "functions/write_result_xml.h"
#include "rovenna/business_logic.h"
#include "rovenna/value.h"

namespace {

using rovenna::Collection;
using rovenna::CollectionRef;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Value;

void WriteEach(benchmark::State& state, DictionaryRef& condition) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string in_xml;
    rovenna::WriteResultXml(condition, in_xml);
    bytes = in_xml.size();
    benchmark::DoNotOptimize(in_xml);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// One entry of `columns` captions and `rows` rows of as many values.
DictionaryRef OneEntry(int64_t columns, int rows) {
  CollectionRef captions = Collection::New();
  CollectionRef row = Collection::New();
  for (int64_t i = 0; i < columns; ++i) {
    captions->Add(Value("列" + std::to_string(i)));
    row->Add(Value(std::to_string(i * 7)));
  }
  CollectionRef row_list = Collection::New();
  for (int i = 0; i < rows; ++i) row_list->Add(Value(row));
  DictionaryRef condition = Dictionary::New({{"功能名称", Value("结账界面")}});
  condition->Add("时段价格表", Value(rovenna::MakeResultEntry(row_list, captions)));
  return condition;
}

void BM_ResultMessageCaptions(benchmark::State& state) {
  DictionaryRef condition = OneEntry(state.range(0), 0);
  WriteEach(state, condition);
}
BENCHMARK(BM_ResultMessageCaptions)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_ResultMessageTable(benchmark::State& state) {
  DictionaryRef condition = OneEntry(state.range(0), 1);
  WriteEach(state, condition);
}
BENCHMARK(BM_ResultMessageTable)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_ResultMessageKeys(benchmark::State& state) {
  DictionaryRef condition = Dictionary::New();
  for (int64_t i = 0; i < state.range(0); ++i) condition->Add("键" + std::to_string(i), Value("值" + std::to_string(i)));
  WriteEach(state, condition);
}
BENCHMARK(BM_ResultMessageKeys)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_CheckoutScreenMessage(benchmark::State& state) {
  namespace bench = rovenna::bench;
  const bench::Surroundings surroundings(bench::kDemoNow);
  rovenna::BusinessLogic logic;
  logic.SetLocalConnect(bench::LocalConnect(1, bench::DemoDatabasePath()));
  DictionaryRef condition = Dictionary::New({{"功能名称", Value("结账界面")},
                                             {"批次号", Value(bench::kBatch)},
                                             {"房间编号", Value(bench::kRoom)},
                                             {"买单号", Value(bench::kBill)},
                                             {"现在时间", Value(bench::kDemoNow)}});
  std::string in_xml;
  int16_t reckoning_type = 0;
  if (logic.ChamberLain(bench::kBatch, bench::kRoom, in_xml, condition, reckoning_type) != 0) {
    throw std::runtime_error("ChamberLain failed");
  }
  WriteEach(state, condition);
}
BENCHMARK(BM_CheckoutScreenMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
