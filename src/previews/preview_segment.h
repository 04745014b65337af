// How a charge preview places and flags the one segment it previews, and how
// a preview row made of inputs and constants is fetched. Every charge preview
// (opening, continuing, re-planning, extending a stay; the transfer and
// change-room previews for their mode look-up) goes through these rules and
// states only where it departs from them:
//
//   mode look-up        the moment and mode passed to FindPreviewMode
//   start shift         PreviewSegmentRequest::shift_start
//   top-up minutes      PreviewSegmentRequest::top_up_span
//   discount flag       PreviewSegmentRequest::read_discount_flag
//   written top-up      PreviewSegmentRequest::write_top_up
//   identifiers, room,
//   extension flag      the fields of PreviewChargeRow
//   row list, captions  the lists handed to FetchPreviewChargeRow
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/run_mode_record.h"
#include "rovenna/value.h"

namespace rovenna {

// "000000": a batch, bill or charge number not issued yet.
inline constexpr const char* kNotIssued = "000000";

// The first mode record in force for `mode_code` at `now_time` (the search of
// FindRunModes with no room, calculation class or room type, typed; its
// status is not read), or none when none is.
std::optional<RunModeRecord> FindPreviewMode(const std::string& now_time, const std::string& mode_code);

// The same, failing the call (subscript out of range, naming the mode and
// the moment) when no mode is in force.
RunModeRecord RequirePreviewMode(const std::string& now_time, const std::string& mode_code);

// The two scalar texts a charge preview shows of its mode record: "时段价格"
// and "最低消费金额" written as numbers.
std::string ModeSlotPriceText(const RunModeRecord& record);
std::string ModeMinAmountText(const RunModeRecord& record);

// What one preview asks of the rules.
struct PreviewSegmentRequest {
  std::string mode_code;
  std::string start;  // planned start, "yyyy-mm-dd hh:mm:ss" or empty (HostMomentText)
  std::string end;    // planned end, likewise
  // The start is shifted by the mode's "开房忽略时间"; otherwise it is the
  // planned start itself, still written "yyyy/mm/dd hh:mm:ss".
  bool shift_start = true;
  // The span whose minutes the top-up rule counts; none: from the
  // segment's start to its end.
  std::optional<std::pair<std::string, std::string>> top_up_span;
  // The mode's "是否打折" is read; otherwise the flag is "0" and no
  // statement runs.
  bool read_discount_flag = true;
  // The top-up flag is written as the rules give it; otherwise "0" for
  // every base-price type (the minutes are counted all the same, so the same
  // inputs fail).
  bool write_top_up = true;
};

// The segment the rules give: its start, end and top-up flag ("" each for a
// base-price type other than 0 to 3), its discount flag and the mode's two
// scalar texts.
struct PreviewSegment {
  std::string start;
  std::string end;
  std::string top_up;
  std::string discount_flag;
  std::string slot_price;
  std::string min_amount;
};

// Applies the time-type, start, end, top-up, discount-flag and scalar rules
// to the first mode record `record` (not null). Reads "时间类型" of the mode's
// first slot row, then (when asked) the mode's "是否打折". An empty start
// where the base-price type places the segment, or an empty end whose
// minutes are counted, fails the call naming "开始时间" or "结束时间"
// (RequireHostMoment).
PreviewSegment PlacePreviewSegment(const RunModeRecord& record, const PreviewSegmentRequest& request);

// One preview row of "消费计费明细表".
struct PreviewChargeRow {
  std::string batch = kNotIssued;
  std::string bill = kNotIssued;
  std::string room;
  std::string charge_no = kNotIssued;
  std::string occurred;  // "发生时间"
  std::string mode_code;
  std::string persons;
  std::string renewal = "0";  // "是否续房"
  PreviewSegment segment;
};

// The row rule: fetches `row` as the one row of a select without a table,
// every value bound, its 21 columns under the names of "消费计费明细表" in
// their order. The row is appended to `rows`, the column names to
// `*captions` when given.
void FetchPreviewChargeRow(const PreviewChargeRow& row, CollectionRef& rows, CollectionRef* captions);

// Reads the inputs of a stay preview in this order: "人数", "房间编号",
// "模式编号", "开始时间", "结束时间", "现在时间", into `row` (persons, room,
// mode, occurred) and `request` (mode, start, end). The last three are read by
// HostMomentText: each is a moment with a date, written "yyyy-mm-dd hh:mm:ss"
// ("24:00:00" as the next day's 00:00:00), or empty; any other text fails the
// call naming its key.
void ReadStayInputs(const DictionaryRef& condition, PreviewChargeRow& row, PreviewSegmentRequest& request);

// Adds what a charge preview gives, in this order: "消费计费明细表" (`rows`
// under `captions`), then the plain texts "时段价格" and "最低消费金额".
void AddChargePreview(const DictionaryRef& condition, CollectionRef rows, CollectionRef captions,
                      const std::string& slot_price, const std::string& min_amount);

}  // namespace rovenna
