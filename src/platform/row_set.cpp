/*
 * Holds a query's result as one flat list of cells, indexed row × width + column, with every
 * cell's text stored end to end in one buffer and located by offset and size. It converts both
 * ways between that form and the Collection form of QueryRows: DataRowAt and the Append functions
 * expand a set into data rows, names and types, and RowSetOfRows packs a host gateway's answer.
 * Cells must be added row after row in column order, because RowCount is simply the cell count
 * divided by the width.
 */
#include "platform/row_set.h"

#include <charconv>
#include <utility>

#include "platform/text_rules.h"

namespace rovenna {

// A linear scan where the first match wins, so with duplicate names the lower position is
// returned.
int ColumnSet::Find(std::string_view name) const {
  for (size_t i = 0; i < names->size(); ++i) {
    if ((*names)[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool ColumnSet::operator==(const ColumnSet& other) const {
  // Names are compared by content, not by whether the two sets share one list.
  return ado_types == other.ado_types && *names == *other.names;
}

ColumnSetRef MakeColumnSet(std::vector<std::string> names, std::vector<int16_t> ado_types) {
  auto set = std::make_shared<ColumnSet>();
  set->names = std::make_shared<const std::vector<std::string>>(std::move(names));
  set->ado_types = std::move(ado_types);
  return set;
}

RowSet::RowSet(size_t width) : width_(width) {}

std::string_view RowSet::Text(size_t row, size_t column) const {
  const CellData& cell = Cell(row, column);
  // The offset is the buffer's length when the cell was added, so later appends never move it, and
  // a null cell's size of 0 reads as "".
  return std::string_view(texts_).substr(cell.offset, cell.size);
}

double RowSet::Number(size_t row, size_t column) const {
  const CellData& cell = Cell(row, column);
  // An integer cell keeps its exact value, while every other kind goes through its text.
  if (cell.kind == CellKind::kInteger) return static_cast<double>(cell.integer);
  return LeadingNumber(Text(row, column));
}

void RowSet::AddTextCell(CellKind kind, std::string_view text, int64_t integer) {
  cells_.push_back(CellData{kind, static_cast<uint32_t>(text.size()), texts_.size(), integer});
  texts_ += text;
}

void RowSet::AddNull() { cells_.push_back(CellData{CellKind::kNull, 0, texts_.size(), 0}); }

void RowSet::AddInteger(int64_t value) {
  // 24 characters hold any 64-bit integer, whose longest decimal form is 20 characters.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  AddTextCell(CellKind::kInteger, std::string_view(digits, static_cast<size_t>(end - digits)), value);
}

void RowSet::AddReal(double value) { AddTextCell(CellKind::kReal, NumberText(value)); }

void RowSet::AddText(std::string_view text) { AddTextCell(CellKind::kText, text); }

void RowSet::AddBlob(std::string_view bytes) { AddTextCell(CellKind::kBlob, bytes); }

void RowSet::DropUnfinishedRow() {
  // A set with no columns has no rows, and this check keeps the division below from dividing by
  // zero.
  if (width_ == 0) return;
  // Example: with width 3 and 7 cells, finished is 6, so the text buffer is cut back to where cell
  // 7 began and that cell is dropped.
  const size_t finished = cells_.size() / width_ * width_;
  if (finished < cells_.size()) texts_.resize(cells_[finished].offset);
  cells_.resize(finished);
}

void RowSet::SetColumns(ColumnSetRef columns) { columns_ = std::move(columns); }

void RowSet::Reserve(size_t rows, size_t text_bytes) {
  cells_.reserve(rows * width_);
  texts_.reserve(text_bytes);
}

DataRowRef DataRowAt(const RowSet& set, size_t row) {
  std::vector<Value> values;
  values.reserve(set.ColumnCount());
  // Each cell becomes its text, so a null reads as "" and the cell kinds are lost.
  for (size_t c = 0; c < set.ColumnCount(); ++c) values.emplace_back(set.Text(row, c));
  return std::make_shared<DataRow>(set.columns().names, std::move(values));
}

void AppendDataRows(const RowSet& set, Collection& rows) {
  for (size_t r = 0; r < set.RowCount(); ++r) rows.Add(Value(DataRowAt(set, r)));
}

void AppendColumnNames(const ColumnSet& columns, Collection& names) {
  for (const std::string& name : *columns.names) names.Add(Value(name));
}

void AppendColumnTypes(const ColumnSet& columns, Collection& types) {
  for (int16_t type : columns.ado_types) types.Add(Value(type));
}

void AppendQueryRows(const RowSet& set, bool failed, const std::function<void()>& raise, Collection& rows,
                     Collection& names, Collection& types) {
  AppendDataRows(set, rows);
  // The rows are appended before a failure is raised; if raise returns, the names and types are
  // still appended.
  if (failed) raise();
  AppendColumnNames(set.columns(), names);
  AppendColumnTypes(set.columns(), types);
}

namespace {

int16_t AdoTypeOfItem(const Value& type) {
  const double number = type.LeadingNumber();
  // A type outside the 16-bit range becomes 0.
  return number >= kMinInt16 && number <= kMaxInt16 ? static_cast<int16_t>(number) : int16_t{0};
}

void AddCell(RowSet& set, const Value& value) {
  switch (value.kind()) {
    case ValueKind::kEmpty:
    case ValueKind::kNothing: set.AddNull(); break;
    // An Int16 value is read through number() as a double, then converted to a 64-bit integer.
    case ValueKind::kInt16: set.AddInteger(static_cast<int64_t>(value.number())); break;
    case ValueKind::kDouble: set.AddReal(value.number()); break;
    default: set.AddText(value.ToText());
  }
}

}  // namespace

RowSetRef RowSetOfRows(const Collection& rows, const Collection& names, const Collection& types) {
  std::vector<std::string> column_names;
  std::vector<int16_t> ado_types;
  for (int i = 1; i <= names.Count(); ++i) {
    column_names.push_back(names.Item(i).ToText());
    // A column with no matching entry in `types` gets type 0.
    ado_types.push_back(i <= types.Count() ? AdoTypeOfItem(types.Item(i)) : int16_t{0});
  }
  const size_t width = column_names.size();
  auto set = std::make_shared<RowSet>(width);
  set->SetColumns(MakeColumnSet(std::move(column_names), std::move(ado_types)));
  // Only cell room is reserved; the text buffer grows as cells are added.
  set->Reserve(static_cast<size_t>(rows.Count()));
  for (int r = 1; r <= rows.Count(); ++r) {
    const Value& row = rows.Item(r);
    // A row that is not a data row is read as a list, item by item, from position 1.
    const DataRowRef data_row = row.IsDataRow() ? row.AsDataRow() : nullptr;
    for (size_t c = 0; c < width; ++c) {
      const int position = static_cast<int>(c) + 1;
      if (data_row) {
        if (c < data_row->values().size()) {
          AddCell(*set, data_row->values()[c]);
        } else {
          // A data row shorter than the column count is padded with nulls, and values beyond the
          // width are ignored.
          set->AddNull();
        }
      } else {
        AddCell(*set, position <= row.Count() ? row.Item(position) : Value());
      }
    }
  }
  return set;
}

}  // namespace rovenna
