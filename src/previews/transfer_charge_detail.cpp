/*
 * Builds the "消费计费明细表" preview for a party moving rooms at "现在时间". The bill's stored segments are
 * read, ordered by start and walked until CutSegmentAt reports the segment that is cut. Each
 * walked segment is rewritten at the cut. After the cut one, a new constant row for the target
 * room is fetched and the walk stops. The new segment's mode record supplies the two scalar texts
 * passed to AddChargePreview.
 */
#include "previews/transfer_charge_detail.h"

#include <string>

#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "previews/charge_segment_select.h"
#include "previews/cut_charge_detail.h"
#include "previews/preview_segment.h"

namespace rovenna {

namespace {

// The mode a segment that runs across the cut shows: "00" when the first slot
// row of its mode prices it as a flat package ("基价类型" 1).
std::string ModeAtCut(const std::string& mode) {
  const GatewayRef held = ThreadGateway();
  // The price type of the mode's first slot row decides: a leading number of 1 means a flat
  // package, shown as mode "00".
  const std::string price_type = FirstSlotRecord(*ReadsOfCall(*held), mode).price_type;
  return LeadingNumber(price_type) == 1 ? "00" : mode;
}

}  // namespace

MoveInputs ReadMoveInputs(const DictionaryRef& condition) {
  MoveInputs inputs;
  inputs.persons = ReadInput(condition, "人数");
  inputs.target_room = ReadInput(condition, "目标房间编号");
  inputs.mode = ReadInput(condition, "模式编号");
  // Both moments are read only so that a malformed value fails the call; their texts are
  // discarded.
  ReadMomentInput(condition, "最后开始时间");
  ReadMomentInput(condition, "最后结束时间");
  inputs.now = ReadMomentInput(condition, "现在时间");
  inputs.batch = ReadInput(condition, "批次号");
  inputs.bill = ReadInput(condition, "买单号");
  return inputs;
}

int16_t TransferChargeDetail(DictionaryRef& condition) {
  const MoveInputs inputs = ReadMoveInputs(condition);
  const std::string& target_room = inputs.target_room;
  const std::string& mode = inputs.mode;
  const std::string& now = inputs.now;
  const std::string& batch = inputs.batch;
  const std::string& bill = inputs.bill;

  // The new segment's mode at the cut, which must be given; none in force
  // leaves both texts empty.
  RequireHostMoment("现在时间", now);
  const std::optional<RunModeRecord> record = FindPreviewMode(now, mode);
  PreviewChargeRow new_segment;
  new_segment.batch = batch;
  new_segment.bill = bill;
  new_segment.room = target_room;
  new_segment.occurred = now;
  new_segment.mode_code = mode;
  new_segment.persons = inputs.persons;
  // The new segment starts at the cut; its end is set only when a cut segment is found.
  new_segment.segment.start = now;
  new_segment.segment.top_up = "0";
  new_segment.segment.discount_flag = "0";
  if (record) {
    new_segment.segment.slot_price = ModeSlotPriceText(*record);
    // Without a record in force, both texts stay empty, in the new row and in the added entries.
    new_segment.segment.min_amount = ModeMinAmountText(*record);
  }

  CollectionRef stored = Collection::New();
  CollectionRef captions = Collection::New();
  // The placeholder binds "是否补时" to "0" for every stored segment.
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect({{"是否补时", "?"}}) +
                               " FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ? ORDER BY 序号",
                           {Value("0"), Value(batch), Value(bill)}},
                 &stored, &captions);
  // InStartOrder reorders the rows fetched in stored order, so the walk and the `i == count` test
  // follow start times.
  stored = InStartOrder(stored, batch);

  CollectionRef rows = Collection::New();
  const int16_t count = WalkCount(stored, "charge segments of the bill");
  for (int16_t i = 1; i <= count; ++i) {
    const Value& row = stored->Item(i);
    const std::string stored_start = row.Item("开始时间").ToText();
    const std::string stored_end = row.Item("结束时间").ToText();
    const std::string start = StoredMomentText("开始时间", stored_start, batch);
    std::string end = StoredMomentText("结束时间", stored_end, batch);
    // The last segment, still running, runs up to the cut.
    if (start == end && i == count && now >= end) end = now;
    std::string row_mode = row.Item("模式编号").ToText();
    // Moments are compared as "yyyy-mm-dd hh:mm:ss" texts, so text order matches time order and
    // both bounds are inclusive.
    if (start <= now && end >= now) row_mode = ModeAtCut(row_mode);

    const SegmentAtCut at_cut = CutSegmentAt(stored_start, stored_end, now, batch);
    rows->Add(Value(RecordFromRow(row, {{"模式编号", Value(row_mode)},
                                        {"开始时间", Value(at_cut.start)},
                                        {"结束时间", Value(at_cut.end)}})));
    if (at_cut.cut) {
      // The new target-room segment ends where the cut segment was stored to end.
      new_segment.segment.end = MomentText(stored_end);
      FetchPreviewChargeRow(new_segment, rows, nullptr);
      // Segments after the cut one are left out of the preview.
      break;
    }
  }
  AddChargePreview(condition, rows, captions, new_segment.segment.slot_price, new_segment.segment.min_amount);
  return 0;
}

}  // namespace rovenna
