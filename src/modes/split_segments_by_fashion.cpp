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
  CheckCounter(count);
}

void FashionSplit::Add(const TaggedSegment& segment) {
  const std::string room_type = RoomTypeOfMode(reads_, segment.mode_code);
  // A start written "yyyy-mm-dd hh:mm:ss" (or with slashes) reads at once.
  const std::optional<Moment> written = ReadWrittenMoment(segment.start);
  const Moment base_date = DateOf(written ? *written : ToMoment(segment.start));
  auto found = placed_.find({base_date.seconds, room_type});
  if (found == placed_.end()) {
    std::vector<PlacedWindow> windows;
    for (const DatedModeWindow& window :
         MakeDatedModeWindows(segment.start, LoadEligibleModes(reads_, room_type, {fashion_}))) {
      windows.push_back({WrittenPoint::Of(window.span.start), WrittenPoint::Of(window.span.end), window.mode_code});
    }
    found = placed_.emplace(std::make_pair(base_date.seconds, room_type), std::move(windows)).first;
  }
  const WrittenPoint start = WrittenPoint::Of(segment.start);
  const WrittenPoint end = WrittenPoint::Of(segment.end);
  const bool last = ++added_ == count_;
  if (last) last_windows_.clear();
  for (const PlacedWindow& window : found->second) {
    window_number_ += 1;
    if (last) last_windows_.push_back({window.start, window.end, "K" + NumberText(window_number_)});
    std::optional<std::pair<WrittenPoint, WrittenPoint>> piece = ClipToWindow(window.start, window.end, start, end);
    if (!piece) continue;
    CheckCounter(++pieces_);
    out_.pieces.push_back({std::move(piece->first), std::move(piece->second), window.mode_code, ""});
  }
}

FashionPieces FashionSplit::Finish() && {
  // Each piece takes the number of the first of the last segment's windows
  // that covers it; a piece that none covers is dropped. Without segments
  // there are no windows, so nothing is kept.
  std::vector<FashionPiece> tagged;
  for (FashionPiece& piece : out_.pieces) {
    for (const LastWindow& window : last_windows_) {
      if (window.start <= piece.start && window.end >= piece.end) {
        piece.tag = window.tag;
        bool known = false;
        for (const std::string& kept : out_.tags) known = known || kept == window.tag;
        if (!known) out_.tags.push_back(window.tag);
        tagged.push_back(std::move(piece));
        break;
      }
    }
  }
  out_.pieces = std::move(tagged);
  return std::move(out_);
}

int16_t SplitSegmentsByFashion(const CollectionRef& segments, CollectionRef& result, CollectionRef& tags,
                               const std::string& fashion) {
  if (!result) return 0;
  if (!segments) RaiseError(kErrObjectNotSet);
  const GatewayRef gateway = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway);
  FashionSplit split(*reads, segments->Count(), fashion);
  for (int i = 1; i <= segments->Count(); ++i) split.Add(ReadTaggedSegment(segments->Item(i)));
  const FashionPieces pieces = std::move(split).Finish();
  if (segments->Count() > 0) {
    tags = Collection::New();
    for (const std::string& tag : pieces.tags) tags->Add(Value(tag));
  }
  CollectionRef tagged = Collection::New();
  for (const FashionPiece& piece : pieces.pieces) {
    tagged->Add(Value(WriteTaggedSegment({piece.start.Text(), piece.end.Text(), piece.mode_code, piece.tag})));
  }
  result = tagged;
  return 0;
}

}  // namespace rovenna
