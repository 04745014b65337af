// Re-splitting a bill's charge segments by the daily validity windows of the
// modes of one calculation class, for the bill's minimum consumption by
// segment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/tagged_segment.h"
#include "rovenna/value.h"

namespace rovenna {

// The pieces of a split and their tags, each tag once in order of first use.
struct FashionPieces {
  std::vector<TaggedSegment> pieces;
  std::vector<std::string> tags;
};

// For each of the `count` segments in order (`segment_at` gives the one at a
// 0-based position, read when it is needed), the validity windows of the
// modes of its mode's room type whose "计算方式" is `fashion` (a plain code such
// as "0") are placed as SplitByModeWindows places them and numbered by one
// counter that runs on across the segments; every window that meets the
// segment gives a piece clipped to it (a window that only touches a segment of
// positive length gives none). Then every piece takes as its tag the number
// ("K15") of the first window of the last segment's windows that covers it
// wholly, and is dropped when none does. Uses the thread's gateway.
FashionPieces SplitByFashion(int count, const std::function<const TaggedSegment&(int)>& segment_at,
                             const std::string& fashion);

// SplitByFashion of a ChargeSegmentList `segments` (items read by key
// "模式编号", "开始时间", "结束时间": keyed records, dictionaries or rows
// alike): `result` is set to a new collection of the tagged pieces, and
// `tags` holds each tag once in order of first use; `tags` is replaced at
// every segment, left as passed when there is none. Always 0; an unset
// `result` changes nothing, an unset `segments` fails the call.
int16_t SplitSegmentsByFashion(const CollectionRef& segments, CollectionRef& result, CollectionRef& tags,
                               const std::string& fashion);

}  // namespace rovenna
