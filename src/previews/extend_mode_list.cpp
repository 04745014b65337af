/*
 * Builds two entries of the stay-extension preview: a mode list drawn from the batch's stored
 * segments plus the new mode, and a room base-info list of the batch's movements followed by one
 * extension row. Both read their inputs from the condition, query through the thread gateway, add
 * one entry with AddEntry and return 0. When no listed mode is a default one, the mode list is
 * topped up with the default modes of the named modes' room types.
 */
#include "previews/extend_mode_list.h"

#include <string>

#include "common/get_room_identity.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "entries/room_base_info_rows.h"
#include "platform/row_queries.h"
#include "previews/append_default_modes.h"

namespace rovenna {

int16_t ExtendModeList(DictionaryRef& condition) {
  // The value of "原模式编号" is discarded; it is read but takes no part in the list.
  ReadInput(condition, "原模式编号");
  const std::string new_mode = ReadInput(condition, "模式编号");
  const std::string batch = ReadInput(condition, "批次号");

  // The mode of the batch's latest segment by start as read: the last stored
  // of equal starts.
  const CollectionRef segments = InStartOrder(
      QueryRowList(*ThreadGateway(),
                   Statement{"SELECT 模式编号, 开始时间 FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号", {Value(batch)}}),
      batch);
  // Collections are indexed from 1, so Item(Count()) is the last segment in start order; a batch
  // without segments leaves the mode text empty.
  const std::string latest_mode =
      segments->Count() == 0 ? std::string() : segments->Item(segments->Count()).Item("模式编号").ToText();

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  // This query fills rows only; the second query appends the latest and new modes' rows and
  // supplies the captions, so the batch's other modes come first.
  QueryEntryRows(Statement{"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 IN "
                           "(SELECT DISTINCT 模式编号 FROM 消费计费明细表 WHERE 批次号 = ? AND 模式编号 <> ?)",
                           {Value(batch), Value(new_mode)}},
                 &rows, nullptr);
  QueryEntryRows(Statement{"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 IN (?, ?)",
                           {Value(latest_mode), Value(new_mode)}},
                 &rows, &captions);
  // The room types are taken from both the latest mode and the new mode.
  if (!HoldsDefaultMode(rows)) AppendDefaultModesOfTypes({latest_mode, new_mode}, rows);
  AddEntry(condition, "模式列表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t ExtendRoomBaseInfo(DictionaryRef& condition) {
  const std::string now = ReadMomentInput(condition, "现在时间");
  std::string room = ReadInput(condition, "房间编号");
  std::string batch = ReadInput(condition, "批次号");
  std::string bill = ReadInput(condition, "买单号");
  std::string room_name, logic_no, entertain_no;
  // GetRoomIdentity takes room, batch and bill by reference, so the values used below are those it
  // leaves, not necessarily the inputs.
  GetRoomIdentity(room, room_name, logic_no, batch, bill, entertain_no, 0);

  // The movements by their earliest start as read.
  const RoomMovements movements = BatchRoomMovements(batch, false);
  CollectionRef rows = movements.rows;
  // The extension row is appended after the movement rows, so it is always last; it is settled
  // ("1"), starts at now and carries charge number "000000".
  QueryEntryRows(Statement{"SELECT ? AS 批次号, ? AS 买单号, ? AS 房间编号, ? AS 结帐房间, ? AS 开始时间, "
                           "? AS 计费单号",
                           {Value(batch), Value(bill), Value(room), Value("1"), Value(now), Value("000000")}},
                 &rows, nullptr);
  AddEntry(condition, "房间基本信息", Value(MakeResultEntry(rows, movements.captions)));
  return 0;
}

}  // namespace rovenna
