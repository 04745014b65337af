/*
 * Finds the mode record in force for a preview, places the one previewed segment from that record
 * and a PreviewSegmentRequest, and fetches a constant "消费计费明细表" row from the result. The usual
 * sequence is ReadStayInputs, then FindPreviewMode or RequirePreviewMode, then
 * PlacePreviewSegment, then FetchPreviewChargeRow. The finished rows go to AddChargePreview. The
 * slot and mode reads go through the thread's gateway and the call's shared CallReads.
 */
#include "previews/preview_segment.h"

#include <cmath>
#include <memory>
#include <utility>

#include "common/call_reads.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "modes/run_mode_search.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// `moment` plus `minutes` whole minutes (a fraction rounds to the nearest,
// half to even).
Moment PlusMinutes(const Moment& moment, double minutes) {
  // CheckFinite rejects NaN and infinities before rounding, and the 1e9 bound raises an overflow
  // before the cast to int64_t could go out of range.
  const double whole = std::nearbyint(CheckFinite(minutes));
  if (std::fabs(whole) > 1e9) RaiseError(kErrOverflow, ErrorDescription(kErrOverflow) + ": minutes " + NumberText(minutes));
  return AddMinutes(moment, static_cast<int64_t>(whole));
}

// The top-up flag: "1" when the mode tops a stay up and its least use is
// longer than the minutes from `from` to `to` (a start and an end that must
// then read, RequireHostMoment).
std::string TopUpFlag(const RunModeRecord& record, const std::string& from, const std::string& to) {
  // A mode whose `within_slot` is 0 gives "0" without parsing either moment, so empty moments do
  // not fail the call on this path.
  if (record.within_slot == 0) return "0";
  const int64_t minutes = MinutesBetween(RequireHostMoment("开始时间", from), RequireHostMoment("结束时间", to));
  // For example, a least use of 120 minutes over a 90-minute span gives "1", while a 120-minute
  // span gives "0".
  return record.min_use_minutes > static_cast<double>(minutes) ? "1" : "0";
}

}  // namespace

std::optional<RunModeRecord> FindPreviewMode(const std::string& now_time, const std::string& mode_code) {
  const GatewayRef held = ThreadGateway();
  std::optional<RunModeRecord> first;
  SearchRunModes(RunModeSearch::kFeeEngine, *held, now_time, RunModeFilters{"", mode_code, "", ""},
                 [&first](RunModeRecord&& record) {
                   if (!first) first = std::move(record);
                 });
  return first;
}

RunModeRecord RequirePreviewMode(const std::string& now_time, const std::string& mode_code) {
  std::optional<RunModeRecord> record = FindPreviewMode(now_time, mode_code);
  if (!record) {
    RaiseError(kErrSubscript, ErrorDescription(kErrSubscript) + ": no mode \"" + mode_code + "\" in force at \"" +
                                  now_time + "\"");
  }
  return *std::move(record);
}

std::string ModeSlotPriceText(const RunModeRecord& record) { return NumberText(record.slot_price); }
std::string ModeMinAmountText(const RunModeRecord& record) { return NumberText(record.min_amount); }

PreviewSegment PlacePreviewSegment(const RunModeRecord& record, const PreviewSegmentRequest& request) {
  PreviewSegment segment;
  segment.slot_price = ModeSlotPriceText(record);
  segment.min_amount = ModeMinAmountText(record);

  // The time type of the mode's first slot row, whatever its day or time.
  const GatewayRef held = ThreadGateway();
  // The slot rows and the mode row below are read from the same CallReads snapshot of this call.
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  const std::string time_type = FirstSlotRecord(*reads, request.mode_code).time_kind;

  const double base_price_type = record.price_type;
  // Only base-price types 0 to 3 place the segment; any other type leaves start, end and top-up as
  // empty strings.
  const bool timed = base_price_type == 0 || base_price_type == 1 || base_price_type == 2 || base_price_type == 3;
  if (timed) {
    const Moment planned_start = RequireHostMoment("开始时间", request.start);
    // With `shift_start`, the start is moved by the mode's open-ignore minutes; the fixed end
    // below still counts from the unshifted planned start.
    segment.start = FormatMoment(
        request.shift_start ? PlusMinutes(planned_start, record.open_ignore_minutes) : planned_start,
        kSlashMomentPattern);
    // The planned start plus the mode's fixed length.
    const auto fixed_end = [&] { return DefaultMomentText(PlusMinutes(planned_start, record.min_minutes)); };
    bool tops_up = false;
    if (base_price_type == 0) {
      // A stay still open (its end equals its start) ends where it starts.
      segment.end = request.end == request.start ? segment.start : FormatMoment(request.end, kSlashMomentPattern);
      tops_up = true;
    } else if (base_price_type == 3) {
      // For type 3, the end is always the planned start plus `min_minutes`, whatever the time
      // type.
      segment.end = fixed_end();
      tops_up = true;
    } else {
      // Types 1 and 2 use the fixed length only when the first slot row's time type is "1";
      // otherwise they use the record's own end.
      segment.end = time_type == "1" ? fixed_end() : MomentText(record.end);
    }
    segment.top_up = "0";
    if (tops_up) {
      // An explicit `top_up_span` replaces the placed start and end as the counted span; the
      // placed segment itself is unchanged.
      segment.top_up = request.top_up_span
                           ? TopUpFlag(record, request.top_up_span->first, request.top_up_span->second)
                           : TopUpFlag(record, segment.start, segment.end);
    }
  }
  // This is applied after counting, so inputs that fail TopUpFlag still fail even when the written
  // flag is forced to "0".
  if (!request.write_top_up) segment.top_up = "0";

  segment.discount_flag = "0";
  if (request.read_discount_flag) {
    const ModeRow* mode = reads->Mode(request.mode_code);
    // A mode missing from the reads leaves the flag text empty before its leading number is taken.
    const std::string flag = mode != nullptr ? mode->Row()->Item("是否打折").ToText() : std::string();
    segment.discount_flag = NumberText(LeadingNumber(flag));
  }
  return segment;
}

void FetchPreviewChargeRow(const PreviewChargeRow& row, CollectionRef& rows, CollectionRef* captions) {
  const PreviewSegment& segment = row.segment;
  // The column order here is the caption order of the fetched row, so it must follow "消费计费明细表".
  FetchConstantRow({{"批次号", Value(row.batch)},
                    {"买单号", Value(row.bill)},
                    {"房间编号", Value(row.room)},
                    {"计费单号", Value(row.charge_no)},
                    {"发生时间", Value(row.occurred)},
                    {"计费类型", Value("0")},
                    {"模式编号", Value(row.mode_code)},
                    {"开始时间", Value(segment.start)},
                    {"结束时间", Value(segment.end)},
                    {"是否整体计时", Value("0")},
                    {"最低消费", Value(segment.min_amount)},
                    {"房费基价", Value(segment.slot_price)},
                    {"人数", Value(row.persons)},
                    {"让时时间", Value("0")},
                    {"位置类型", Value("0")},
                    {"是否自动续房", Value("0")},
                    {"房间费应收", Value("0")},
                    {"是否打折", Value(segment.discount_flag)},
                    {"是否补时", Value(segment.top_up)},
                    {"是否续房", Value(row.renewal)},
                    {"计费分组", Value("1")}},
                   &rows, captions);
}

void ReadStayInputs(const DictionaryRef& condition, PreviewChargeRow& row, PreviewSegmentRequest& request) {
  // The reads run in this order, so the first bad or missing input decides which error the caller
  // sees.
  row.persons = ReadInput(condition, "人数");
  row.room = ReadInput(condition, "房间编号");
  row.mode_code = ReadInput(condition, "模式编号");
  request.mode_code = row.mode_code;
  request.start = ReadMomentInput(condition, "开始时间");
  request.end = ReadMomentInput(condition, "结束时间");
  row.occurred = ReadMomentInput(condition, "现在时间");
}

void AddChargePreview(const DictionaryRef& condition, CollectionRef rows, CollectionRef captions,
                      const std::string& slot_price, const std::string& min_amount) {
  // The detail table is added before the two scalar texts, matching the order a preview's entries
  // are expected in.
  AddEntry(condition, "消费计费明细表", Value(MakeResultEntry(std::move(rows), std::move(captions))));
  AddEntry(condition, "时段价格", Value(slot_price));
  AddEntry(condition, "最低消费金额", Value(min_amount));
}

}  // namespace rovenna
