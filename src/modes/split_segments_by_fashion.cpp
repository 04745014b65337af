#include "modes/split_segments_by_fashion.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// A dated window written "yyyy-mm-dd hh:mm:ss" for comparison, with its mode.
struct PlacedWindow {
  TimeSpan span;
  std::string mode_code;
};

}  // namespace

FashionPieces SplitByFashion(int count, const std::function<const TaggedSegment&(int)>& segment_at,
                             const std::string& fashion) {
  const GatewayRef gateway = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway);
  CheckCounter(count);

  FashionPieces out;
  int pieces = 0;
  double window_number = 0;
  std::vector<std::pair<TimeSpan, std::string>> last_windows;  // written for comparison, tag
  // Segments of one day and room type meet the same windows: they are placed
  // once.
  std::map<std::pair<int64_t, std::string>, std::vector<PlacedWindow>> placed;
  for (int i = 0; i < count; ++i) {
    const TaggedSegment& segment = segment_at(i);
    const std::string room_type = RoomTypeOfMode(*reads, segment.mode_code);
    const Moment base_date = DateOf(ToMoment(segment.start));
    auto found = placed.find({base_date.seconds, room_type});
    if (found == placed.end()) {
      std::vector<PlacedWindow> windows;
      for (const DatedModeWindow& window :
           MakeDatedModeWindows(segment.start, LoadEligibleModes(*reads, room_type, {fashion}))) {
        windows.push_back({{MomentText(window.span.start), MomentText(window.span.end)}, window.mode_code});
      }
      found = placed.emplace(std::make_pair(base_date.seconds, room_type), std::move(windows)).first;
    }
    const std::string start = MomentText(segment.start);
    const std::string end = MomentText(segment.end);
    const bool last = i + 1 == count;
    if (last) last_windows.clear();
    for (const PlacedWindow& window : found->second) {
      window_number += 1;
      if (last) last_windows.emplace_back(window.span, "K" + NumberText(window_number));
      const std::optional<TimeSpan> piece = ClipWrittenWindow(window.span, start, end);
      if (!piece) continue;
      CheckCounter(++pieces);
      out.pieces.push_back({piece->start, piece->end, window.mode_code, ""});
    }
  }

  // Each piece takes the number of the first of the last segment's windows
  // that covers it; a piece that none covers is dropped. Without segments
  // there are no windows, so nothing is kept.
  std::vector<TaggedSegment> tagged;
  for (TaggedSegment& piece : out.pieces) {
    for (const auto& [span, tag] : last_windows) {
      if (span.start <= piece.start && span.end >= piece.end) {
        piece.tag = tag;
        bool known = false;
        for (const std::string& kept : out.tags) known = known || kept == tag;
        if (!known) out.tags.push_back(tag);
        tagged.push_back(std::move(piece));
        break;
      }
    }
  }
  out.pieces = std::move(tagged);
  return out;
}

int16_t SplitSegmentsByFashion(const CollectionRef& segments, CollectionRef& result, CollectionRef& tags,
                               const std::string& fashion) {
  if (!result) return 0;
  if (!segments) RaiseError(kErrObjectNotSet);
  TaggedSegment read;
  const FashionPieces split = SplitByFashion(
      segments->Count(),
      [&segments, &read](int i) -> const TaggedSegment& {
        read = ReadTaggedSegment(segments->Item(i + 1));
        return read;
      },
      fashion);
  if (segments->Count() > 0) {
    tags = Collection::New();
    for (const std::string& tag : split.tags) tags->Add(Value(tag));
  }
  CollectionRef tagged = Collection::New();
  for (const TaggedSegment& piece : split.pieces) tagged->Add(Value(WriteTaggedSegment(piece)));
  result = tagged;
  return 0;
}

}  // namespace rovenna
