/*
 * Previews a batch as if its stay were cut at a moment. CutSegmentAt clips one stored segment to
 * the cut. CutChargeDetail walks the batch's segments in start order, applies the clip to each and
 * stops after the segment that is cut. CutRoomBaseInfo keeps, for the room being settled, only the
 * segments that started before the cut.
 */
#include "previews/cut_charge_detail.h"

#include <optional>

#include "common/tagged_segment.h"
#include "entries/result_entry.h"
#include "entries/room_base_info_rows.h"
#include "platform/moment.h"
#include "previews/charge_segment_select.h"

namespace rovenna {

SegmentAtCut CutSegmentAt(const std::string& stored_start, const std::string& stored_end, const std::string& now,
                          const std::string& batch_code) {
  const std::string start = StoredMomentText("开始时间", stored_start, batch_code);
  const std::string end = StoredMomentText("结束时间", stored_end, batch_code);
  SegmentAtCut at_cut;
  // The moment texts are compared as strings. For example, with a cut at 10:00, a segment from
  // 09:00 to 11:00 becomes 09:00 to 10:00 and is the one cut. A segment from 10:30 to 11:00
  // becomes 10:00 to 10:00 and is not cut.
  at_cut.start = start > now ? now : stored_start;
  at_cut.end = end >= now ? now : stored_end;
  at_cut.cut = start < now && end >= now;
  return at_cut;
}

int16_t CutChargeDetail(DictionaryRef& condition) {
  const std::string now = ReadMomentInput(condition, "现在时间");
  const std::string batch = ReadInput(condition, "批次号");
  ReadInput(condition, "买单号");

  // Walked in time order, so that the same batch always cuts the same way.
  CollectionRef stored = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect() + " FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号",
                           {Value(batch)}},
                 &stored, &captions);
  // The rows are reordered by start read as a moment; the query's ORDER BY 序号 supplies the order
  // for equal starts.
  stored = InStartOrder(stored, batch);

  CollectionRef rows = Collection::New();
  const int16_t count = WalkCount(stored, "charge segments of the visit");
  for (int16_t i = 1; i <= count; ++i) {
    const Value& row = stored->Item(i);
    const SegmentAtCut at_cut =
        CutSegmentAt(row.Item("开始时间").ToText(), row.Item("结束时间").ToText(), now, batch);
    rows->Add(Value(RecordFromRow(row, {{"开始时间", Value(at_cut.start)}, {"结束时间", Value(at_cut.end)}})));
    if (at_cut.cut) break;
  }
  AddEntry(condition, "消费计费明细表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t CutRoomBaseInfo(DictionaryRef& condition) {
  const std::string batch = ReadInput(condition, "批次号");
  const std::string room = ReadInput(condition, "房间编号");
  const std::optional<Moment> now = ReadHostMoment("现在时间", ReadInput(condition, "现在时间"));

  // The room being settled lists only the segments that started before the
  // cut: none without a cut, none without a start.
  const CollectionRef entry = SegmentRoomBaseInfo(
      "消费计费明细表", batch, room,
      [&now](const std::optional<Moment>& start) { return now && start && *start < *now; });
  AddEntry(condition, "房间基本信息", Value(entry));
  return 0;
}

}  // namespace rovenna
