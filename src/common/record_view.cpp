/*
 * Reads one field of a record by key, whatever form the record holds. FindField looks the key up
 * in a keyed collection or dictionary, or scans a data row's column names in place. FieldText and
 * FieldNumber build on it and give "" or 0 when the field is absent. NumberOf is the strict
 * conversion FieldNumber applies.
 */
#include "common/record_view.h"

#include <string>
#include <vector>

#include "platform/text_rules.h"
#include "platform/thread_end.h"
#include "rovenna/error.h"

namespace rovenna {

const Value* FindField(const Value& record, std::string_view key) {
  if (record.IsCollection() || record.IsDictionary()) {
    // The key as a text of its own, in a buffer the thread keeps.
    struct KeyText {
      std::string text;
      ~KeyText() { MarkThreadStateEnded(); }
    };
    // The key goes into a per-thread buffer that is reused across calls, so both lookups receive a
    // std::string; its destructor marks the thread's state ended.
    thread_local KeyText key_text;
    key_text.text.assign(key);
    return record.IsCollection() ? record.AsCollection()->Find(key_text.text)
                                 : record.AsDictionary()->Find(key_text.text);
  }
  if (record.IsDataRow()) {
    // The first column of that name, compared in place.
    const DataRowRef row = record.AsDataRow();
    const std::vector<std::string>& names = row->names();
    const std::vector<Value>& values = row->values();
    // The scan stops at the shorter of names and values, and a repeated column name yields its
    // first value.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
      if (names[i] == key) return &values[i];
    }
    return nullptr;
  }
  RaiseError(kErrObjectNotSet);
}

std::string FieldText(const Value& record, std::string_view key) {
  const Value* field = FindField(record, key);
  return field ? field->ToText() : std::string();
}

double FieldNumber(const Value& record, std::string_view key) {
  const Value* field = FindField(record, key);
  return field ? NumberOf(*field, "", key) : 0;
}

double NumberOf(const Value& value, std::string_view kind, std::string_view name) {
  if (value.IsText()) return StrictNumber(value.text(), kind, name);
  return value.ToDouble();
}

}  // namespace rovenna
