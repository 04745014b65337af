// Re-splitting a bill's charge segments by the daily validity windows of the
// modes of one calculation class, for the bill's minimum consumption by
// segment.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/tagged_segment.h"
#include "rovenna/value.h"

namespace rovenna {

// One piece of a split: its times as MomentText writes them, its mode and
// its tag.
struct FashionPiece {
  WrittenPoint start;
  WrittenPoint end;
  std::string mode_code;
  std::string tag;
};

// The pieces of a split and their tags, each tag once in order of first use.
struct FashionPieces {
  std::vector<FashionPiece> pieces;
  std::vector<std::string> tags;
};

// For each of `count` segments in order (handed to Add one by one), the
// validity windows of the modes of its mode's room type whose "计算方式" is
// `fashion` (a plain code such as "0") are placed as SplitByModeWindows places
// them and numbered by one counter that runs on across the segments; every
// window that meets the segment gives a piece clipped to it (a window that
// only touches a segment of positive length gives none). Then (Finish) every
// piece takes as its tag the number ("K15") of the first window of the last
// segment's windows that covers it wholly, and is dropped when none does.
class FashionSplit {
 public:
  // Among the rows of `reads`; more than 32767 segments fail the call.
  FashionSplit(const CallReads& reads, int count, const std::string& fashion);

  void Add(const TaggedSegment& segment);
  // The same for a segment whose texts were read already (`written`: what
  // ReadWrittenMoment reads of them).
  void Add(const TaggedSegment& segment, const WrittenEnds& written);
  FashionPieces Finish() &&;

 private:
  // A window placed on a date, written for comparison, with its mode; its
  // ends as seconds when both are moments written "yyyy-mm-dd hh:mm:ss".
  struct PlacedWindow {
    WrittenPoint start;
    WrittenPoint end;
    std::string mode_code;
    std::optional<std::pair<int64_t, int64_t>> seconds;
  };
  using PlacedWindows = std::vector<PlacedWindow>;

  const PlacedWindows& WindowsOf(const TaggedSegment& segment, const std::optional<Moment>& start);
  struct LastWindow {
    WrittenPoint start;
    WrittenPoint end;
    std::string tag;
  };
  // A piece before Finish: its mode is its window's (the windows stay).
  struct OpenPiece {
    WrittenPoint start;
    WrittenPoint end;
    const std::string* mode_code;
  };

  const CallReads& reads_;
  const int count_;
  const std::string& fashion_;
  int added_ = 0;
  int pieces_ = 0;
  double window_number_ = 0;
  std::vector<OpenPiece> pieces_made_;
  std::vector<LastWindow> last_windows_;
  // Segments of one day and room type meet the same windows: they are
  // placed once.
  std::map<std::pair<int64_t, std::string>, PlacedWindows> placed_;
  // The room type of the mode asked last, and the windows placed last.
  std::string last_mode_;
  std::string last_room_type_;
  bool room_type_known_ = false;
  const std::pair<const std::pair<int64_t, std::string>, PlacedWindows>* last_placed_ = nullptr;
};

// FashionSplit of a ChargeSegmentList `segments` (items read by key
// "模式编号", "开始时间", "结束时间": keyed records, dictionaries or rows
// alike): `result` is set to a new collection of the tagged pieces, and
// `tags` holds each tag once in order of first use; `tags` is replaced at
// every segment, left as passed when there is none. Always 0; an unset
// `result` changes nothing, an unset `segments` fails the call.
int16_t SplitSegmentsByFashion(const CollectionRef& segments, CollectionRef& result, CollectionRef& tags,
                               const std::string& fashion);

}  // namespace rovenna
