/*
 * Builds the rows of a "房间基本信息" entry from a batch's stored charge segments in two ways.
 * SegmentRoomBaseInfo lets the database group the segments and mark each as of the room or not,
 * then lists the other rooms' rows before the room's own. BatchRoomMovements reads every segment
 * in stored order and groups them in memory by four key columns, keeping the earliest start and
 * end. Both pass their rows through InStartOrder with the batch code, so start ordering works the
 * same way in both, and each builds its captions in the same order as its row columns.
 */
#include "entries/room_base_info_rows.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "platform/never_destroyed.h"
#include "platform/row_queries.h"

namespace rovenna {
namespace {

// These serve as column names, record keys and the names ReadStoredMoment reports, so a moment
// that fails to read is named by its column.
constexpr char kStart[] = "开始时间";
constexpr char kEnd[] = "结束时间";

// The captions of the distinct segments' rows, each a column of its rows.
const std::shared_ptr<const std::vector<std::string>>& SegmentRowNames() {
  // Built once and never destroyed, so every DataRow shares one caption list. Its order must match
  // the value vector built below: values 0 to 2, then the part marker, then stored columns 3 and
  // 4.
  static const auto& names = NeverDestroyed<const std::shared_ptr<const std::vector<std::string>>>(
      std::make_shared<const std::vector<std::string>>(
          std::vector<std::string>{"批次号", "买单号", "房间编号", "结帐房间", "开始时间", "计费单号"}));
  return names;
}

}  // namespace

CollectionRef SegmentRoomBaseInfo(const char* charge_table, const std::string& batch_code,
                                  const std::string& room_code, const SettledStartFilter& settled) {
  // The distinct segments in one read, each standing where the first of its
  // segments was stored, then by start as read; whether a segment is of the
  // room is the database's equality ('1' of the room, '0' of another, none
  // without a room).
  const CollectionRef segments = InStartOrder(
      QueryRowList(*ThreadGateway(),
                   Statement{std::string("SELECT 批次号, 买单号, 房间编号, 开始时间, 计费单号, "
                                         "CASE WHEN 房间编号 = ? THEN '1' WHEN 房间编号 <> ? THEN '0' END AS 本房 "
                                         "FROM ") +
                                 charge_table +
                                 " WHERE 批次号 = ? GROUP BY 批次号, 买单号, 房间编号, 开始时间, 计费单号 "
                                 "ORDER BY MIN(序号)",
                             {Value(room_code), Value(room_code), Value(batch_code)}}),
      batch_code);
  CollectionRef rows = Collection::New();
  // The "0" pass runs before the "1" pass, so every other-room row comes before the room's rows,
  // and each part keeps the InStartOrder order. A row whose 本房 text is neither "0" nor "1" is
  // skipped in both passes.
  for (const char* settled_room : {"0", "1"}) {
    const bool settling = settled_room[0] == '1';
    for (int i = 1; i <= segments->Count(); ++i) {
      const std::vector<Value>& values = segments->Item(i).AsDataRow()->values();
      // A row too short to hold 本房 at index 5 is skipped, so it is never indexed out of range.
      if (values.size() < 6 || values[5].ToText() != settled_room) continue;
      // The filter applies only in the room's own pass and only when `settled` is set. For
      // example, a filter that keeps starts from 20:00 drops the room's 19:00 segment but keeps
      // another room's 19:00 segment.
      if (settling && settled && !settled(ReadStoredMoment(kStart, values[3].ToText(), batch_code))) continue;
      rows->Add(Value(std::make_shared<DataRow>(
          SegmentRowNames(),
          std::vector<Value>{values[0], values[1], values[2], Value(settled_room), values[3], values[4]})));
    }
  }
  CollectionRef captions = Collection::New();
  // The captions come from the same shared list, so they always line up with the row values.
  for (const std::string& name : *SegmentRowNames()) captions->Add(Value(name));
  return MakeResultEntry(rows, captions);
}

RoomMovements BatchRoomMovements(const std::string& batch_code, bool with_end) {
  // The rows are ordered by 序号, so the first segment seen for a key is its first stored one, and
  // ties keep that one.
  const CollectionRef segments =
      QueryRowList(*ThreadGateway(), Statement{"SELECT 批次号, 买单号, 房间编号, 计费单号, 开始时间, 结束时间 "
                                               "FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号",
                                               {Value(batch_code)}});
  struct Movement {
    std::array<Value, 4> keys;  // 批次号, 买单号, 房间编号, 计费单号
    Value start;
    std::optional<Moment> start_at;
    Value end;
    std::optional<Moment> end_at;
  };
  std::vector<Movement> movements;
  // Maps the four key texts to an index in `movements`, which keeps first-seen order; InStartOrder
  // later breaks ties by that order.
  std::map<std::array<std::string, 4>, size_t> found;
  for (int i = 1; i <= segments->Count(); ++i) {
    const std::vector<Value>& values = RowValues(segments->Item(i), 6);
    const std::array<std::string, 4> key{values[0].ToText(), values[1].ToText(), values[2].ToText(),
                                         values[3].ToText()};
    // Both moments are read for every row, not only the kept ones, so an unreadable start or end
    // anywhere in the batch fails the call.
    const std::optional<Moment> start_at = ReadStoredMoment(kStart, values[4].ToText(), batch_code);
    const std::optional<Moment> end_at = ReadStoredMoment(kEnd, values[5].ToText(), batch_code);
    const auto [at, added] = found.try_emplace(key, movements.size());
    if (added) {
      movements.push_back({{values[0], values[1], values[2], values[3]}, values[4], start_at, values[5], end_at});
      continue;
    }
    // The earliest of the movement's segments; the first stored of equal
    // moments stays.
    Movement& movement = movements[at->second];
    // With std::optional, an empty moment compares below any moment, and strict < keeps the
    // earlier-stored row on ties. For example, starts 10:00, then empty, then 09:00 leave the
    // empty one, because 09:00 < empty is false.
    if (start_at < movement.start_at) {
      movement.start = values[4];
      movement.start_at = start_at;
    }
    // The end also keeps the earliest value, not the latest, under the same empty-first and
    // first-stored rules.
    if (end_at < movement.end_at) {
      movement.end = values[5];
      movement.end_at = end_at;
    }
  }

  RoomMovements out{Collection::New(), Collection::New()};
  std::vector<std::string> names{"批次号", "买单号", "房间编号", "结帐房间", kStart};
  // The captions and the record keys are built from the same `with_end` choice, so the optional
  // 结束时间 column appears in both or in neither.
  if (with_end) names.emplace_back(kEnd);
  names.emplace_back("计费单号");
  for (const std::string& name : names) out.captions->Add(Value(name));
  CollectionRef records = Collection::New();
  for (const Movement& movement : movements) {
    CollectionRef record = Collection::New();
    record->Add(movement.keys[0], "批次号");
    record->Add(movement.keys[1], "买单号");
    record->Add(movement.keys[2], "房间编号");
    // Every movement record is marked "0" here. No record is flagged as the settled room.
    record->Add(Value("0"), "结帐房间");
    record->Add(movement.start, kStart);
    if (with_end) record->Add(movement.end, kEnd);
    record->Add(movement.keys[3], "计费单号");
    records->Add(Value(record));
  }
  // The records are ordered by their earliest start.
  out.rows = InStartOrder(records, batch_code);
  return out;
}

}  // namespace rovenna
