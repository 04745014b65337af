#include "fees/load_charge_segments.h"

#include <memory>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "fees/bill_segments.h"
#include "fees/get_stay_window.h"
#include "platform/moment.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

constexpr char kStart[] = "开始时间";
constexpr char kEnd[] = "结束时间";

// The bill's rows in order of their starts as moments, whatever form each is
// stored in (an empty start first), rows of one moment in stored order.
std::vector<ChargeSegment> BillSegmentsInStartOrder(const CallReads& reads, const std::string& batch_code,
                                                    const std::string& buy_code) {
  const std::vector<const SegmentRow*> rows = BillSegmentRows(reads, batch_code, buy_code);
  ToInt16(static_cast<double>(rows.size()));
  std::vector<ChargeSegment> segments;
  segments.reserve(rows.size());
  for (const SegmentRow* row : InStartOrder(rows, batch_code)) {
    segments.push_back({row->charge_code, row->mode_code, row->start, row->end});
  }
  return segments;
}

CollectionRef WriteChargeSegments(const std::vector<ChargeSegment>& segments) {
  CollectionRef list = Collection::New();
  int position = 0;
  for (const ChargeSegment& segment : segments) {
    DictionaryRef record = Dictionary::New();
    record->Add("计费单号", Value(segment.charge_code));
    record->Add("模式编号", Value(segment.mode_code));
    record->Add(kStart, Value(segment.start));
    record->Add(kEnd, Value(segment.end));
    list->Add(Value(record), "K" + std::to_string(++position));
  }
  return list;
}

}  // namespace

std::vector<ChargeSegment> ChargeSegmentsOf(const std::string& batch_code, const std::string& buy_code,
                                            const StayWindow& window, int16_t reckoning_type) {
  const GatewayRef held = ThreadGateway();
  std::vector<ChargeSegment> segments = BillSegmentsInStartOrder(*ReadsOfCall(*held), batch_code, buy_code);

  const std::string window_start = StayMoment(window.start);
  const std::string window_end = StayMoment(window.end);

  // The last segment ends where the bill's own stay ends: a running one at
  // the current or preset time, a short stay one basic unit after its start.
  std::string stay_start;
  std::string stay_end;
  GetStayWindow(batch_code, buy_code, "", window.now_time, window.preset_time, stay_start, stay_end, reckoning_type);
  if (!stay_start.empty() && !stay_end.empty() && !segments.empty()) segments.back().end = StayMoment(stay_end);

  // Leave out what lies wholly outside the window, and a segment that ends
  // before it starts (a last segment that starts after the window's end and
  // was given that end above).
  std::vector<ChargeSegment> kept;
  kept.reserve(segments.size());
  for (ChargeSegment& segment : segments) {
    const std::string start = StoredMomentText(kStart, segment.start, batch_code, kSlashMomentPattern);
    const std::string end = StoredMomentText(kEnd, segment.end, batch_code, kSlashMomentPattern);
    if (end < start || end < window_start || (start > window_end && end > window_end)) continue;
    kept.push_back(std::move(segment));
  }

  // Cut the segments that run across an edge of the window.
  for (ChargeSegment& segment : kept) {
    std::string start = StayMoment(segment.start);
    const std::string end = StayMoment(segment.end);
    if (start < window_start && end > window_start) {
      segment.start = window_start;
      start = window_start;
    }
    if (start < window_end && end > window_end) segment.end = window_end;
  }
  return kept;
}

std::vector<ChargeSegment> StaySegments(const std::string& batch_code, const std::string& buy_code,
                                        const std::string& now_time, const std::string& preset_time,
                                        int16_t reckoning_type) {
  std::string win_start;
  std::string win_end;
  GetStayWindow(batch_code, buy_code, "", now_time, preset_time, win_start, win_end, reckoning_type);
  return ChargeSegmentsOf(batch_code, buy_code, {win_start, win_end, preset_time, now_time}, reckoning_type);
}

int16_t LoadChargeSegments(const std::string& batch_code, const std::string& buy_code, const DictionaryRef& window,
                           CollectionRef& segments, int16_t reckoning_type) {
  segments = WriteChargeSegments(ChargeSegmentsOf(batch_code, buy_code, ReadStayWindow(window), reckoning_type));
  return 0;
}

int16_t GetStaySegments(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                        const std::string& preset_time, CollectionRef& segments, int16_t reckoning_type) {
  segments = WriteChargeSegments(StaySegments(batch_code, buy_code, now_time, preset_time, reckoning_type));
  return 0;
}

}  // namespace rovenna
