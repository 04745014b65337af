#include "common/sum_column.h"

#include <utility>

#include "common/record_view.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

double SumColumn(CollectionRef& rows, const std::string& column, const std::string& filter_column,
                 const std::string& filter_list, std::string& mode) {
  return ColumnSums(rows, column).Sum(filter_column, filter_list, mode);
}

ColumnSums::ColumnSums(CollectionRef rows, std::string column) : rows_(std::move(rows)), column_(std::move(column)) {}

double ColumnSums::Sum(const std::string& filter_column, const std::string& filter_list, const std::string& mode) {
  if (!rows_) RaiseError(kErrObjectNotSet);
  const bool filtered = !filter_column.empty() && (mode == "In" || mode == "NoIn");
  std::vector<std::string>* filter_values = filtered ? &filter_values_[filter_column] : nullptr;
  double sum = 0;
  for (int i = 1; i <= rows_->Count(); ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    // A row is read the first time a sum reaches it: its number, then its
    // filter value, as a sum row by row reads them.
    if (numbers_.size() == at) numbers_.push_back(NumberOf(rows_->Item(i).Item(column_), "column", column_));
    double value = numbers_[at];
    if (filter_values) {
      if (filter_values->size() == at) filter_values->push_back(rows_->Item(i).Item(filter_column).ToText());
      const bool listed = filter_list.find((*filter_values)[at]) != std::string::npos;
      if (listed != (mode == "In")) value = 0;
    }
    sum = CheckFinite(sum + value);
  }
  return sum;
}

}  // namespace rovenna
