/*
 * Derives the moments and texts used to order and price a batch's segment rows, which come from
 * CallReads::SegmentRowsOf. Moments already written in a standard form are parsed once per batch
 * per call and cached through reads.Derived. Other rows fall back to ReadStoredMoment, and their
 * texts are cached in the row's optional fields. SegmentsToPrice chooses between a collection the
 * host gives and the bill's stay segments, and exposes either one by a 0-based index.
 */
#include "fees/bill_segments.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "fees/load_charge_segments.h"
#include "platform/moment.h"
#include "platform/call_memo.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

// Fills `kept` on the first call and returns the cached value on every later one. A written moment
// gives its slash form for both texts. A stored text that does not read as a moment gives an empty
// stored text and a StayMoment of the raw text. Any other moment gives its slash form as the
// stored text.
const StayText& StayTextOf(std::optional<StayText>& kept, const char* column, std::string_view stored,
                           const std::string& batch_code) {
  if (!kept) {
    if (const std::optional<Moment> written_moment = ReadWrittenMoment(stored)) {
      // Written "yyyy-mm-dd hh:mm:ss" or "yyyy/mm/dd hh:mm:ss": both forms are
      // the text with slashes.
      std::string written = FormatMoment(*written_moment, kSlashMomentPattern);
      kept = StayText{written, std::move(written)};
      return *kept;
    }
    const std::optional<Moment> moment = ReadStoredMoment(column, stored, batch_code);
    if (!moment) {
      // A stored text with no moment, such as an empty one, keeps no stored text; only
      // StayMoment's rendering of it is kept.
      kept = StayText{"", StayMoment(std::string(stored))};
    } else {
      std::string written = FormatMoment(*moment, kSlashMomentPattern);
      // A moment stored as "yyyy-mm-dd hh:mm:ss" or "yyyy/mm/dd hh:mm:ss" is
      // what StayMoment writes too.
      std::string stay = stored == written || stored == FormatMoment(*moment, kMomentPattern)
                             ? written
                             : StayMoment(std::string(stored));
      kept = StayText{std::move(written), std::move(stay)};
    }
  }
  return *kept;
}

}  // namespace

const StayText& StayStartOf(const SegmentRow& row, const std::string& batch_code) {
  return StayTextOf(row.stay_start, "开始时间", row.start, batch_code);
}

const StayText& StayEndOf(const SegmentRow& row, const std::string& batch_code) {
  return StayTextOf(row.stay_end, "结束时间", row.end, batch_code);
}

const WrittenRowMoments& WrittenRowMoments::Of(const CallReads& reads, const std::string& batch_code) {
  // The cache key combines a fixed prefix with the batch code, so each batch is derived only once
  // per call.
  std::string key = "WrittenRowMoments";
  AppendKeyText(key, batch_code);
  return reads.Derived<WrittenRowMoments>(key, [&] {
    const std::vector<SegmentRow>& rows = reads.SegmentRowsOf(batch_code);
    WrittenRowMoments moments;
    // `moments_` holds one start/end pair per row, in the same order as `rows`, and `rows_`
    // records the start of that same vector.
    moments.rows_ = rows.data();
    moments.moments_.reserve(rows.size());
    for (const SegmentRow& row : rows) {
      moments.moments_.emplace_back(ReadWrittenMoment(row.start), ReadWrittenMoment(row.end));
    }
    return moments;
  });
}

namespace {

using StayTextReader = const StayText& (*)(const SegmentRow&, const std::string&);

StayPoints StayPointsOf(const std::optional<Moment>& written, StayTextReader text_of, const SegmentRow& row,
                        const std::string& batch_code) {
  // A written moment yields the same point for both the stored and the stay readings.
  if (written) {
    const WrittenPoint point = WrittenPoint::Slashed(*written);
    return {point, point};
  }
  const StayText& text = text_of(row, batch_code);
  return {WrittenPoint::AsWritten(text.stored), WrittenPoint::AsWritten(text.stay)};
}

}  // namespace

StayPoints StayStartPoints(const WrittenRowMoments& moments, const SegmentRow& row, const std::string& batch_code) {
  return StayPointsOf(moments.Start(row), &StayStartOf, row, batch_code);
}

StayPoints StayEndPoints(const WrittenRowMoments& moments, const SegmentRow& row, const std::string& batch_code) {
  return StayPointsOf(moments.End(row), &StayEndOf, row, batch_code);
}

std::vector<SegmentSpan> SegmentSpans(const WrittenRowMoments& moments, const std::vector<const SegmentRow*>& rows,
                                      const std::string& batch_code) {
  std::vector<SegmentSpan> spans;
  spans.reserve(rows.size());
  for (const SegmentRow* row : rows) {
    const std::optional<Moment>& start = moments.Start(*row);
    const std::optional<Moment>& end = moments.End(*row);
    // A row counts as having no room when its room is null or a blob. Each moment falls back to
    // ReadStoredMoment only when it has no written form.
    spans.push_back({row->buy_code, row->room_code, row->room_null || row->room_blob,
                     start ? start : ReadStoredMoment("开始时间", row->start, batch_code),
                     end ? end : ReadStoredMoment("结束时间", row->end, batch_code)});
  }
  return spans;
}

std::optional<Moment> StayPricedUntil(const std::string& now_time, const std::string& preset_time,
                                      int16_t reckoning_type) {
  // Type 0 prices up to the current time; any other value prices up to the preset time. Each key
  // is named in its failure message.
  return reckoning_type == 0 ? ReadHostMoment("现在时间", now_time) : ReadHostMoment("预置时间", preset_time);
}

double CountBillSegmentRows(const CallReads& reads, const std::string& batch_code, const std::string& buy_code) {
  double count = 0;
  for (const SegmentRow& row : reads.SegmentRowsOf(batch_code)) {
    if (row.HasBuyCode(buy_code)) ++count;
  }
  return count;
}

std::vector<const SegmentRow*> BillSegmentRows(const CallReads& reads, const std::string& batch_code,
                                               const std::string& buy_code) {
  std::vector<const SegmentRow*> rows;
  for (const SegmentRow& row : reads.SegmentRowsOf(batch_code)) {
    if (row.HasBuyCode(buy_code)) rows.push_back(&row);
  }
  return rows;
}

std::vector<const SegmentRow*> InStartOrder(const WrittenRowMoments& moments, std::vector<const SegmentRow*> rows,
                                            const std::string& batch_code) {
  // Stored moments written "yyyy/mm/dd hh:mm:ss" order as the moments do,
  // the empty text first.
  // Every start is read first (one that does not read fails the call).
  bool sorted = true;
  std::optional<WrittenPoint> previous;
  for (const SegmentRow* row : rows) {
    WrittenPoint start = StayStartPoints(moments, *row, batch_code).stored;
    // Strict < means equal starts still count as sorted, so already ordered input is returned
    // unchanged without sorting.
    if (previous && start < *previous) sorted = false;
    previous = std::move(start);
  }
  if (sorted) return rows;
  std::vector<std::pair<WrittenPoint, const SegmentRow*>> starts;
  starts.reserve(rows.size());
  for (const SegmentRow* row : rows) starts.emplace_back(StayStartPoints(moments, *row, batch_code).stored, row);
  auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
  // The sort is stable, so rows with equal starts keep their input order, for example their stored
  // order.
  std::stable_sort(starts.begin(), starts.end(), earlier);
  for (size_t i = 0; i < starts.size(); ++i) rows[i] = starts[i].second;
  return rows;
}

SegmentsToPrice::SegmentsToPrice(const std::string& batch_code, const std::string& buy_code,
                                 const std::string& now_time, const std::string& preset_time, int16_t seg_mode,
                                 const CollectionRef& segments, int16_t reckoning_type) {
  // Every mode other than kSegModeFromBill uses the host's collection, which must be set.
  if (seg_mode != kSegModeFromBill) {
    if (!segments) RaiseError(kErrObjectNotSet);
    given_ = segments;
    return;
  }
  const GatewayRef held = ThreadGateway();
  // A bill with no segment rows leaves `stay_` empty, so Count returns 0.
  if (CountBillSegmentRows(*ReadsOfCall(*held), batch_code, buy_code) == 0) return;
  stay_ = StaySegments(batch_code, buy_code, now_time, preset_time, reckoning_type);
}

int SegmentsToPrice::Count() const {
  if (given_) return given_->Count();
  return stay_ ? static_cast<int>(stay_->size()) : 0;
}

const TaggedSegment& SegmentsToPrice::At(int index) const {
  // The index is 0-based; the host collection is 1-based, hence index + 1 below.
  if (!given_) return (*stay_)[static_cast<size_t>(index)].piece;
  // `read_` is overwritten on every call, so a reference returned earlier changes when At is
  // called again on a given collection.
  read_ = ReadTaggedSegment(given_->Item(index + 1));
  return read_;
}

WrittenEnds SegmentsToPrice::WrittenAt(int index, const TaggedSegment& segment) const {
  if (!given_) return (*stay_)[static_cast<size_t>(index)].written;
  // For a given collection, the written ends are parsed from the segment's texts on every call.
  return {ReadWrittenMoment(segment.start), ReadWrittenMoment(segment.end)};
}

double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column) {
  // Returns the leading number of the column's text in the first row.
  return LeadingNumber(FirstRowText(gateway, statement, column));
}

}  // namespace rovenna
