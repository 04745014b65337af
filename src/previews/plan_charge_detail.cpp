/*
 * Builds one charge preview row per segment of the host's plan and adds them with the last
 * segment's slot price and minimum amount. Room, batch and bill carry over from one segment to the
 * next: a segment naming a room overrides them, and a segment without a charge number sets batch
 * and bill to "000000". Each segment's mode must be in force at its start before its segment is
 * placed.
 */
#include "previews/plan_charge_detail.h"

#include <optional>
#include <string>
#include <utility>

#include "common/get_parameter.h"
#include "entries/result_entry.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "previews/plan_mode_list.h"
#include "previews/preview_segment.h"

namespace rovenna {

int16_t PlanChargeDetail(DictionaryRef& condition) {
  const std::string persons = ReadInput(condition, "人数");
  std::string room = ReadInput(condition, "房间编号");
  const std::string stay_start = ReadMomentInput(condition, "开始时间");
  const std::string stay_end = ReadMomentInput(condition, "结束时间");
  const std::string now = ReadMomentInput(condition, "现在时间");
  // The start is shifted only while the venue does not ignore the first
  // minutes itself.
  const bool shift_start = LeadingNumber(GetParameter("开房忽略时间", 0)) == 0;

  const CollectionRef plan = PlannedSegments(condition);
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  std::string batch, bill, slot_price, min_amount;
  const int16_t count = PlannedCount(plan);
  for (int16_t i = 1; i <= count; ++i) {
    const Value& segment = plan->Item(i);
    std::string charge_no;
    // Fields are taken only from a segment that names a room; charge_no starts empty for each
    // segment.
    if (FindPlannedField(segment, "房间编号")) {
      auto take = [&](const char* key, std::string& value) {
        if (const std::optional<Value> found = FindPlannedField(segment, key)) value = found->ToText();
      };
      take("房间编号", room);
      take("计费单号", charge_no);
      take("批次号", batch);
      take("买单号", bill);
    }
    // Batch and bill stay "000000" for later segments unless one names them; for example a first
    // segment with room R2 and charge C1, then a second without a room, gives R2 and "000000" for
    // the second.
    if (charge_no.empty()) charge_no = batch = bill = kNotIssued;
    PreviewChargeRow row;
    row.room = room;
    row.charge_no = charge_no;
    row.batch = batch;
    row.bill = bill;
    row.occurred = now;
    row.persons = persons;
    row.mode_code = PlannedField(segment, "模式编号");
    PreviewSegmentRequest request;
    request.mode_code = row.mode_code;
    request.start = PlannedMoment(segment, "开始时间");
    request.end = PlannedMoment(segment, "结束时间");
    request.shift_start = shift_start;
    // Every segment gets the whole stay's span for the top-up test.
    request.top_up_span = std::make_pair(stay_start, stay_end);

    // The segment's mode is looked up at its start, which must be given.
    RequireHostMoment("开始时间", request.start);
    const RunModeRecord record = RequirePreviewMode(request.start, row.mode_code);
    row.segment = PlacePreviewSegment(record, request);
    slot_price = row.segment.slot_price;
    min_amount = row.segment.min_amount;
    // Captions are reset for each row, so the entry keeps those of the last row fetched.
    captions = Collection::New();
    FetchPreviewChargeRow(row, rows, &captions);
  }
  // With an empty plan the entry has no rows or captions, and the price and minimum are empty
  // texts.
  AddChargePreview(condition, rows, captions, slot_price, min_amount);
  return 0;
}

}  // namespace rovenna
