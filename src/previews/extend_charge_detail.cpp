#include "previews/extend_charge_detail.h"

#include <string>

#include "common/get_room_identity.h"
#include "functions/result_entry.h"
#include "platform/moment.h"
#include "previews/charge_segment_select.h"
#include "previews/preview_segment.h"
#include "rovenna/error.h"

namespace rovenna {

int16_t ExtendChargeDetail(DictionaryRef& condition) {
  PreviewChargeRow row;
  row.persons = ReadInput(condition, "人数");
  std::string room = ReadInput(condition, "房间编号");
  row.mode_code = ReadInput(condition, "模式编号");
  PreviewSegmentRequest request;
  request.mode_code = row.mode_code;
  request.start = MomentText(ReadInput(condition, "开始时间"));
  request.end = MomentText(ReadInput(condition, "结束时间"));
  row.occurred = MomentText(ReadInput(condition, "现在时间"));
  std::string batch = ReadInput(condition, "批次号");

  std::string room_name, logic_no, bill, entertain_no;
  GetRoomIdentity(room, room_name, logic_no, batch, bill, entertain_no, 0);
  row.batch = batch;
  row.bill = bill;
  row.room = room;
  row.renewal = "1";

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect({{"是否补时", "'0'"}}) +
                               " FROM 消费计费明细表 WHERE 批次号 = ?",
                           {Value(batch)}},
                 &rows, &captions);

  // The mode in force just after the start: a start on a slot boundary takes
  // the slot that begins there.
  const std::string look_up = DefaultMomentText(AddMinutes(ToMoment(request.start), 1));
  const CollectionRef record = FindPreviewMode(look_up, row.mode_code);
  if (!record) {
    RaiseError(kErrSubscript, ErrorDescription(kErrSubscript) + ": no mode \"" + row.mode_code + "\" in force at \"" +
                                  look_up + "\"");
  }
  request.shift_start = false;
  request.read_discount_flag = false;
  row.segment = PlacePreviewSegment(record, request);
  FetchPreviewChargeRow(row, rows, nullptr);

  AddEntry(condition, "消费计费明细表", Value(MakeResultEntry(rows, captions)));
  AddEntry(condition, "时段价格", Value(row.segment.slot_price));
  AddEntry(condition, "最低消费金额", Value(row.segment.min_amount));
  return 0;
}

}  // namespace rovenna
