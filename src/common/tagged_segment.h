// TaggedSegment: a piece of a stay under one mode. Pieces with the same tag
// ("K1", "K2", ...) are alternatives for the same period. The same view reads
// the segments of a ChargeSegmentList (which carry no tag).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// What ReadWrittenMoment reads of a segment's start and end texts, read once
// where the segment is made.
struct WrittenEnds {
  std::optional<Moment> start;
  std::optional<Moment> end;
};

struct TaggedSegment {
  std::string start;      // "开始时间"
  std::string end;        // "结束时间"
  std::string mode_code;  // "模式编号"
  std::string tag;        // "标识"; "" for a piece not tagged yet
};

// The keyed record "开始时间", "结束时间", "模式编号", then "标识" unless the tag
// is empty (a piece not tagged yet has the first three only).
CollectionRef WriteTaggedSegment(const TaggedSegment& segment);

// Reads the four fields as text from a keyed record, a dictionary or a data
// row. The first three are read as items are (absent: a keyed record fails
// the call, a dictionary adds the key); an absent "标识" reads as "".
TaggedSegment ReadTaggedSegment(const Value& record);

// The stored charge segments `rows` of visit `batch_code` (data rows or
// records with "开始时间") in the order of their start read as a moment
// (ReadStoredMoment: a start that does not read fails the call, an empty one
// comes first), rows of the same moment in the order given, so that a walk
// does not depend on the form each start is written in. A new collection;
// `rows` is not changed.
CollectionRef InStartOrder(const CollectionRef& rows, const std::string& batch_code);

// The same for the stored moment under `column` ("发生时间" of the movements,
// for one): the rows in the order of that moment as read, then in the order
// given. The latest row is the last.
CollectionRef InMomentOrder(const CollectionRef& rows, const std::string& column, const std::string& batch_code);
// The positions (1-based) of `rows` in that order.
std::vector<int> MomentOrder(const CollectionRef& rows, const std::string& column, const std::string& batch_code);

}  // namespace rovenna
