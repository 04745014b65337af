/*
 * Converts a FeeRecord to and from a keyed collection under four fixed keys, and builds a sink
 * that appends each converted record to a collection.
 */
#include "common/fee_record.h"

#include "common/record_view.h"

namespace rovenna {
namespace {

constexpr char kStart[] = "开始时间";
constexpr char kEnd[] = "结束时间";
constexpr char kMode[] = "模式编号";
constexpr char kFee[] = "房费";

}  // namespace

FeeRecordSink AppendingTo(const CollectionRef& records) {
  return [records](FeeRecord&& record) { records->Add(Value(WriteFeeRecord(record))); };
}

CollectionRef WriteFeeRecord(const FeeRecord& record) {
  CollectionRef out = Collection::New();
  out->Add(Value(record.start), kStart);
  out->Add(Value(record.end), kEnd);
  out->Add(Value(record.mode_code), kMode);
  out->Add(record.fee, kFee);
  return out;
}

FeeRecord ReadFeeRecord(const Value& record) {
  const Value* fee = FindField(record, kFee);
  // A missing fee field reads as a default Value rather than failing.
  return {FieldText(record, kStart), FieldText(record, kEnd), FieldText(record, kMode), fee ? *fee : Value()};
}

}  // namespace rovenna
