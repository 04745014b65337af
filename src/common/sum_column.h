// The sum of one numeric column over a row list.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/row_set.h"
#include "rovenna/value.h"

namespace rovenna {

// Adds up the strict numeric value of `column` over `rows`. With a
// `filter_column` and `mode` "In", only rows whose filter value occurs in
// `filter_list` (as a substring) count; with "NoIn" only those whose value
// does not. Any other mode, or no filter column, counts every row. Every
// row's `column` must be a number, also in rows the filter drops.
double SumColumn(CollectionRef& rows, const std::string& column, const std::string& filter_column,
                 const std::string& filter_list, std::string& mode);

// SumColumn of one column over the same rows, by several filters: each row's
// number and each filter value is read from the row once, and every sum adds
// the same numbers in the same order as SumColumn (the same figure to the last
// digit, the same failure at the same row).
class ColumnSums {
 public:
  ColumnSums(CollectionRef rows, std::string column);
  // The same over the rows of a read at `positions`, each cell read as the
  // text a data row of it holds.
  ColumnSums(RowSetRef set, std::vector<size_t> positions, std::string column);
  double Sum(const std::string& filter_column, const std::string& filter_list, const std::string& mode);

 private:
  size_t RowCount() const;
  // The position of column `name` in the row set (-1 for a list of data
  // rows, or no row to read).
  int ColumnOf(const std::string& name) const;
  // The row at `at` (0-based): the strict number of the summed column (at
  // `column` of a row set), and the text of column `name` (at `column`).
  double NumberAt(size_t at, int column) const;
  std::string TextAt(size_t at, const std::string& name, int column) const;

  CollectionRef rows_;
  RowSetRef set_;
  std::vector<size_t> positions_;
  std::string column_;
  std::vector<double> numbers_;  // of the rows read so far, in order
  std::unordered_map<std::string, std::vector<std::string>> filter_values_;
};

}  // namespace rovenna
