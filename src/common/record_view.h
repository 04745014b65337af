// The few reads that the typed views of shared records (run_mode_record.h,
// tagged_segment.h, fee_record.h, stay_window.h, slot_price_record.h) share:
// a field of a keyed collection, a dictionary or a data row, by its key.
#pragma once

#include <string>
#include <string_view>

#include "rovenna/value.h"

namespace rovenna {

// The field under `key` of the record `record` holds (a keyed collection, a
// dictionary or a data row), or null when it has none; nothing is added to a
// dictionary. A value that holds no record fails the call (error 91).
const Value* FindField(const Value& record, std::string_view key);

// The field as text; "" when absent.
std::string FieldText(const Value& record, std::string_view key);

// The field as a number by the strict conversion (a text that is no number
// fails the call naming the key and the text); 0 when absent.
double FieldNumber(const Value& record, std::string_view key);

// The strict conversion of a value held under `name` (a "parameter",
// "column" or "figure" by `kind`, a key when `kind` is empty): Empty is 0, a
// number itself, a text that is no number fails the call naming `name` and
// the text (`Type mismatch: column "房费折扣" = "x"`).
double NumberOf(const Value& value, std::string_view kind, std::string_view name);

}  // namespace rovenna
