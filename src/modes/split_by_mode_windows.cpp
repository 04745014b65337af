/*
 * Cuts a stay into pieces by the daily validity windows of the modes that share the given mode's
 * room type and have one of the given calculation fashions, and gives one tag to pieces that begin
 * at the same moment. LoadEligibleModes picks the modes, MakeDatedModeWindows places each mode's
 * window on every day of an offset range around the start's date, and CutByModeWindows clips the
 * stay to each window in that order. The two SplitByModeWindows forms differ only in where pieces
 * and tags go and in how an earlier tag is found: by point among this call's pieces, or by written
 * start among all of `segments`.
 */
#include "modes/split_by_mode_windows.h"

#include <functional>
#include <memory>
#include <utility>

#include "common/mode_window.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The tag of the first piece of `segments` that begins at `start`, or "".
std::string TagOfPieceStartingAt(const Collection& segments, const std::string& start) {
  // The collection is 1-based, and each stored piece's start is written by MomentText before it is
  // compared with the given text; the first match wins, so the earliest piece decides a shared
  // tag.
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
  // With no fashion codes no mode can match, so the result is empty and the counter is never
  // checked.
  if (fashion_codes.empty()) return eligible;
  for (const ModeRow& mode : reads.Modes()) {
    if (!mode.HasRoomType(room_type)) continue;
    for (const std::string& fashion : fashion_codes) {
      if (mode.HasFashion(fashion)) {
        eligible.push_back(&mode);
        // The break keeps a mode from being listed twice when more than one of `fashion_codes`
        // matches it.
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
  // The count is checked before any window is built: each mode gets one window per day of the
  // offset range, so 3 modes over 5 days make 15.
  CheckCounter(static_cast<int>(modes.size()) * (kLastWindowDay - kFirstWindowDay + 1), "mode windows");
  std::vector<const ModeWindow*> times;
  times.reserve(modes.size());
  // Each mode's window times are read once and reused for every day; a mode whose times are no
  // time of day fails here, before any window is placed.
  for (const ModeRow* mode : modes) times.push_back(&ReadModeWindow(*mode));
  std::vector<DatedModeWindow> windows;
  for (int offset = kFirstWindowDay; offset <= kLastWindowDay; ++offset) {
    const Moment date = AddDays(base_date, offset);
    for (size_t i = 0; i < modes.size(); ++i) windows.push_back({PlaceModeWindowOn(*times[i], date), modes[i]->code});
  }
  return windows;
}

void CheckCounter(int count, std::string_view counted) { CountInt16(static_cast<size_t>(count), counted); }

namespace {

// The pieces of the stay cut by the windows, their times written
// "yyyy-mm-dd hh:mm:ss" (a date with "24:00:00" stays so): `tag_at` finds
// the tag of a piece that begins at a moment already (given as its point and
// its text), `add` takes each piece with the point it begins at and
// `new_tag` each tag made, `count` tells how many pieces there are.
void CutByModeWindows(const CallReads& reads, const std::string& mode_code, const std::string& start_time,
                      const std::string& end_time, const std::vector<std::string>& fashion_codes,
                      const std::function<std::string(const WrittenPoint&, const std::string&)>& tag_at,
                      const std::function<int()>& count,
                      const std::function<void(TaggedSegment&&, const WrittenPoint&)>& add,
                      const std::function<void(const std::string&)>& new_tag) {
  const std::vector<DatedModeWindow> windows =
      MakeDatedModeWindows(start_time, LoadEligibleModes(reads, RoomTypeOfMode(reads, mode_code), fashion_codes));
  // The stay as its texts compare once written as MomentText writes them.
  const WrittenPoint start = WrittenPoint::Of(start_time);
  const WrittenPoint end = WrittenPoint::Of(end_time);
  // Tags made in this call are numbered from 1, whatever tags the destination already holds.
  int tag_count = 0;
  for (const DatedModeWindow& window : windows) {
    const std::optional<std::pair<WrittenPoint, WrittenPoint>> piece =
        ClipToWindow(window.period.start, window.period.end, start, end);
    if (!piece) continue;
    std::string piece_start = piece->first.Text();
    // The look-up runs before the piece is added, so a later piece that begins at the same moment
    // finds this one's tag instead of getting a new one.
    std::string tag = tag_at(piece->first, piece_start);
    if (tag.empty()) {
      CheckCounter(++tag_count, "tags of the mode windows");
      tag = "K" + std::to_string(tag_count);
      new_tag(tag);
    }
    // The check uses what `count` reports, which for the collection form includes the pieces
    // already in `segments` before this call.
    CheckCounter(count() + 1, "pieces of the stay");
    add({std::move(piece_start), piece->second.Text(), window.mode_code, tag}, piece->first);
  }
}

}  // namespace

TaggedPieces SplitByModeWindows(const CallReads& reads, const std::string& mode_code, const std::string& start_time,
                                const std::string& end_time, const std::vector<std::string>& fashion_codes) {
  TaggedPieces out;
  // Where each piece begins, as it compares.
  std::vector<WrittenPoint> starts;
  CutByModeWindows(
      reads, mode_code, start_time, end_time, fashion_codes,
      [&out, &starts](const WrittenPoint& start, const std::string&) {
        // `starts` runs parallel to `out.pieces`, because the add callback pushes to both, so
        // index i gives the tag of the piece that begins at the i-th point; only pieces of this
        // call are searched.
        for (size_t i = 0; i < starts.size(); ++i) {
          if (starts[i] == start) return out.pieces[i].tag;
        }
        return std::string();
      },
      [&out] { return static_cast<int>(out.pieces.size()); },
      [&out, &starts](TaggedSegment&& piece, const WrittenPoint& start) {
        out.pieces.push_back(std::move(piece));
        starts.push_back(start);
      },
      [&out](const std::string& tag) { out.tags.push_back(tag); });
  return out;
}

int16_t SplitByModeWindows(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                           CollectionRef& segments, CollectionRef& tags, const std::vector<std::string>& fashion_codes) {
  // An unset `segments` returns before `tags` is replaced, so neither list changes.
  if (!segments) return 0;
  // `tags` is replaced even when no piece is made, which leaves it as an empty list.
  tags = Collection::New();
  const GatewayRef gateway = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway);
  CutByModeWindows(
      *reads, mode_code, start_time, end_time, fashion_codes,
      [&segments](const WrittenPoint&, const std::string& start) { return TagOfPieceStartingAt(*segments, start); },
      [&segments] { return segments->Count(); },
      [&segments](TaggedSegment&& piece, const WrittenPoint&) { segments->Add(Value(WriteTaggedSegment(piece))); },
      [&tags](const std::string& tag) { tags->Add(Value(tag)); });
  return 0;
}

}  // namespace rovenna
