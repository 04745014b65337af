/*
 * Re-cuts a list of charge segments by the daily validity windows of the modes of one calculation
 * fashion, then tags each piece by a window of the last segment. FashionSplit is built with the
 * segment count, takes each segment through Add in order, and is used up once by Finish. Add clips
 * a segment to every window of its room type and date; WindowsOf places those windows once per
 * date and room type and caches them. Finish keeps only the pieces that some window of the last
 * segment covers, and SplitSegmentsByFashion reads the list, runs these steps and writes pieces
 * and tags back.
 */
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
FashionSplit::FashionSplit(const CallReads& reads, int count, const std::string& fashion)
    : reads_(reads), count_(count), fashion_(fashion) {
  // `count` is the number of segments that will be added; the segment whose turn matches that
  // count supplies the windows Finish numbers against.
  CheckCounter(count, "charge segments");
  pieces_made_.reserve(static_cast<size_t>(count));
}

const FashionSplit::PlacedWindows& FashionSplit::WindowsOf(const TaggedSegment& segment,
                                                           const std::optional<Moment>& start) {
  // The room type is looked up again only when the mode code differs from the previous segment's.
  if (!room_type_known_ || segment.mode_code != last_mode_) {
    last_room_type_ = RoomTypeOfMode(reads_, segment.mode_code);
    last_mode_ = segment.mode_code;
    room_type_known_ = true;
  }
  const Moment base_date = DateOf(start ? *start : ToMoment(segment.start));
  // A run of segments on the same date and room type reuses the last entry without searching the
  // cache.
  if (last_placed_ != nullptr && last_placed_->first.first == base_date.seconds &&
      last_placed_->first.second == last_room_type_) {
    return last_placed_->second;
  }
  auto found = placed_.find({base_date.seconds, last_room_type_});
  if (found == placed_.end()) {
    PlacedWindows windows;
    for (const DatedModeWindow& window :
         MakeDatedModeWindows(segment.start, LoadEligibleModes(reads_, last_room_type_, {fashion_}))) {
      PlacedWindow placed{window.period.start, window.period.end, window.mode_code, std::nullopt};
      const std::optional<Moment> from = placed.start.DashedMoment();
      const std::optional<Moment> to = placed.end.DashedMoment();
      // Seconds are kept only when both window ends read as dashed moments; any other window is
      // clipped by its written points in Add.
      if (from && to) placed.seconds.emplace(from->seconds, to->seconds);
      windows.push_back(std::move(placed));
    }
    found = placed_.emplace(std::make_pair(base_date.seconds, last_room_type_), std::move(windows)).first;
  }
  last_placed_ = &*found;
  return found->second;
}

void FashionSplit::Add(const TaggedSegment& segment) {
  Add(segment, {ReadWrittenMoment(segment.start), ReadWrittenMoment(segment.end)});
}

void FashionSplit::Add(const TaggedSegment& segment, const WrittenEnds& written) {
  // A time written "yyyy-mm-dd hh:mm:ss" (or with slashes) reads at once:
  // such points compare as their seconds do.
  const std::optional<Moment>& start_moment = written.start;
  const std::optional<Moment>& end_moment = written.end;
  const PlacedWindows& windows = WindowsOf(segment, start_moment);
  const bool in_seconds = start_moment && end_moment;
  const WrittenPoint start = start_moment ? WrittenPoint::Dashed(*start_moment) : WrittenPoint::Of(segment.start);
  const WrittenPoint end = end_moment ? WrittenPoint::Dashed(*end_moment) : WrittenPoint::Of(segment.end);
  // Only the count_-th segment records its windows; if fewer segments than `count` are added, none
  // are recorded and Finish keeps nothing.
  const bool last = ++added_ == count_;
  if (last) last_windows_.clear();
  for (const PlacedWindow& window : windows) {
    // The number runs across the windows of every segment and is never reset, so with two segments
    // of 10 windows each the last segment's windows are tagged K11 to K20.
    window_number_ += 1;
    if (last) last_windows_.push_back({window.start, window.end, "K" + NumberText(window_number_)});
    std::optional<std::pair<WrittenPoint, WrittenPoint>> piece;
    // Clipping in seconds needs both segment ends and both window ends to be moments; otherwise
    // the written points are clipped under the same touching rule.
    if (in_seconds && window.seconds) {
      if (const std::optional<std::pair<int64_t, int64_t>> seconds =
              ClipToWindow(window.seconds->first, window.seconds->second, start_moment->seconds, end_moment->seconds)) {
        piece.emplace(WrittenPoint::Dashed(Moment{seconds->first}), WrittenPoint::Dashed(Moment{seconds->second}));
      }
    } else {
      piece = ClipToWindow(window.start, window.end, start, end);
    }
    if (!piece) continue;
    CheckCounter(++pieces_, "pieces of the charge segments");
    // The piece holds a pointer to the mode code in the cached window, not a copy, and Finish
    // reads through that pointer.
    pieces_made_.push_back({std::move(piece->first), std::move(piece->second), &window.mode_code});
  }
}

FashionPieces FashionSplit::Finish() && {
  // Each piece takes the number of the first of the last segment's windows
  // that covers it; a piece that none covers is dropped. Without segments
  // there are no windows, so nothing is kept.
  FashionPieces out;
  for (OpenPiece& piece : pieces_made_) {
    for (const LastWindow& window : last_windows_) {
      // Covering is inclusive at both ends, and the first covering window in order decides the
      // tag.
      if (window.start <= piece.start && window.end >= piece.end) {
        bool known = false;
        // Tags are kept in the order they are first used, each only once.
        for (const std::string& kept : out.tags) known = known || kept == window.tag;
        if (!known) out.tags.push_back(window.tag);
        out.pieces.push_back({std::move(piece.start), std::move(piece.end), *piece.mode_code, window.tag});
        break;
      }
    }
  }
  return out;
}

int16_t SplitSegmentsByFashion(const CollectionRef& segments, CollectionRef& result, CollectionRef& tags,
                               const std::string& fashion) {
  // An unset `result` returns before anything is read or replaced.
  if (!result) return 0;
  if (!segments) RaiseError(kErrObjectNotSet);
  const GatewayRef gateway = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway);
  FashionSplit split(*reads, segments->Count(), fashion);
  for (int i = 1; i <= segments->Count(); ++i) split.Add(ReadTaggedSegment(segments->Item(i)));
  const FashionPieces pieces = std::move(split).Finish();
  // With no segments `tags` is left as it was, while `result` still becomes a new empty list.
  if (segments->Count() > 0) {
    tags = Collection::New();
    for (const std::string& tag : pieces.tags) tags->Add(Value(tag));
  }
  CollectionRef tagged = Collection::New();
  for (const FashionPiece& piece : pieces.pieces) {
    tagged->Add(Value(WriteTaggedSegment({piece.start.Text(), piece.end.Text(), piece.mode_code, piece.tag})));
  }
  // `result` is assigned only after the whole list has been built.
  result = tagged;
  return 0;
}

}  // namespace rovenna
