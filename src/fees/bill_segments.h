// The segments of a bill as the bill's room fee and minimum consumption by
// segment work on them, and the few reads they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/slot_price_record.h"
#include "common/tagged_segment.h"
#include "fees/load_charge_segments.h"
#include "fees/running_segment_ends.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The segment list of the checkout road (`seg_mode` -1): the bill's rows of
// "消费计费明细表" cut to the stay window (StaySegments with the bill's batch
// and bill codes); any other `seg_mode` prices `segments` as given (keyed
// records read by "模式编号", "开始时间", "结束时间").
inline constexpr int16_t kSegModeFromBill = -1;

// The start and the end of a row of visit `batch_code` in the forms the stay
// window compares them, each worked out once: a stored moment that does not
// read fails the call naming the column, the text and the batch.
const StayText& StayStartOf(const SegmentRow& row, const std::string& batch_code);
const StayText& StayEndOf(const SegmentRow& row, const std::string& batch_code);

// The two forms of StayText as points that compare as those texts do; a
// moment stored written "yyyy-mm-dd hh:mm:ss" or "yyyy/mm/dd hh:mm:ss" is read
// without writing either (both are that moment with slashes), any other text
// through StayStartOf or StayEndOf (and fails alike).
struct StayPoints {
  WrittenPoint stored;
  WrittenPoint stay;
};

// The starts and ends of the rows of a visit that are written
// "yyyy-mm-dd hh:mm:ss" or "yyyy/mm/dd hh:mm:ss", read once per call (none
// for any other text).
class WrittenRowMoments {
 public:
  static const WrittenRowMoments& Of(const CallReads& reads, const std::string& batch_code);

  const std::optional<Moment>& Start(const SegmentRow& row) const { return moments_[Index(row)].first; }
  const std::optional<Moment>& End(const SegmentRow& row) const { return moments_[Index(row)].second; }

 private:
  size_t Index(const SegmentRow& row) const { return static_cast<size_t>(&row - rows_); }

  const SegmentRow* rows_ = nullptr;
  std::vector<std::pair<std::optional<Moment>, std::optional<Moment>>> moments_;
};

StayPoints StayStartPoints(const WrittenRowMoments& moments, const SegmentRow& row, const std::string& batch_code);
StayPoints StayEndPoints(const WrittenRowMoments& moments, const SegmentRow& row, const std::string& batch_code);

// `rows` of visit `batch_code` as the rule of running segments reads them:
// each start and end read as a stored moment (one that does not read fails
// the call naming it).
std::vector<SegmentSpan> SegmentSpans(const WrittenRowMoments& moments, const std::vector<const SegmentRow*>& rows,
                                      const std::string& batch_code);

// The moment a stay is priced up to: "现在时间" for ReckoningType 0, "预置时间"
// for any other type (none when it is empty; a text that is no moment fails
// the call naming the key).
std::optional<Moment> StayPricedUntil(const std::string& now_time, const std::string& preset_time,
                                      int16_t reckoning_type);

// The number of the bill's rows in "消费计费明细表".
double CountBillSegmentRows(const CallReads& reads, const std::string& batch_code, const std::string& buy_code);

// The bill's rows of "消费计费明细表" in the order they were recorded.
std::vector<const SegmentRow*> BillSegmentRows(const CallReads& reads, const std::string& batch_code,
                                               const std::string& buy_code);

// `rows` of visit `batch_code` in the order of their starts read as moments
// (ReadStoredMoment: a start that does not read fails the call, an empty one
// comes first), rows of one moment in the order given, so that a walk does
// not depend on the form each start is written in.
std::vector<const SegmentRow*> InStartOrder(const WrittenRowMoments& moments, std::vector<const SegmentRow*> rows,
                                            const std::string& batch_code);

// The segments a segment-priced algorithm works on: for `seg_mode` -1 the
// bill's stay segments (none, without asking for them, when the bill has no
// row), otherwise `segments` itself (an unset list fails the call), each
// read when it is asked for.
class SegmentsToPrice {
 public:
  SegmentsToPrice(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                  const std::string& preset_time, int16_t seg_mode, const CollectionRef& segments,
                  int16_t reckoning_type);
  // Segments already cut (none for an unset list).
  explicit SegmentsToPrice(ChargeSegmentList segments) : stay_(std::move(segments)) {}

  int Count() const;
  // The segment at `index` (0-based); a segment of the given list is read
  // now, and its record serves until the next is asked for.
  const TaggedSegment& At(int index) const;
  // ReadWrittenMoment of the start and the end of `segment`, the segment
  // At(index) gave: read when the list was made, or now.
  WrittenEnds WrittenAt(int index, const TaggedSegment& segment) const;

 private:
  ChargeSegmentList stay_;
  CollectionRef given_;
  mutable TaggedSegment read_;
};

// The leading number of `column` in the first row the statement returns; 0
// when it returns none.
double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column);

// The minimum a slot row sets: 最低消费金额 for 最低消费类型 "0", that times
// the head count that `heads()` reads (a text, asked only then) for "1"; 0
// for any other type (an empty record, of no row, included).
template <typename Heads>
double SlotMinimum(const SlotPriceRecord& slot, const Heads& heads) {
  const std::string& kind = slot.min_kind;
  if (kind != "0" && kind != "1") return 0;
  const double amount = LeadingNumber(slot.min_amount);
  if (kind == "0") return amount;
  return CheckFinite(amount * LeadingNumber(heads()));
}

}  // namespace rovenna
