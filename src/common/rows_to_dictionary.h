// Query rows as a dictionary of rows ("K1".."Kn") and back.
#pragma once

#include "rovenna/value.h"

namespace rovenna {

// Adds one entry per row of `rows` to `out_dic`: the key "K" and the row's
// 1-based position, the value a dictionary from each column name of `names`
// to the row's value at that position (unconverted). An unset `rows` adds
// nothing.
void RowsToDictionary(const CollectionRef& rows, const CollectionRef& names, DictionaryRef& out_dic);

// Replaces `values` and `keys` with new collections: the dictionary's values
// (the same objects) under the collection keys "K1".."Kn" by position, and
// its keys, both in the dictionary's order.
void DictionaryToCollections(const DictionaryRef& dic, CollectionRef& values, CollectionRef& keys);

}  // namespace rovenna
