#include "functions/paid_list_room_base_info.h"

#include <memory>
#include <string>
#include <vector>

#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "functions/batch_tables.h"
#include "platform/row_queries.h"

namespace rovenna {
namespace {

// The captions of the room list, each a column of its rows.
const std::shared_ptr<const std::vector<std::string>>& RoomListNames() {
  static const auto names = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"批次号", "买单号", "房间编号", "结帐房间", "开始时间", "计费单号"});
  return names;
}

int16_t RoomBaseInfo(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const std::string room_code = ReadInput(condition, "房间编号");
  // The batch's distinct segments by start, in one read: first those of the
  // other rooms, marked '0' under "结帐房间", then those of the given room,
  // marked '1', as the database's equality tells them. A segment without a
  // room is neither.
  const CollectionRef segments = QueryRowList(
      *ThreadGateway(),
      Statement{std::string("SELECT DISTINCT 批次号, 买单号, 房间编号, 开始时间, 计费单号, "
                            "CASE WHEN 房间编号 = ? THEN '1' WHEN 房间编号 <> ? THEN '0' END AS 本房 FROM ") +
                    tables.charge + " WHERE 批次号 = ? ORDER BY 开始时间",
                {Value(room_code), Value(room_code), Value(batch_code)}});
  CollectionRef rows = Collection::New();
  for (const char* settled : {"0", "1"}) {
    for (int i = 1; i <= segments->Count(); ++i) {
      const std::vector<Value>& values = segments->Item(i).AsDataRow()->values();
      if (values.size() < 6 || values[5].ToText() != settled) continue;
      rows->Add(Value(std::make_shared<DataRow>(
          RoomListNames(), std::vector<Value>{values[0], values[1], values[2], Value(settled), values[3], values[4]})));
    }
  }
  CollectionRef captions = Collection::New();
  for (const std::string& name : *RoomListNames()) captions->Add(Value(name));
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
