#include "functions/paid_list_room_base_info.h"

#include <string>

#include "entries/result_entry.h"
#include "entries/room_base_info_rows.h"
#include "functions/batch_tables.h"

namespace rovenna {
namespace {

int16_t RoomBaseInfo(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const std::string room_code = ReadInput(condition, "房间编号");
  AddEntry(condition, "房间基本信息", Value(SegmentRoomBaseInfo(tables.charge, batch_code, room_code)));
  return 0;
}

}  // namespace

int16_t GetPaidList(DictionaryRef& condition) {
  std::string batch_code = ReadInput(condition, "批次号");
  if (ReadInput(condition, "功能名称") == "包段开房" && ReadInput(condition, "是否预付") == "1") {
    // A package opened on a prepaid earlier visit lists that visit's payments.
    batch_code = ReadInput(condition, "原始批次号");
  }
  const Statement statement{
      "SELECT r.买单号 AS 买单号, r.支付方式编号 AS 支付方式编号, m.支付方式名称 AS 支付方式名称,"
      " m.支付类型编号 AS 支付类型编号, r.支付金额 AS 支付金额, r.换算金额 AS 换算金额, m.现金价值 AS 现金价值,"
      " m.执行汇率 AS 执行汇率"
      " FROM 收银收款明细表 r INNER JOIN 支付方式表 m ON r.支付方式编号 = m.支付方式编号"
      " WHERE r.批次号 = ?",
      {Value(batch_code)}};
  AddEntry(condition, "已支付列表", Value(QueryResultEntry(statement)));
  return 0;
}

int16_t GetRoomBaseInfo(DictionaryRef& condition) { return RoomBaseInfo(condition, kLiveTables); }

int16_t GetHisRoomBaseInfo(DictionaryRef& condition) { return RoomBaseInfo(condition, kHistoryTables); }

}  // namespace rovenna
