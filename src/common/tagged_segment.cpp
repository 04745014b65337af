/*
 * Writes and reads tagged segments as keyed records, and orders stored rows by a moment column.
 * WriteTaggedSegment leaves out the tag key for an untagged piece, and ReadTaggedSegment turns a
 * missing tag back into "". MomentOrder reads each row's moment once and stable-sorts the row
 * positions. InMomentOrder and InStartOrder build new collections from those positions.
 */
#include "common/tagged_segment.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/record_view.h"
#include "platform/moment.h"

namespace rovenna {
namespace {

constexpr char kStart[] = "开始时间";
constexpr char kEnd[] = "结束时间";
constexpr char kMode[] = "模式编号";
constexpr char kTag[] = "标识";

}  // namespace

CollectionRef WriteTaggedSegment(const TaggedSegment& segment) {
  CollectionRef out = Collection::New();
  out->Add(Value(segment.start), kStart);
  out->Add(Value(segment.end), kEnd);
  out->Add(Value(segment.mode_code), kMode);
  if (!segment.tag.empty()) out->Add(Value(segment.tag), kTag);
  return out;
}

TaggedSegment ReadTaggedSegment(const Value& record) {
  // The three fields every segment has are read as an item is read (a keyed
  // record without one fails the call); the tag may be missing.
  return {record.Item(kStart).ToText(), record.Item(kEnd).ToText(), record.Item(kMode).ToText(),
          FieldText(record, kTag)};
}

CollectionRef InStartOrder(const CollectionRef& rows, const std::string& batch_code) {
  return InMomentOrder(rows, kStart, batch_code);
}

std::vector<int> MomentOrder(const CollectionRef& rows, const std::string& column, const std::string& batch_code) {
  struct Placed {
    std::optional<Moment> start;
    int position;
  };
  std::vector<Placed> placed;
  // A null collection orders as no rows.
  const int count = rows ? rows->Count() : 0;
  for (int i = 1; i <= count; ++i) {
    placed.push_back({ReadStoredMoment(column, rows->Item(i).Item(column).ToText(), batch_code), i});
  }
  // An empty optional compares below any moment, so rows with no moment come first. stable_sort
  // keeps rows with equal moments in the order given.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
  std::vector<int> positions;
  positions.reserve(placed.size());
  for (const Placed& row : placed) positions.push_back(row.position);
  return positions;
}

CollectionRef InMomentOrder(const CollectionRef& rows, const std::string& column, const std::string& batch_code) {
  CollectionRef ordered = Collection::New();
  // Each row value is added in sorted order to a new collection; rows itself is left as it was.
  for (const int position : MomentOrder(rows, column, batch_code)) ordered->Add(rows->Item(position));
  return ordered;
}

}  // namespace rovenna
