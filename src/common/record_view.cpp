#include "common/record_view.h"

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
  return field ? field->ToDouble() : 0;
}

}  // namespace rovenna
