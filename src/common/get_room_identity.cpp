#include "common/get_room_identity.h"

#include <string>
#include <vector>

#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "platform/row_queries.h"
#include "rovenna/host.h"

namespace rovenna {

int16_t GetRoomIdentity(std::string& room_code, std::string& room_name, std::string& room_logic_no,
                        std::string& batch_code, std::string& current_buy_code, std::string& entertain_no,
                        int16_t use_history) {
  // Only the criteria that were given take part: an empty name must not
  // match every room whose name is empty too.
  std::string where;
  std::vector<Value> params;
  auto add_criterion = [&](const char* column, const std::string& value) {
    if (value.empty()) return;
    if (!where.empty()) where += " OR ";
    where += std::string(column) + " = ?";
    params.emplace_back(value);
  };
  add_criterion("房间编号", room_code);
  add_criterion("房间名称", room_name);
  add_criterion("房间逻辑号", room_logic_no);
  if (where.empty()) return 0;

  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  const CollectionRef rooms = QueryRowList(
      gateway,
      Statement{"SELECT 房间编号, 房间名称, 房间逻辑号, 房间状态编号, 当前买单号 FROM 房间表 WHERE " + where, params});
  if (rooms->Count() == 0) return 0;
  if (rooms->Count() > 1) {
    ShowMessage("【房间表】中“房间编号”“房间名称”“房间逻辑号”三项中有重复的记录了", "注意");
    return -1;
  }

  const Value& room = rooms->Item(1);
  room_name = room.Item("房间名称").ToText();
  room_code = room.Item("房间编号").ToText();
  room_logic_no = room.Item("房间逻辑号").ToText();
  current_buy_code = room.Item("当前买单号").ToText();
  if (current_buy_code.empty()) return 0;

  // The newest of the room's movements into the bill: by "发生时间" as read,
  // the last recorded of equal moments.
  const std::string sql = std::string("SELECT 买单号, 批次号, 娱乐号, 发生时间 FROM ") +
                          (use_history != 0 ? "消费位置明细历史表" : "消费位置明细表") +
                          " WHERE 操作类型 IN (?, ?, ?, ?, ?) AND 房间编号 = ? AND 买单号 = ? ORDER BY 序号";
  const CollectionRef movements =
      QueryRowList(gateway, Statement{sql,
                                      {Value("开房"), Value("转入"), Value("并入"), Value("续单"), Value("入房"),
                                       Value(room_code), Value(current_buy_code)}});
  if (movements->Count() > 0) {
    // A moment that does not read is named with the bill's visit.
    const CollectionRef ordered =
        InMomentOrder(movements, "发生时间", movements->Item(1).Item("批次号").ToText());
    const Value& newest = ordered->Item(ordered->Count());
    batch_code = newest.Item("批次号").ToText();
    entertain_no = newest.Item("娱乐号").ToText();
  }
  return 0;
}

}  // namespace rovenna
