#include "functions/position_room_tables.h"

#include <string>

#include "functions/batch_tables.h"

namespace rovenna {
namespace {

int16_t PositionDetailTable(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const Statement statement{std::string("SELECT 房间编号, 计费单号, 进房时间, 出房时间, 操作类型, 是否首次开房, 进场人数"
                                        " FROM ") +
                                tables.position + " WHERE 批次号 = ? ORDER BY 发生时间",
                            {Value(batch_code)}};
  AddEntry(condition, "消费位置明细表", Value(QueryResultEntry(statement)));
  return 0;
}

int16_t BatchRoomTable(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const Statement statement{std::string("SELECT c.房间编号 AS 房间编号, r.房间名称 AS 房间名称,"
                                        " r.房间类型编号 AS 房间类型编号, r.房间状态编号 AS 房间状态编号,"
                                        " t.房间类型名称 AS 房间类型名称 FROM ") +
                                tables.charge +
                                " c INNER JOIN 房间表 r ON c.房间编号 = r.房间编号"
                                " INNER JOIN 房间类型表 t ON r.房间类型编号 = t.房间类型编号"
                                " WHERE c.批次号 = ?",
                            {Value(batch_code)}};
  AddEntry(condition, "房间表", Value(QueryResultEntry(statement)));
  return 0;
}

}  // namespace

int16_t GetPositionDetailTable(DictionaryRef& condition) { return PositionDetailTable(condition, kLiveTables); }

int16_t GetHisPositionDetailTable(DictionaryRef& condition) {
  return PositionDetailTable(condition, kHistoryTables);
}

int16_t GetBatchRoomTable(DictionaryRef& condition) { return BatchRoomTable(condition, kLiveTables); }

int16_t GetHisBatchRoomTable(DictionaryRef& condition) { return BatchRoomTable(condition, kHistoryTables); }

}  // namespace rovenna
