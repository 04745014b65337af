/*
 * Builds the charge preview of a bill moving from one room to another at a given moment, from
 * three queries over "消费计费明细表". The first takes the bill's segments in other rooms unchanged. The
 * second takes its old-room segments with mode "00", ended at the change. The third reads the
 * old-room segments again, to be copied into the target room. The rows, together with the chosen
 * mode's slot price and minimum at the change, then go to AddChargePreview.
 */
#include "previews/change_room_charge_detail.h"

#include <string>

#include "entries/result_entry.h"
#include "platform/moment.h"
#include "previews/charge_segment_select.h"
#include "previews/preview_segment.h"
#include "previews/transfer_charge_detail.h"

namespace rovenna {

int16_t ChangeRoomChargeDetail(DictionaryRef& condition) {
  const MoveInputs inputs = ReadMoveInputs(condition);
  const std::string old_room = ReadInput(condition, "原房间编号");
  // The segments are cut, and the chosen mode looked up, at the change.
  RequireHostMoment("现在时间", inputs.now);

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect() +
                               " FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 <> ?",
                           {Value(inputs.batch), Value(inputs.bill), Value(old_room)}},
                 &rows, nullptr);
  // Only this query fills the captions. The bound values follow the placeholders of the select
  // first, mode and then end, before those of the WHERE clause.
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect({{"模式编号", "?"}, {"结束时间", "?"}}) +
                               " FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ?",
                           {Value("00"), Value(inputs.now), Value(inputs.batch), Value(inputs.bill), Value(old_room)}},
                 &rows, &captions);

  CollectionRef old_segments = Collection::New();
  // These are read again rather than taken from rows, because those rows already carry the change
  // as their end; only the mode is replaced here, so each stored end is kept.
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect({{"模式编号", "?"}}) +
                               " FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ?",
                           {Value("00"), Value(inputs.batch), Value(inputs.bill), Value(old_room)}},
                 &old_segments, nullptr);
  const int16_t count = WalkCount(old_segments, "charge segments of the old room");
  for (int16_t i = 1; i <= count; ++i) {
    const Value& row = old_segments->Item(i);
    // A copy never ends before it starts: one whose segment ended before the
    // change (or is still running) ends at the change.
    const std::string stored_end = row.Item("结束时间").ToText();
    // For example, with the change at 10:00, a stored end of 11:30 is kept and a stored end of
    // 09:45 becomes 10:00.
    const std::string end =
        StoredMomentText("结束时间", stored_end, inputs.batch) >= inputs.now ? stored_end : inputs.now;
    rows->Add(Value(RecordFromRow(row, {{"房间编号", Value(inputs.target_room)},
                                        {"计费单号", Value("000000")},
                                        {"发生时间", Value(inputs.now)},
                                        {"模式编号", Value(inputs.mode)},
                                        {"开始时间", Value(inputs.now)},
                                        {"结束时间", Value(end)}})));
  }

  // The chosen mode at the change; none in force leaves both texts empty.
  const std::optional<RunModeRecord> record = FindPreviewMode(inputs.now, inputs.mode);
  const std::string slot_price = record ? ModeSlotPriceText(*record) : std::string();
  const std::string min_amount = record ? ModeMinAmountText(*record) : std::string();
  AddChargePreview(condition, rows, captions, slot_price, min_amount);
  return 0;
}

}  // namespace rovenna
