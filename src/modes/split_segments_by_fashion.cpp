#include "modes/split_segments_by_fashion.h"

#include <vector>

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
  const GatewayRef gateway = ThreadGatewayRef();
  CheckCounter(segments->Count());

  double window_number = 0;
  std::vector<TaggedWindow> last_windows;
  for (int i = 1; i <= segments->Count(); ++i) {
    tags = Collection::New();
    const Value& segment = segments->Item(i);
    const std::string mode_code = segment.Item("模式编号").ToText();
    const std::string start = segment.Item("开始时间").ToText();
    const std::string end = segment.Item("结束时间").ToText();

    const CollectionRef modes = LoadEligibleModes(*gateway, RoomTypeOfMode(*gateway, mode_code), {fashion});
    last_windows.clear();
    for (const DatedModeWindow& window : MakeDatedModeWindows(start, modes)) {
      window_number += 1;
      last_windows.push_back(
          {{MomentText(window.span.start), MomentText(window.span.end)}, "K" + NumberText(window_number)});
      const std::optional<TimeSpan> piece = ClipWindowToRange(window.span, start, end);
      if (!piece) continue;
      CheckCounter(result->Count() + 1);
      result->Add(Value(MakeRecord(
          {{"开始时间", Value(piece->start)}, {"结束时间", Value(piece->end)}, {"模式编号", Value(window.mode_code)}})));
    }
  }

  // Each piece takes the number of the first of the last segment's windows
  // that covers it; a piece that none covers is dropped. Without segments
  // there are no windows, so nothing is kept.
  CollectionRef tagged = Collection::New();
  for (int i = 1; i <= result->Count(); ++i) {
    const Value& piece = result->Item(i);
    const std::string piece_start = piece.Item("开始时间").ToText();
    const std::string piece_end = piece.Item("结束时间").ToText();
    const std::string start = MomentText(piece_start);
    const std::string end = MomentText(piece_end);
    for (const TaggedWindow& window : last_windows) {
      if (window.span.start <= start && window.span.end >= end) {
        tagged->Add(Value(MakeRecord({{"开始时间", Value(piece_start)},
                                      {"结束时间", Value(piece_end)},
                                      {"模式编号", piece.Item("模式编号")},
                                      {"标识", Value(window.tag)}})));
        if (!HoldsTag(*tags, window.tag)) tags->Add(Value(window.tag));
        break;
      }
    }
  }
  result = tagged;
  return 0;
}

}  // namespace rovenna
