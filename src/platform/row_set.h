// The rows of one read without an object per row or cell: the column names
// and types are made once per prepared statement and shared by every read of
// it, and the cells of all rows lie in one list, their texts in one buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The columns of a result: their names in select order (shared with the data
// rows made from it) and their ADO type numbers.
struct ColumnSet {
  std::shared_ptr<const std::vector<std::string>> names;
  std::vector<int16_t> ado_types;

  size_t Count() const { return ado_types.size(); }
  // The position of the first column named `name` (compared exactly, as a
  // data row's item by name), or -1 when there is none. A reader looks a
  // column up once and reads every row at that position.
  int Find(std::string_view name) const;
  bool operator==(const ColumnSet& other) const;
};
using ColumnSetRef = std::shared_ptr<const ColumnSet>;

// A new column set of `names` and `ado_types` (one per name).
ColumnSetRef MakeColumnSet(std::vector<std::string> names, std::vector<int16_t> ado_types);

// A cell as the database held it. A BLOB reads as its bytes, as a text does,
// but the database finds it equal to no text and orders it after every text:
// a reader that compares in memory what the database would compare asks.
enum class CellKind : uint8_t { kNull, kInteger, kReal, kText, kBlob };

class RowSet {
 public:
  // An empty result of `width` columns; the set that names them comes with
  // SetColumns.
  explicit RowSet(size_t width);

  const ColumnSet& columns() const { return *columns_; }
  const ColumnSetRef& column_set() const { return columns_; }
  size_t RowCount() const { return width_ == 0 ? 0 : cells_.size() / width_; }
  size_t ColumnCount() const { return width_; }
  // The position of a column by name (see ColumnSet::Find).
  int Column(std::string_view name) const { return columns_->Find(name); }

  CellKind Kind(size_t row, size_t column) const { return Cell(row, column).kind; }
  bool IsNull(size_t row, size_t column) const { return Kind(row, column) == CellKind::kNull; }
  bool IsBlob(size_t row, size_t column) const { return Kind(row, column) == CellKind::kBlob; }
  // The cell as a query's text gives it: a database null "", a real its
  // number text (30.0 gives "30"), an integer, a text or a BLOB's bytes as
  // stored. The view
  // lives as long as the row set.
  std::string_view Text(size_t row, size_t column) const;
  // The cell's text as a number: its leading number (0 when there is none),
  // so a real is read in its 15-digit form; an integer exactly.
  double Number(size_t row, size_t column) const;

  // Filling, row after row, each cell of a row in select order.
  void AddNull();
  void AddInteger(int64_t value);
  void AddReal(double value);
  void AddText(std::string_view text);
  void AddBlob(std::string_view bytes);
  // Drops the cells of a row not finished (a read that failed in the middle
  // of a row keeps the rows before it).
  void DropUnfinishedRow();
  void SetColumns(ColumnSetRef columns);
  // Room for `rows` rows (and `text_bytes` of their texts).
  void Reserve(size_t rows, size_t text_bytes = 0);
  size_t TextBytes() const { return texts_.size(); }

 private:
  struct CellData {
    CellKind kind = CellKind::kNull;
    uint32_t size = 0;
    size_t offset = 0;
    int64_t integer = 0;
  };
  const CellData& Cell(size_t row, size_t column) const { return cells_[row * width_ + column]; }
  void AddTextCell(CellKind kind, std::string_view text, int64_t integer = 0);

  ColumnSetRef columns_;
  size_t width_ = 0;
  std::vector<CellData> cells_;
  std::string texts_;
};
using RowSetRef = std::shared_ptr<const RowSet>;

// The component's own gateways read a row set directly, without the objects
// of QueryRows; their QueryRows is made from it.
class RowSetReader {
 public:
  virtual ~RowSetReader() = default;
  // The rows of `statement`, as QueryRows reads them.
  virtual RowSetRef ReadRowSet(const Statement& statement) = 0;
};

// Row `row` of a set as the data row QueryRows gives for it.
DataRowRef DataRowAt(const RowSet& set, size_t row);

// What QueryRows gives for a row set: the rows as data rows appended to
// `rows`, and the column names and ADO types to `names` and `types`.
void AppendDataRows(const RowSet& set, Collection& rows);
void AppendColumnNames(const ColumnSet& columns, Collection& names);
void AppendColumnTypes(const ColumnSet& columns, Collection& types);

// QueryRows of the component's own gateways from the row set they read:
// the rows go to `rows`, also when reading them `failed` part way, and then
// `raise` fails the call; otherwise the names and types follow.
void AppendQueryRows(const RowSet& set, bool failed, const std::function<void()>& raise, Collection& rows,
                     Collection& names, Collection& types);

// A row set of what a host's gateway answered QueryRows: the names and types
// as it gave them (a type that is no 16-bit number is 0), each item of a row
// a cell of the text it reads as (Empty and Nothing a null).
RowSetRef RowSetOfRows(const Collection& rows, const Collection& names, const Collection& types);

}  // namespace rovenna
