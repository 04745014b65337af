/*
 * Previews the charge of extending a stay. It reads the stay's inputs and resolves the room's
 * bill, then lists the batch's stored segments marked "是否补时" '0'. It then places one new segment,
 * marked '1', under the mode in force just after the start, and fetches its row.
 */
#include "previews/extend_charge_detail.h"

#include <string>

#include "common/get_room_identity.h"
#include "entries/result_entry.h"
#include "platform/moment.h"
#include "previews/charge_segment_select.h"
#include "previews/preview_segment.h"

namespace rovenna {

int16_t ExtendChargeDetail(DictionaryRef& condition) {
  PreviewChargeRow row;
  PreviewSegmentRequest request;
  ReadStayInputs(condition, row, request);
  std::string batch = ReadInput(condition, "批次号");

  std::string room_name, logic_no, bill, entertain_no;
  // The batch is copied into the row only after this call, so the row holds whatever the call
  // leaves in `batch`.
  GetRoomIdentity(row.room, room_name, logic_no, batch, bill, entertain_no, 0);
  row.batch = batch;
  row.bill = bill;
  row.renewal = "1";

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect({{"是否补时", "?"}}) +
                               " FROM 消费计费明细表 WHERE 批次号 = ?",
                           {Value("0"), Value(batch)}},
                 &rows, &captions);

  // The mode in force just after the start: a start on a slot boundary takes
  // the slot that begins there.
  const std::string look_up = DefaultMomentText(AddMinutes(RequireHostMoment("开始时间", request.start), 1));
  const RunModeRecord record = RequirePreviewMode(look_up, row.mode_code);
  request.shift_start = false;
  request.read_discount_flag = false;
  row.segment = PlacePreviewSegment(record, request);
  FetchPreviewChargeRow(row, rows, nullptr);

  AddChargePreview(condition, rows, captions, row.segment.slot_price, row.segment.min_amount);
  return 0;
}

}  // namespace rovenna
