#include "previews/charge_segment_select.h"

#include <algorithm>
#include <string>

#include "platform/text_rules.h"

namespace rovenna {

CollectionRef RecordFromRow(const Value& row, std::initializer_list<std::pair<std::string_view, Value>> replaced) {
  CollectionRef record = Collection::New();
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
    const DataRowRef data_row = row.AsDataRow();
    const size_t fields = std::min(data_row->names().size(), data_row->values().size());
    for (size_t i = 0; i < fields; ++i) add(data_row->names()[i], data_row->values()[i]);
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
