// FeeRecord: the fee of one piece of a charge segment, as the fee engines
// hand it out.
#pragma once

#include <functional>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

struct FeeRecord {
  std::string start;      // "开始时间"
  std::string end;        // "结束时间"
  std::string mode_code;  // "模式编号"
  // "房费": a double, or on flat-priced parts of slot splitting the slot's
  // "基价" text as stored; readers take its numeric value.
  Value fee;
};

// Where a fee engine hands its records, one by one.
using FeeRecordSink = std::function<void(FeeRecord&&)>;

// The keyed record "开始时间", "结束时间", "模式编号", "房费", in this order.
CollectionRef WriteFeeRecord(const FeeRecord& record);

// A sink that appends each record to `records` as a keyed record (the
// engines' keyed output).
FeeRecordSink AppendingTo(const CollectionRef& records);

// Reads the four fields; "房费" as it is held.
FeeRecord ReadFeeRecord(const Value& record);

}  // namespace rovenna
