/*
 * Turns query rows into a dictionary of per-row dictionaries keyed "K1".."Kn", each mapping a
 * column name taken by position from `names` to the row's value. DictionaryToCollections splits a
 * dictionary back into values under "K1".."Kn" and its keys, in order.
 */
#include "common/rows_to_dictionary.h"

#include <string>

#include "rovenna/error.h"

namespace rovenna {

void RowsToDictionary(const CollectionRef& rows, const CollectionRef& names, DictionaryRef& out_dic) {
  if (!rows) return;
  for (int i = 1; i <= rows->Count(); ++i) {
    const Value& row = rows->Item(i);
    DictionaryRef row_dic = Dictionary::New();
    const int columns = row.Count();
    // A query row's values are read in place; a name that is a text is not
    // copied on the way.
    const DataRow* data_row = row.IsDataRow() ? row.AsDataRow().get() : nullptr;
    for (int j = 1; j <= columns; ++j) {
      // An unset `names` fails only once a row has a column; a row with no columns adds an empty
      // dictionary.
      if (!names) RaiseError(kErrObjectNotSet);
      const Value& name = names->Item(j);
      if (data_row != nullptr && name.IsText()) {
        row_dic->Add(name.text(), data_row->Item(j));
      } else {
        row_dic->Add(name.ToText(), row.Item(j));
      }
    }
    if (!out_dic) RaiseError(kErrObjectNotSet);
    out_dic->Add("K" + std::to_string(i), Value(row_dic));
  }
}

void DictionaryToCollections(const DictionaryRef& dic, CollectionRef& values, CollectionRef& keys) {
  values = Collection::New();
  keys = Collection::New();
  // Both outputs are already replaced before this check, so a failing call leaves them as new
  // empty collections.
  if (!dic) RaiseError(kErrObjectNotSet);
  int position = 0;
  for (const auto& [key, value] : dic->entries()) {
    ++position;
    values->Add(value, "K" + std::to_string(position));
    keys->Add(Value(key));
  }
}

}  // namespace rovenna
