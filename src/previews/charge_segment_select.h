// The stored charge segments as the previews of a transfer, a change of room,
// a cut and an extension read them: the 21 columns of a "消费计费明细表" row
// (ChargeSegmentSelect), and rows made over into records with some of their
// fields replaced.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "entries/entry_fields.h"
#include "rovenna/value.h"

namespace rovenna {

// A keyed record of the fields of `row` (a DataRow or a keyed record), in its
// order, each holding the row's value except those named in `replaced`.
CollectionRef RecordFromRow(const Value& row, std::initializer_list<std::pair<std::string_view, Value>> replaced);

// The number of rows a walk goes through, held in 16 bits: past 32767 the
// walk fails with an overflow naming the count of `counted` before it begins
// (CountInt16).
int16_t WalkCount(const CollectionRef& rows, std::string_view counted);

}  // namespace rovenna
