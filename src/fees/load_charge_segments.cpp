#include "fees/load_charge_segments.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "fees/bill_segments.h"
#include "fees/get_stay_window.h"
#include "fees/running_segment_ends.h"
#include "platform/call_memo.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

constexpr char kStart[] = "开始时间";
constexpr char kEnd[] = "结束时间";

CollectionRef WriteChargeSegments(const std::vector<ChargeSegment>& segments) {
  CollectionRef list = Collection::New();
  int position = 0;
  for (const ChargeSegment& segment : segments) {
    DictionaryRef record = Dictionary::New();
    record->Add("计费单号", Value(segment.charge_code));
    record->Add("模式编号", Value(segment.piece.mode_code));
    record->Add(kStart, Value(segment.piece.start));
    record->Add(kEnd, Value(segment.piece.end));
    list->Add(Value(record), "K" + std::to_string(++position));
  }
  return list;
}

}  // namespace

std::string ChargeSegmentsOfBill(const std::string& batch_code, const std::string& buy_code) {
  return "charge segments of " + NamedValue("批次号", batch_code) + ", " + NamedValue("买单号", buy_code);
}

ChargeSegmentList ChargeSegmentsOf(const std::string& batch_code, const std::string& buy_code,
                                            const StayWindow& window, int16_t reckoning_type) {
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  // The list of one bill and window is made once per call.
  std::string key = "ChargeSegments";
  for (const std::string* input :
       {&batch_code, &buy_code, &window.start, &window.end, &window.preset_time, &window.now_time}) {
    AppendKeyText(key, *input);
  }
  AppendKeyText(key, std::to_string(reckoning_type));
  const std::vector<ChargeSegment>& list = reads->Derived<std::vector<ChargeSegment>>(key, [&] {
    // In the order of their starts as moments, whatever form each is stored
    // in: the last one takes the stay's end.
    const std::vector<const SegmentRow*> bill_rows = BillSegmentRows(*reads, batch_code, buy_code);
    CountInt16(bill_rows.size(), ChargeSegmentsOfBill(batch_code, buy_code));
    const WrittenRowMoments& moments = WrittenRowMoments::Of(*reads, batch_code);
    const std::vector<const SegmentRow*> rows = InStartOrder(moments, bill_rows, batch_code);

    const std::string window_start = StayMoment(window.start);
    const std::string window_end = StayMoment(window.end);
    const WrittenPoint window_start_point = WrittenPoint::AsWritten(window_start);
    const WrittenPoint window_end_point = WrittenPoint::AsWritten(window_end);
    const std::optional<Moment> window_start_written = ReadWrittenMoment(window_start);
    const std::optional<Moment> window_end_written = ReadWrittenMoment(window_end);

    // The segment that takes the stay's end: the last to begin in a room the
    // party is still in. It ends where the bill's own stay ends: a running one
    // at the current or preset time, a short stay one basic unit after its
    // start.
    std::string stay_start;
    std::string stay_end;
    GetStayWindow(batch_code, buy_code, "", window.now_time, window.preset_time, stay_start, stay_end,
                  reckoning_type);
    const RoomsLeft rooms_left(*reads, batch_code);
    const std::vector<SegmentSpan> spans = SegmentSpans(moments, rows, batch_code);
    std::string last_end_text;
    std::optional<StayPoints> last_end;
    std::optional<Moment> last_end_written;
    if (!stay_start.empty() && !stay_end.empty() && !rows.empty()) {
      last_end_text = StayMoment(stay_end);
      last_end_written = ReadWrittenMoment(last_end_text);
      last_end = StayPoints{
          WrittenPoint::AsWritten(StoredMomentText(kEnd, last_end_text, batch_code, kSlashMomentPattern)),
          WrittenPoint::AsWritten(StayMoment(last_end_text))};
    }
    // Every other running segment runs up to the moment the stay is priced
    // to, unless the next segment of its room begins first or the party left
    // the room: each room of the party is charged for its own time. A running
    // segment of a room the party left stops there, also when it begins last.
    const std::vector<std::optional<RunningPeriod>> periods =
        RunningPeriods(spans, rooms_left, StayPricedUntil(window.now_time, window.preset_time, reckoning_type));
    const std::optional<size_t> stay_last = StayLastSegment(spans, rooms_left, periods);
    const size_t last = stay_last ? *stay_last : rows.size();

    // Leave out what lies wholly outside the window, and a segment that ends
    // before it starts (a last segment that starts after the window's end and
    // was given that end above); cut those that run across an edge.
    std::vector<ChargeSegment> kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const SegmentRow& row = *rows[i];
      // A running segment held whole by an earlier one of its room charges
      // nothing of its own.
      if (HeldWhole(spans[i], periods[i])) continue;
      StayPoints start = StayStartPoints(moments, row, batch_code);
      ChargeSegment segment{std::string(row.charge_code),
                            {std::string(row.start), std::string(row.end), std::string(row.mode_code), ""},
                            {moments.Start(row), moments.End(row)}};
      const std::optional<RunningPeriod>& period = periods[i];
      if (period && period->from > *spans[i].start) {
        // An earlier segment of the room holds the time up to there.
        start = StayPoints{WrittenPoint::Slashed(period->from), WrittenPoint::Slashed(period->from)};
        segment.piece.start = FormatMoment(period->from, kSlashMomentPattern);
        segment.written.start = period->from;
      }
      StayPoints end;
      if (last_end && last == i) {
        end = *last_end;
        segment.piece.end = last_end_text;
        segment.written.end = last_end_written;
      } else if (period) {
        // A stop before the start (a stay priced up to a moment before the
        // segment began) leaves it without time.
        const Moment stop = std::max(period->to, period->from);
        end = StayPoints{WrittenPoint::Slashed(stop), WrittenPoint::Slashed(stop)};
        segment.piece.end = FormatMoment(stop, kSlashMomentPattern);
        segment.written.end = stop;
      } else {
        end = StayEndPoints(moments, row, batch_code);
      }
      if (end.stored < start.stored || end.stored < window_start_point ||
          (start.stored > window_end_point && end.stored > window_end_point)) {
        continue;
      }
      const bool cut_at_start = start.stay < window_start_point && end.stay > window_start_point;
      if (cut_at_start) {
        segment.piece.start = window_start;
        segment.written.start = window_start_written;
      }
      const WrittenPoint& cut_start = cut_at_start ? window_start_point : start.stay;
      if (cut_start < window_end_point && end.stay > window_end_point) {
        segment.piece.end = window_end;
        segment.written.end = window_end_written;
      }
      kept.push_back(std::move(segment));
    }
    return kept;
  });
  // The list lives as long as the reads it was worked out from.
  return ChargeSegmentList(reads, &list);
}

ChargeSegmentList StaySegments(const std::string& batch_code, const std::string& buy_code,
                                        const std::string& now_time, const std::string& preset_time,
                                        int16_t reckoning_type) {
  std::string win_start;
  std::string win_end;
  GetStayWindow(batch_code, buy_code, "", now_time, preset_time, win_start, win_end, reckoning_type);
  return ChargeSegmentsOf(batch_code, buy_code, {win_start, win_end, preset_time, now_time}, reckoning_type);
}

int16_t LoadChargeSegments(const std::string& batch_code, const std::string& buy_code, const DictionaryRef& window,
                           CollectionRef& segments, int16_t reckoning_type) {
  segments = WriteChargeSegments(*ChargeSegmentsOf(batch_code, buy_code, ReadStayWindow(window), reckoning_type));
  return 0;
}

int16_t GetStaySegments(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                        const std::string& preset_time, CollectionRef& segments, int16_t reckoning_type) {
  segments = WriteChargeSegments(*StaySegments(batch_code, buy_code, now_time, preset_time, reckoning_type));
  return 0;
}

}  // namespace rovenna
