#include "modes/split_segments_by_fashion.h"

#include <vector>

#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

struct TaggedWindow {
  TimeSpan span;  // written "yyyy-mm-dd hh:mm:ss" for comparison
  std::string tag;
};

bool HoldsTag(const Collection& tags, const std::string& tag) {
  for (int i = 1; i <= tags.Count(); ++i) {
    if (tags.Item(i).ToText() == tag) return true;
  }
  return false;
}

}  // namespace

int16_t SplitSegmentsByFashion(const CollectionRef& segments, CollectionRef& result, CollectionRef& tags,
                               const std::string& fashion) {
  if (!result) return 0;
  if (!segments) RaiseError(kErrObjectNotSet);
  const GatewayRef gateway = ThreadGateway();
  CheckCounter(segments->Count());

  double window_number = 0;
  std::vector<TaggedWindow> last_windows;
  for (int i = 1; i <= segments->Count(); ++i) {
    tags = Collection::New();
    const TaggedSegment segment = ReadTaggedSegment(segments->Item(i));
    const std::string& mode_code = segment.mode_code;
    const std::string& start = segment.start;
    const std::string& end = segment.end;

    const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway);
    const std::vector<const ModeRow*> modes = LoadEligibleModes(*reads, RoomTypeOfMode(*reads, mode_code), {fashion});
    last_windows.clear();
    for (const DatedModeWindow& window : MakeDatedModeWindows(start, modes)) {
      window_number += 1;
      last_windows.push_back(
          {{MomentText(window.span.start), MomentText(window.span.end)}, "K" + NumberText(window_number)});
      const std::optional<TimeSpan> piece = ClipWindowToRange(window.span, start, end);
      if (!piece) continue;
      CheckCounter(result->Count() + 1);
      result->Add(Value(WriteTaggedSegment({piece->start, piece->end, window.mode_code, ""})));
    }
  }

  // Each piece takes the number of the first of the last segment's windows
  // that covers it; a piece that none covers is dropped. Without segments
  // there are no windows, so nothing is kept.
  CollectionRef tagged = Collection::New();
  for (int i = 1; i <= result->Count(); ++i) {
    TaggedSegment piece = ReadTaggedSegment(result->Item(i));
    const std::string start = MomentText(piece.start);
    const std::string end = MomentText(piece.end);
    for (const TaggedWindow& window : last_windows) {
      if (window.span.start <= start && window.span.end >= end) {
        piece.tag = window.tag;
        tagged->Add(Value(WriteTaggedSegment(piece)));
        if (!HoldsTag(*tags, window.tag)) tags->Add(Value(window.tag));
        break;
      }
    }
  }
  result = tagged;
  return 0;
}

}  // namespace rovenna
