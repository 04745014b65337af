#include "functions/room_fee_algo_list.h"

#include <string>

#include "functions/algorithm_list_row.h"

namespace rovenna {
namespace {

constexpr const char* kFee = "房费";
constexpr const char* kFeeColumn = "房间费应收";

int16_t RoomFeeAlgoList(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const std::string room_code = ReadInput(condition, "房间编号");

  CollectionRef rows = Collection::New();
  auto add = [&](const char* key, const std::string& fee, const char* label) {
    rows->Add(Value(AlgorithmListRow(key, kFee, fee, label)));
  };
  auto aggregate = [&](const char* function) {
    return QueryText(BatchAggregate(tables, function, kFeeColumn, kFee, batch_code));
  };
  add("0", "0", "分钟");
  add("1", QueryText(RoomSegmentValue(tables, kFeeColumn, kFee, batch_code, room_code)), "结帐房间");
  add("101", QueryText(FirstOpenedRoomValue(tables, kFeeColumn, kFee, batch_code)), "开房房间");
  add("108", aggregate("max"), "最大房费");
  add("200", aggregate("sum"), "累加房费");
  add("211", aggregate("avg"), "平均房费");
  add("212", aggregate("min"), "最小房费");
  add("103", "0", "新计时");

  AddEntry(condition, "房费算法列表", Value(AlgorithmListEntry(rows, kFee)));
  return 0;
}

}  // namespace

int16_t GetRoomFeeAlgoList(DictionaryRef& condition) { return RoomFeeAlgoList(condition, kLiveTables); }

int16_t GetHisRoomFeeAlgoList(DictionaryRef& condition) { return RoomFeeAlgoList(condition, kHistoryTables); }

}  // namespace rovenna
