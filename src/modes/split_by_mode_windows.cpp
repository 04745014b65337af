#include "modes/split_by_mode_windows.h"

#include <functional>
#include <memory>
#include <utility>

#include "common/resolve_time_window.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The tag of the first piece of `segments` that begins at `start`, or "".
std::string TagOfPieceStartingAt(const Collection& segments, const std::string& start) {
  for (int i = 1; i <= segments.Count(); ++i) {
    const TaggedSegment piece = ReadTaggedSegment(segments.Item(i));
    if (MomentText(piece.start) == start) return piece.tag;
  }
  return "";
}

}  // namespace

std::string RoomTypeOfMode(const CallReads& reads, const std::string& mode_code) {
  const ModeRow* mode = reads.Mode(mode_code);
  return mode ? mode->room_type : std::string();
}

std::vector<const ModeRow*> LoadEligibleModes(const CallReads& reads, const std::string& room_type,
                                              const std::vector<std::string>& fashion_codes) {
  std::vector<const ModeRow*> eligible;
  if (fashion_codes.empty()) return eligible;
  for (const ModeRow& mode : reads.Modes()) {
    if (!mode.HasRoomType(room_type)) continue;
    for (const std::string& fashion : fashion_codes) {
      if (mode.HasFashion(fashion)) {
        eligible.push_back(&mode);
        break;
      }
    }
  }
  CheckCounter(static_cast<int>(eligible.size()), "modes of the room type");
  return eligible;
}

std::vector<DatedModeWindow> MakeDatedModeWindows(const std::string& start_time,
                                                  const std::vector<const ModeRow*>& modes) {
  const Moment base_date = DateOf(ToMoment(start_time));
  CheckCounter(static_cast<int>(modes.size()) * (kLastWindowDay - kFirstWindowDay + 1), "mode windows");
  std::vector<ModeWindow> times;
  times.reserve(modes.size());
  for (const ModeRow* mode : modes) times.push_back(ReadModeWindow(*mode));
  std::vector<DatedModeWindow> windows;
  for (int offset = kFirstWindowDay; offset <= kLastWindowDay; ++offset) {
    for (size_t i = 0; i < modes.size(); ++i) {
      windows.push_back({PlaceDayWindow(base_date, offset, times[i].start, times[i].end), modes[i]->code});
    }
  }
  return windows;
}

std::optional<TimeSpan> ClipWindowToRange(const TimeSpan& window, const std::string& range_start,
                                          const std::string& range_end) {
  return ClipWrittenWindow({MomentText(window.start), MomentText(window.end)}, MomentText(range_start),
                           MomentText(range_end));
}

std::optional<TimeSpan> ClipWrittenWindow(const TimeSpan& window, const std::string& start, const std::string& end) {
  std::optional<std::pair<std::string, std::string>> piece = ClipToWindow(window.start, window.end, start, end);
  if (!piece) return std::nullopt;
  return TimeSpan{std::move(piece->first), std::move(piece->second)};
}

void CheckCounter(int count, std::string_view counted) { CountInt16(static_cast<size_t>(count), counted); }

namespace {

// The pieces of the stay cut by the windows: `tag_at` finds the tag of a
// piece that begins at a moment already, `add` takes each piece and
// `new_tag` each tag made, `count` tells how many pieces there are.
void CutByModeWindows(const CallReads& reads, const std::string& mode_code, const std::string& start_time,
                      const std::string& end_time, const std::vector<std::string>& fashion_codes,
                      const std::function<std::string(const std::string&)>& tag_at,
                      const std::function<int()>& count, const std::function<void(TaggedSegment&&)>& add,
                      const std::function<void(const std::string&)>& new_tag) {
  const std::vector<DatedModeWindow> windows =
      MakeDatedModeWindows(start_time, LoadEligibleModes(reads, RoomTypeOfMode(reads, mode_code), fashion_codes));
  int tag_count = 0;
  for (const DatedModeWindow& window : windows) {
    const std::optional<TimeSpan> piece = ClipWindowToRange(window.span, start_time, end_time);
    if (!piece) continue;
    std::string tag = tag_at(piece->start);
    if (tag.empty()) {
      CheckCounter(++tag_count, "tags of the mode windows");
      tag = "K" + std::to_string(tag_count);
      new_tag(tag);
    }
    CheckCounter(count() + 1, "pieces of the stay");
    add({piece->start, piece->end, window.mode_code, tag});
  }
}

}  // namespace

TaggedPieces SplitByModeWindows(const CallReads& reads, const std::string& mode_code, const std::string& start_time,
                                const std::string& end_time, const std::vector<std::string>& fashion_codes) {
  TaggedPieces out;
  CutByModeWindows(
      reads, mode_code, start_time, end_time, fashion_codes,
      [&out](const std::string& start) {
        for (const TaggedSegment& piece : out.pieces) {
          if (MomentText(piece.start) == start) return piece.tag;
        }
        return std::string();
      },
      [&out] { return static_cast<int>(out.pieces.size()); },
      [&out](TaggedSegment&& piece) { out.pieces.push_back(std::move(piece)); },
      [&out](const std::string& tag) { out.tags.push_back(tag); });
  return out;
}

int16_t SplitByModeWindows(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                           CollectionRef& segments, CollectionRef& tags, const std::vector<std::string>& fashion_codes) {
  if (!segments) return 0;
  tags = Collection::New();
  const GatewayRef gateway = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway);
  CutByModeWindows(
      *reads, mode_code, start_time, end_time, fashion_codes,
      [&segments](const std::string& start) { return TagOfPieceStartingAt(*segments, start); },
      [&segments] { return segments->Count(); },
      [&segments](TaggedSegment&& piece) { segments->Add(Value(WriteTaggedSegment(piece))); },
      [&tags](const std::string& tag) { tags->Add(Value(tag)); });
  return 0;
}

}  // namespace rovenna
