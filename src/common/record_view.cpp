#include "common/record_view.h"

#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

const Value* FindField(const Value& record, const std::string& key) {
  if (record.IsCollection()) return record.AsCollection()->Find(key);
  if (record.IsDictionary()) return record.AsDictionary()->Find(key);
  if (record.IsDataRow()) return record.AsDataRow()->Find(key);
  RaiseError(kErrObjectNotSet);
}

std::string FieldText(const Value& record, const std::string& key) {
  const Value* field = FindField(record, key);
  return field ? field->ToText() : std::string();
}

double FieldNumber(const Value& record, const std::string& key) {
  const Value* field = FindField(record, key);
  return field ? NumberOf(*field, "", key) : 0;
}

double NumberOf(const Value& value, std::string_view kind, std::string_view name) {
  if (value.IsText()) return StrictNumber(value.text(), kind, name);
  return value.ToDouble();
}

}  // namespace rovenna
