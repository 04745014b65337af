#include "functions/paid_list_room_base_info.h"

#include <string>

#include "functions/batch_tables.h"

namespace rovenna {
namespace {

// The batch's distinct segments in the rooms that `room_test` ("=" or "<>")
// selects against the given room, marked `settled` under "结帐房间".
Statement RoomSegments(const BatchTables& tables, const char* settled, const char* room_test,
                       const std::string& batch_code, const std::string& room_code) {
  return Statement{std::string("SELECT DISTINCT 批次号, 买单号, 房间编号, ? AS 结帐房间, 开始时间, 计费单号 FROM ") +
                       tables.charge + " WHERE 批次号 = ? AND 房间编号 " + room_test + " ? ORDER BY 开始时间",
                   {Value(settled), Value(batch_code), Value(room_code)}};
}

int16_t RoomBaseInfo(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const std::string room_code = ReadInput(condition, "房间编号");
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(RoomSegments(tables, "0", "<>", batch_code, room_code), &rows, nullptr);
  QueryEntryRows(RoomSegments(tables, "1", "=", batch_code, room_code), &rows, &captions);
  AddEntry(condition, "房间基本信息", Value(MakeResultEntry(rows, captions)));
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
