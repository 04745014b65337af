/*
 * Builds the other three entries of a move preview: the mode list, the position movements and the
 * rooms, plus the rooms' base information. Each function reads its inputs from `condition`, runs
 * its statements against the batch or bill, and adds one result entry. Inputs that are read but
 * not used still make a malformed value fail the call. Where two queries feed one list, only the
 * second collects captions.
 */
#include "previews/transfer_mode_list.h"

#include <string>

#include "entries/result_entry.h"
#include "entries/room_base_info_rows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "previews/append_default_modes.h"
#include "previews/charge_segment_select.h"

namespace rovenna {

int16_t TransferModeList(DictionaryRef& condition) {
  const std::string old_mode = ReadInput(condition, "原模式编号");
  const std::string target_mode = ReadInput(condition, "目标模式编号");
  const std::string batch = ReadInput(condition, "批次号");

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  // The first query lists the batch's other modes, excluding the two named ones so they are not
  // repeated; it collects no captions.
  QueryEntryRows(Statement{"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 IN "
                           "(SELECT DISTINCT 模式编号 FROM 消费计费明细表 "
                           "WHERE 批次号 = ? AND 模式编号 NOT IN (?, ?))",
                           {Value(batch), Value(old_mode), Value(target_mode)}},
                 &rows, nullptr);
  // This query appends the two named modes and provides the captions for the whole list.
  QueryEntryRows(Statement{"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 IN (?, ?)",
                           {Value(old_mode), Value(target_mode)}},
                 &rows, &captions);
  // The fallback looks at both named modes' room types and runs only when no listed row is already
  // a default mode.
  if (!HoldsDefaultMode(rows)) AppendDefaultModesOfTypes({old_mode, target_mode}, rows);
  AddEntry(condition, "模式列表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t TransferPositionDetail(DictionaryRef& condition) {
  // These two reads only validate their inputs; the values are not kept.
  ReadMomentInput(condition, "最后开始时间");
  ReadMomentInput(condition, "最后结束时间");
  const std::string now = ReadMomentInput(condition, "现在时间");
  const std::string head_count = NumberText(LeadingNumber(ReadInput(condition, "人数")));
  const std::string batch = ReadInput(condition, "批次号");
  const std::string bill = ReadInput(condition, "买单号");
  const std::string target_room = ReadInput(condition, "目标房间编号");

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  // Every stored movement shows "现在时间" as its out time, since the preview closes each one at the
  // move.
  QueryEntryRows(Statement{"SELECT 计费单号, 进房时间, ? AS 出房时间, 操作类型, 是否首次开房, 进场人数, 房间编号 "
                           "FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ?",
                           {Value(now), Value(batch), Value(bill)}},
                 &rows, &captions);
  // The appended move-in row has no charge number issued yet and an empty out time; its head count
  // is the leading number of "人数".
  rows->Add(Value(MakeRecord({{"计费单号", Value("000000")},
                              {"进房时间", Value(now)},
                              {"出房时间", Value("")},
                              {"操作类型", Value("转入")},
                              {"是否首次开房", Value("0")},
                              {"进场人数", Value(head_count)},
                              {"房间编号", Value(target_room)}})));
  AddEntry(condition, "消费位置明细表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t TransferRoomTable(DictionaryRef& condition) {
  // The source room is read only so that the input is checked; it plays no part in the queries.
  ReadInput(condition, "原房间编号");
  const std::string target_room = ReadInput(condition, "目标房间编号");
  const std::string batch = ReadInput(condition, "批次号");

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  // The join yields one row per charge segment, so a room is listed as often as the batch charged
  // in it; no captions are collected here.
  QueryEntryRows(Statement{"SELECT b.房间编号, b.房间名称, b.房间类型编号, b.房间状态编号, c.房间类型名称 "
                           "FROM 消费计费明细表 a JOIN 房间表 b ON a.房间编号 = b.房间编号 "
                           "JOIN 房间类型表 c ON b.房间类型编号 = c.房间类型编号 WHERE a.批次号 = ?",
                           {Value(batch)}},
                 &rows, nullptr);
  // The target room is shown with status "3" bound in place of its stored status.
  QueryEntryRows(Statement{"SELECT b.房间编号, b.房间名称, b.房间类型编号, ? AS 房间状态编号, c.房间类型名称 "
                           "FROM 房间表 b JOIN 房间类型表 c ON b.房间类型编号 = c.房间类型编号 "
                           "WHERE b.房间编号 = ?",
                           {Value("3"), Value(target_room)}},
                 &rows, &captions);
  AddEntry(condition, "房间表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t TransferRoomBaseInfo(DictionaryRef& condition) {
  std::string now = ReadMomentInput(condition, "现在时间");
  const std::string target_room = ReadInput(condition, "目标房间编号");
  const std::string batch = ReadInput(condition, "批次号");
  const std::string bill = ReadInput(condition, "买单号");
  // The second read of "现在时间" replaces the first.
  now = ReadMomentInput(condition, "现在时间");

  // The movements by their earliest start as read, each with its earliest
  // start and end.
  const RoomMovements movements = BatchRoomMovements(batch, true);

  CollectionRef rows = Collection::New();
  const int16_t count = WalkCount(movements.rows, "room movements of the visit");
  for (int16_t i = 1; i <= count; ++i) {
    const Value& movement = movements.rows->Item(i);
    // Only the last movement is marked as settled; the target-room row that follows a movement
    // copies the same flag.
    const std::string settled = i == count ? "1" : "0";
    rows->Add(Value(RecordFromRow(movement, {{"结帐房间", Value(settled)}})));
    const std::string start = StoredMomentText("开始时间", movement.Item("开始时间").ToText(), batch);
    const std::string end = StoredMomentText("结束时间", movement.Item("结束时间").ToText(), batch);
    // The start test is strict and the end test inclusive: a movement from 09:00 to 12:00 is
    // crossed by a cut at 10:00 or 12:00, but not by one at 09:00.
    if (start < now && end >= now) {
      // The target-room row runs from the cut to the crossed movement's end and is fetched without
      // captions.
      QueryEntryRows(Statement{"SELECT ? AS 批次号, ? AS 买单号, ? AS 房间编号, ? AS 结帐房间, ? AS 开始时间, "
                               "? AS 结束时间, ? AS 计费单号",
                               {Value(batch), Value(bill), Value(target_room), Value(settled), Value(now),
                                Value(end), Value("000000")}},
                     &rows, nullptr);
    }
  }
  // The captions come from BatchRoomMovements, so the appended rows must use the same column
  // names.
  AddEntry(condition, "房间基本信息", Value(MakeResultEntry(rows, movements.captions)));
  return 0;
}

}  // namespace rovenna
