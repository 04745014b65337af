#include "fees/get_stay_window.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/get_parameter.h"
#include "fees/bill_segments.h"
#include "fees/running_segment_ends.h"
#include "common/thread_state.h"
#include "modes/get_mode_windows.h"
#include "platform/call_memo.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "platform/worked_out_once.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// Longest lengthening of a short stay, in minutes; a basic time unit beyond
// it is no duration and fails the call.
constexpr double kMaxLengtheningMinutes = 1e8;

// The operation type of the stay's movement of bill `buy_code` in
// `room_code`: of its first movement there.
std::string OperationType(const CallReads& reads, const std::string& batch_code, const std::string& buy_code,
                          const std::string& room_code) {
  for (const MovementRow& movement : reads.MovementsOf(batch_code, buy_code)) {
    if (movement.HasRoomCode(room_code)) return movement.operation;
  }
  return "";
}

}  // namespace

std::string StayMoment(const std::string& text) {
  if (text.empty()) return text;
  return FormatMoment(MomentText24(text), kSlashMomentPattern);
}

std::optional<Moment> PieceMoment(const std::string& text) {
  // A text that reads is written alike by both (every year that reads has
  // four digits), and reads back as itself.
  if (const std::optional<Moment> moment = ReadWrittenMoment(text)) return moment;
  if (const std::optional<Moment> moment = ParseMoment(text)) return moment;
  return ParseMoment(StayMoment(MomentText(text)));
}

namespace {

// The earliest start and the latest end of the visit's rows that take part
// in its stay window, if any does.
struct RowSpan {
  bool any = false;
  std::string first_start;
  std::string last_end;
};

// The span of the visit's rows, taken by room and start as stored texts
// order them (a null before every text): rows that end before they start
// take no part, a running row ends at `running_end`.
RowSpan SpanOfRows(const CallReads& reads, const std::string& batch_code, const std::string& running_end,
                   int16_t reckoning_type) {
  const std::vector<SegmentRow>& rows = reads.SegmentRowsOf(batch_code);
  const WrittenRowMoments& moments = WrittenRowMoments::Of(reads, batch_code);
  std::vector<const SegmentRow*> ordered;
  ordered.reserve(rows.size());
  for (const SegmentRow& row : rows) ordered.push_back(&row);
  // The order decides only which unreadable moment fails the call first:
  // when every moment reads, the span is the same in any order, and the
  // points read serve the walk below.
  std::vector<std::pair<StayPoints, StayPoints>> points;
  points.reserve(ordered.size());
  try {
    for (const SegmentRow* row : ordered) {
      StayPoints start = StayStartPoints(moments, *row, batch_code);
      points.emplace_back(std::move(start), StayEndPoints(moments, *row, batch_code));
    }
  } catch (const CallError&) {
    points.clear();
    std::stable_sort(ordered.begin(), ordered.end(), [](const SegmentRow* a, const SegmentRow* b) {
      if (a->room_null != b->room_null) return a->room_null;
      if (a->room_blob != b->room_blob) return b->room_blob;
      if (a->room_code != b->room_code) return a->room_code < b->room_code;
      if (a->start_null != b->start_null) return a->start_null;
      if (a->start_blob != b->start_blob) return b->start_blob;
      return a->start < b->start;
    });
  }

  const WrittenPoint running_stay_end = WrittenPoint::AsWritten(StayMoment(running_end));
  // A running row stops where the next row of its room begins, or where the
  // party left the room, when either comes before the running end.
  std::vector<std::optional<RunningPeriod>> stops;
  if (!points.empty()) {
    stops = RunningPeriods(SegmentSpans(moments, ordered, batch_code), RoomsLeft(reads, batch_code),
                           ReadWrittenMoment(running_end));
  }
  // The earliest start and the latest end of the rows kept, each the first
  // of its equals.
  std::optional<WrittenPoint> first_start;
  std::optional<WrittenPoint> last_end;
  double kept = 0;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const SegmentRow* row = ordered[i];
    // A stored moment that does not read fails here, before it can drop a
    // row as one that ends before it starts.
    StayPoints start = points.empty() ? StayStartPoints(moments, *row, batch_code) : std::move(points[i].first);
    StayPoints end = points.empty() ? StayEndPoints(moments, *row, batch_code) : std::move(points[i].second);
    if (end.stored < start.stored) continue;
    const bool running = start.stored == end.stored;
    // Without that moment the stay has no end: pricing it would charge
    // nothing for it, so the call fails instead.
    if (running && running_end.empty()) {
      RaiseError(kErrInvalidCall, "a charge segment of batch " + batch_code + " is still running and no " +
                                      (reckoning_type == 1 ? "预置时间" : "现在时间") + " was given to end it");
    }
    ++kept;
    if (!first_start || start.stay < *first_start) first_start = std::move(start.stay);
    const WrittenPoint row_end = !running                ? end.stay
                                 : stops.empty() || !stops[i] ? running_stay_end
                                                              : WrittenPoint::Slashed(stops[i]->to);
    if (!last_end || row_end > *last_end) last_end = row_end;
  }
  CountInt16(static_cast<size_t>(kept), "charge segments of " + NamedValue("批次号", batch_code));

  RowSpan span;
  span.any = kept > 0;
  if (span.any) {
    span.first_start = first_start->Text();
    span.last_end = last_end->Text();
  }
  return span;
}

struct StayWindowAnswer {
  int16_t result = 0;
  std::string start;
  std::string end;
};

int16_t WorkOutStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                          const std::string& now_time, const std::string& preset_time, std::string& win_start,
                          std::string& win_end, int16_t reckoning_type);

}  // namespace

int16_t GetStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                      const std::string& now_time, const std::string& preset_time, std::string& win_start,
                      std::string& win_end, int16_t reckoning_type) {
  // A checkout asks for the same window several times: it is worked out
  // once per call (the window given in counts as an input).
  std::string key = "GetStayWindow";
  const std::initializer_list<const std::string*> inputs = {&batch_code,  &buy_code,  &room_code, &now_time,
                                                            &preset_time, &win_start, &win_end};
  for (const std::string* input : inputs) AppendKeyText(key, *input);
  AppendKeyText(key, std::to_string(reckoning_type));
  StayWindowAnswer worked{0, win_start, win_end};
  StayWindowAnswer answer;
  try {
    answer = WorkedOutOnce<StayWindowAnswer>(key, [&] {
      worked.result = WorkOutStayWindow(batch_code, buy_code, room_code, now_time, preset_time, worked.start,
                                        worked.end, reckoning_type);
      return worked;
    });
  } catch (...) {
    // A failure leaves the window as far as it was worked out, as ever.
    win_start = worked.start;
    win_end = worked.end;
    throw;
  }
  win_start = answer.start;
  win_end = answer.end;
  return answer.result;
}

namespace {

int16_t WorkOutStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                          const std::string& now_time, const std::string& preset_time, std::string& win_start,
                          std::string& win_end, int16_t reckoning_type) {
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  reads->SegmentRowsOf(batch_code);

  // Rows that end before they start take no part; running rows end at the
  // preset time (type 1) or at the current time.
  const std::string running_end = HostMomentText(reckoning_type == 1 ? "预置时间" : "现在时间",
                                                 reckoning_type == 1 ? preset_time : now_time, kSlashMomentPattern);
  // The span of the visit's rows is the same whichever room asks.
  std::string key = "StayWindowRows";
  for (const std::string* input : {&batch_code, &running_end}) AppendKeyText(key, *input);
  const RowSpan& rows = reads->Derived<RowSpan>(key, [&] { return SpanOfRows(*reads, batch_code, running_end,
                                                                            reckoning_type); });

  // The window covers every remaining row, from the earliest start to the
  // latest end, also when the visit moved to a room whose code sorts first.
  if (rows.any) {
    win_start = rows.first_start;
    win_end = reckoning_type == 0 ? rows.last_end : HostMomentText("预置时间", preset_time, kSlashMomentPattern);
    if (win_end.empty()) {
      RaiseError(kErrInvalidCall, "the stay of batch " + batch_code + " ends at 预置时间, and none was given");
    }
  }

  // A continued bill keeps its length.
  if (OperationType(*reads, batch_code, buy_code, room_code) == "续单") return 0;

  if (win_start.empty() || win_end.empty()) return 0;
  // Both ends were read as moments above.
  const int64_t span = MinutesBetween(ToMoment(win_start), ToMoment(win_end));
  if (span < 0) return 0;
  const std::string unit_text = GetParameter("基本时间单位", 0);
  const double unit = LeadingNumber(unit_text);
  if (unit > static_cast<double>(span)) {
    const double missing = unit - static_cast<double>(span);
    if (!(missing <= kMaxLengtheningMinutes)) {
      RaiseNamedError(kErrOverflow, NamedValue("parameter", "基本时间单位", unit_text) + " lengthens a stay by more than " +
                                        NumberText(kMaxLengtheningMinutes) + " minutes");
    }
    const auto seconds = static_cast<int64_t>(std::llround(missing * 60.0));
    win_end = FormatMoment(AddSeconds(ToMoment(win_end), seconds), kSlashMomentPattern);
  }
  return 0;
}

}  // namespace

}  // namespace rovenna
