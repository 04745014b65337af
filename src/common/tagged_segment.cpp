#include "common/tagged_segment.h"

#include "common/record_view.h"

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

}  // namespace rovenna
