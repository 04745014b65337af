#include "previews/open_charge_detail.h"

#include <string>

#include "functions/result_entry.h"
#include "platform/moment.h"
#include "previews/preview_segment.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

int16_t ChargeDetailPreview(DictionaryRef& condition, bool continuing) {
  PreviewChargeRow row;
  row.persons = ReadInput(condition, "人数");
  row.room = ReadInput(condition, "房间编号");
  row.mode_code = ReadInput(condition, "模式编号");
  PreviewSegmentRequest request;
  request.mode_code = row.mode_code;
  request.start = MomentText(ReadInput(condition, "开始时间"));
  request.end = MomentText(ReadInput(condition, "结束时间"));
  row.occurred = MomentText(ReadInput(condition, "现在时间"));

  const CollectionRef record = FindPreviewMode(row.occurred, row.mode_code);
  if (!record) {
    RaiseError(kErrSubscript, ErrorDescription(kErrSubscript) + ": no mode \"" + row.mode_code + "\" in force at \"" +
                                  row.occurred + "\"");
  }
  request.read_discount_flag = !continuing;
  request.write_top_up = !continuing;
  row.segment = PlacePreviewSegment(record, request);

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  FetchPreviewChargeRow(row, rows, &captions);

  AddEntry(condition, "消费计费明细表", Value(MakeResultEntry(rows, captions)));
  AddEntry(condition, "时段价格", Value(row.segment.slot_price));
  AddEntry(condition, "最低消费金额", Value(row.segment.min_amount));
  return 0;
}

}  // namespace

int16_t OpenChargeDetail(DictionaryRef& condition) { return ChargeDetailPreview(condition, false); }

int16_t ContinueChargeDetail(DictionaryRef& condition) { return ChargeDetailPreview(condition, true); }

}  // namespace rovenna
