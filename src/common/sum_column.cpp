/*
 * Sums one column's strict numbers over either a collection of data rows or chosen positions of a
 * row set. SumColumn builds a one-off ColumnSums and runs a single Sum. A ColumnSums that is kept
 * caches each row's number in numbers_, and each filter column's texts in filter_values_, the
 * first time a Sum reaches that row. Later Sums with other filters therefore reread nothing, and a
 * Sum that failed partway resumes at the first row not yet cached.
 */
#include "common/sum_column.h"

#include <utility>

#include "common/record_view.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

double SumColumn(CollectionRef& rows, const std::string& column, const std::string& filter_column,
                 const std::string& filter_list, std::string& mode) {
  return ColumnSums(rows, column).Sum(filter_column, filter_list, mode);
}

ColumnSums::ColumnSums(CollectionRef rows, std::string column) : rows_(std::move(rows)), column_(std::move(column)) {}

ColumnSums::ColumnSums(RowSetRef set, std::vector<size_t> positions, std::string column)
    : set_(std::move(set)), positions_(std::move(positions)), column_(std::move(column)) {}

// A row set counts only its chosen positions, and a collection counts all its items.
size_t ColumnSums::RowCount() const { return set_ ? positions_.size() : static_cast<size_t>(rows_->Count()); }

int ColumnSums::ColumnOf(const std::string& name) const {
  // Data rows are read by name, so they need no position. With no positions, the loop of Sum never
  // asks for one.
  if (!set_ || positions_.empty()) return -1;
  const int column = set_->Column(name);
  if (column < 0) RaiseNoColumn(name);
  return column;
}

double ColumnSums::NumberAt(size_t at, int column) const {
  // Positions here are 0-based while collections are 1-based, hence the +1. Data rows go through
  // NumberOf, and row set cells go through StrictNumber on their text.
  if (!set_) return NumberOf(rows_->Item(static_cast<int>(at) + 1).Item(column_), "column", column_);
  return StrictNumber(set_->Text(positions_[at], static_cast<size_t>(column)), "column", column_);
}

std::string ColumnSums::TextAt(size_t at, const std::string& name, int column) const {
  if (!set_) return rows_->Item(static_cast<int>(at) + 1).Item(name).ToText();
  return std::string(set_->Text(positions_[at], static_cast<size_t>(column)));
}

double ColumnSums::Sum(const std::string& filter_column, const std::string& filter_list, const std::string& mode) {
  if (!rows_ && !set_) RaiseError(kErrObjectNotSet);
  // Only "In" and "NoIn" filter. With any other mode, or an empty filter column, filter_values
  // stays null and no filter text is read.
  const bool filtered = !filter_column.empty() && (mode == "In" || mode == "NoIn");
  // A filter column's cache is shared by every Sum that filters on it, whatever its list or mode.
  std::vector<std::string>* filter_values = filtered ? &filter_values_[filter_column] : nullptr;
  double sum = 0;
  const size_t count = RowCount();
  // A row set's columns are found once, when first read (a missing one fails
  // where a data row's item would).
  constexpr int kNotFound = -2;
  int number_column = kNotFound;
  int filter_at = kNotFound;
  for (size_t at = 0; at < count; ++at) {
    // A row is read the first time a sum reaches it: its number, then its
    // filter value, as a sum row by row reads them.
    if (numbers_.size() == at) {
      if (number_column == kNotFound) number_column = ColumnOf(column_);
      numbers_.push_back(NumberAt(at, number_column));
    }
    double value = numbers_[at];
    if (filter_values) {
      if (filter_values->size() == at) {
        if (filter_at == kNotFound) filter_at = ColumnOf(filter_column);
        filter_values->push_back(TextAt(at, filter_column, filter_at));
      }
      // This is a substring test. For example, "A1" is listed in "A1,B2", and so is "1". An empty
      // value is found in any list.
      const bool listed = filter_list.find((*filter_values)[at]) != std::string::npos;
      // "In" keeps listed rows and "NoIn" keeps unlisted ones. A dropped row adds 0, but its
      // number was still read, so a non-number fails there too.
      if (listed != (mode == "In")) value = 0;
    }
    // The running total goes through CheckFinite after every row, so any failure it raises comes
    // at the row that produced it.
    sum = CheckFinite(sum + value);
  }
  return sum;
}

}  // namespace rovenna
