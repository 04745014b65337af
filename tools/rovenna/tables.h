// Aligned tables on a terminal: what `rovenna call` prints for --table and
// --message, and `rovenna members` for a method's keys.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "rovenna/value.h"

namespace rovenna::cli {

// Columns a text takes on a terminal: wide (CJK) characters take two.
size_t DisplayWidth(const std::string& text);

// `text` padded with blanks to `width` columns.
std::string Padded(const std::string& text, size_t width);

// Rows of cells, each column as wide as its widest cell, the cells `gap`
// blanks apart, every line after `indent`. The last cell of a line is not
// padded.
void PrintRows(std::ostream& out, const std::vector<std::vector<std::string>>& rows, const std::string& indent = "",
               size_t gap = 1);

// `text` broken at blanks into lines of at most `width` columns (a word
// longer than that stands alone), every line after `indent`.
std::string Wrapped(const std::string& text, const std::string& indent, size_t width = 110);

// Whether a value is a non-empty list whose items are all records or
// dictionaries (such as the items of a small bill).
bool IsRecordList(const Value& value);

// The columns of a list of records that --columns did not choose: the keys of
// its first record.
std::vector<std::string> FirstRecordKeys(const Value& list);

// Whether `value` is, or holds as an item, a list of records.
bool HoldsRecordList(const Value& value);

// Those of `columns` that no record of the lists of records in `value` (the
// value itself, or the items of a dictionary or record) holds as a key.
std::vector<std::string> UnknownColumns(const Value& value, const std::vector<std::string>& columns);

// Prints an argument as a table: a dictionary (or keyed record) as names and
// values, each list of records under its name as a table of its own with
// `columns` (by default the first record's keys); a list of records as that
// table; any other list one item a line; a text or number as it stands.
// Empty, Nothing and a dictionary or list without items print as empty
// values, an object in a cell of names and values as its JSON text.
void PrintTable(std::ostream& out, const Value& value, const std::vector<std::string>& columns);

}  // namespace rovenna::cli
