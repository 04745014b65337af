#include "tables.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "common/record_view.h"
#include "json_values.h"

namespace rovenna::cli {

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = c < 0x80 ? c : c < 0xE0 ? (c & 0x1Fu) : c < 0xF0 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    width += code >= 0x2E80 ? 2 : 1;
    i += len;
  }
  return width;
}

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width > DisplayWidth(text) ? width - DisplayWidth(text) : 0, ' ');
}

void PrintRows(std::ostream& out, const std::vector<std::vector<std::string>>& rows, const std::string& indent,
               size_t gap) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  for (const auto& row : rows) {
    std::string line = indent;
    for (size_t c = 0; c < row.size(); ++c) {
      line += (c ? std::string(gap, ' ') : "") + (c + 1 < row.size() ? Padded(row[c], widths[c]) : row[c]);
    }
    out << line << "\n";
  }
}

std::string Wrapped(const std::string& text, const std::string& indent, size_t width) {
  std::string out;
  std::string line = indent;
  size_t used = DisplayWidth(indent);
  for (size_t from = 0; from < text.size();) {
    const size_t blank = std::min(text.find(' ', from), text.size());
    const std::string word = text.substr(from, blank - from);
    from = blank + 1;
    if (word.empty()) continue;
    if (used > DisplayWidth(indent) && used + 1 + DisplayWidth(word) > width) {
      out += line + "\n";
      line = indent;
      used = DisplayWidth(indent);
    }
    if (used > DisplayWidth(indent)) {
      line += " ";
      ++used;
    }
    line += word;
    used += DisplayWidth(word);
  }
  return out + line + "\n";
}

namespace {

// Whether a value prints as an empty cell: Empty, Nothing (an object
// variable that holds none), and a dictionary or list without items.
bool PrintsEmpty(const Value& item) {
  if (item.IsEmpty() || item.IsNothing()) return true;
  if (item.IsDictionary()) return item.AsDictionary()->Count() == 0;
  if (item.IsCollection()) return item.AsCollection()->Count() == 0;
  return false;
}

// A value as a cell of names and values: a text or number as it stands,
// another object as its JSON text (database texts that are not valid UTF-8
// print with replacement characters).
std::string Cell(const Value& item) {
  if (PrintsEmpty(item)) return "";
  if (!item.IsObject()) return item.ToText();
  return ToJson(item).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A field as a cell of a row of records: an object prints empty.
std::string RowCell(const Value* field) {
  return field == nullptr || field->IsObject() ? "" : Cell(*field);
}

// The keys of a record or dictionary (a record's item without a key by its
// position).
std::vector<std::string> KeysOf(const Value& record) {
  if (record.IsDictionary()) return record.AsDictionary()->Keys();
  std::vector<std::string> keys;
  const CollectionRef fields = record.AsCollection();
  for (int k = 1; k <= fields->Count(); ++k) keys.push_back(fields->KeyAt(k).value_or(std::to_string(k)));
  return keys;
}

// The named items of a dictionary, or of a collection by key (or position).
std::vector<std::pair<std::string, const Value*>> NamedItems(const Value& value) {
  std::vector<std::pair<std::string, const Value*>> items;
  if (value.IsDictionary()) {
    for (const auto& [key, item] : value.AsDictionary()->entries()) items.emplace_back(key, &item);
  } else if (value.IsCollection()) {
    const CollectionRef coll = value.AsCollection();
    for (int i = 1; i <= coll->Count(); ++i) {
      items.emplace_back(coll->KeyAt(i).value_or(std::to_string(i)), &coll->Item(i));
    }
  }
  return items;
}

// The lists of records that a table of `value` prints.
std::vector<const Value*> RecordLists(const Value& value) {
  if (IsRecordList(value)) return {&value};
  std::vector<const Value*> lists;
  for (const auto& [name, item] : NamedItems(value)) {
    if (IsRecordList(*item)) lists.push_back(item);
  }
  return lists;
}

// A list of records as a table: the header, then one row per record.
void PrintRecordList(std::ostream& out, const Value& list, std::vector<std::string> columns,
                     const std::string& indent) {
  if (columns.empty()) columns = FirstRecordKeys(list);
  std::vector<std::vector<std::string>> rows{columns};
  const CollectionRef records = list.AsCollection();
  for (int i = 1; i <= records->Count(); ++i) {
    std::vector<std::string> row;
    for (const std::string& column : columns) {
      row.push_back(RowCell(rovenna::FindField(records->Item(i), column)));
    }
    rows.push_back(std::move(row));
  }
  PrintRows(out, rows, indent);
}

}  // namespace

bool IsRecordList(const Value& value) {
  if (!value.IsCollection()) return false;
  const CollectionRef coll = value.AsCollection();
  if (coll->Count() == 0) return false;
  for (int i = 1; i <= coll->Count(); ++i) {
    const Value& item = coll->Item(i);
    if (!item.IsDictionary() && !item.IsCollection()) return false;
  }
  return true;
}

std::vector<std::string> FirstRecordKeys(const Value& list) { return KeysOf(list.AsCollection()->Item(1)); }

bool HoldsRecordList(const Value& value) { return !RecordLists(value).empty(); }

std::vector<std::string> UnknownColumns(const Value& value, const std::vector<std::string>& columns) {
  std::vector<std::string> unknown;
  for (const std::string& column : columns) {
    bool found = false;
    for (const Value* list : RecordLists(value)) {
      const CollectionRef records = list->AsCollection();
      for (int i = 1; i <= records->Count() && !found; ++i) found = rovenna::FindField(records->Item(i), column) != nullptr;
    }
    if (!found) unknown.push_back(column);
  }
  return unknown;
}

void PrintTable(std::ostream& out, const Value& value, const std::vector<std::string>& columns) {
  if (IsRecordList(value)) {
    PrintRecordList(out, value, columns, "");
    return;
  }
  if (!value.IsObject()) {
    out << Cell(value) << "\n";
    return;
  }
  const auto items = NamedItems(value);
  size_t width = 0;
  for (const auto& [name, item] : items) {
    if (!IsRecordList(*item)) width = std::max(width, DisplayWidth(name));
  }
  for (const auto& [name, item] : items) {
    if (IsRecordList(*item)) {
      out << name << "\n";
      PrintRecordList(out, *item, columns, "  ");
    } else {
      out << Padded(name, width + 2) << Cell(*item) << "\n";
    }
  }
}

}  // namespace rovenna::cli
