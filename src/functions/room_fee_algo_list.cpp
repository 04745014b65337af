/*
 * Builds the room-fee algorithm list for one batch and room from the live or history tables: one
 * AlgorithmList row per code, in a fixed order, added under "房费算法列表".
 */
#include "functions/room_fee_algo_list.h"

#include <string>

#include "functions/algorithm_list_row.h"

namespace rovenna {
namespace {

int16_t RoomFeeAlgoList(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const std::string room_code = ReadInput(condition, "房间编号");

  AlgorithmList list(tables, "房费", "房间费应收", batch_code);
  // Codes "0" and "103" always carry "0"; the other codes take their values from the list's
  // helpers over the batch's segments.
  list.Add("0", "0", "分钟");
  list.Add("1", list.RoomSegmentValue(room_code), "结帐房间");
  list.Add("101", list.FirstOpenedRoomValue(), "开房房间");
  list.Add("108", list.Aggregate("max"), "最大房费");
  list.Add("200", list.Aggregate("sum"), "累加房费");
  list.Add("211", list.Aggregate("avg"), "平均房费");
  list.Add("212", list.Aggregate("min"), "最小房费");
  list.Add("103", "0", "新计时");

  AddEntry(condition, "房费算法列表", Value(list.Entry()));
  return 0;
}

}  // namespace

int16_t GetRoomFeeAlgoList(DictionaryRef& condition) { return RoomFeeAlgoList(condition, kLiveTables); }

int16_t GetHisRoomFeeAlgoList(DictionaryRef& condition) { return RoomFeeAlgoList(condition, kHistoryTables); }

}  // namespace rovenna
