/*
 * Turns a stored row into a keyed record with some fields replaced, and holds row counts to 16
 * bits for the walks over them.
 */
#include "previews/charge_segment_select.h"

#include <string>
#include <vector>

#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {

CollectionRef RecordFromRow(const Value& row, std::initializer_list<std::pair<std::string_view, Value>> replaced) {
  CollectionRef record = Collection::New();
  // A linear scan of `replaced` finds the replacement, and the first pair naming the field wins. A
  // pair that names no field of the row is never added.
  auto add = [&](const std::string& name, const Value& stored) {
    for (const auto& [field, value] : replaced) {
      if (field == name) {
        record->Add(value, name);
        return;
      }
    }
    record->Add(stored, name);
  };
  if (row.IsDataRow()) {
    const std::vector<std::string>& names = row.AsDataRow()->names();
    const std::vector<Value>& values = RowValues(row, names.size());
    for (size_t i = 0; i < names.size(); ++i) add(names[i], values[i]);
  } else {
    const CollectionRef keyed = row.AsCollection();
    for (int i = 1; i <= keyed->Count(); ++i) add(keyed->KeyAt(i).value_or(""), keyed->Item(i));
  }
  return record;
}

int16_t WalkCount(const CollectionRef& rows, std::string_view counted) {
  return rows ? CountInt16(static_cast<size_t>(rows->Count()), counted) : int16_t{0};
}

}  // namespace rovenna
