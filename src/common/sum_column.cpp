#include "common/sum_column.h"

#include "common/record_view.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

double SumColumn(CollectionRef& rows, const std::string& column, const std::string& filter_column,
                 const std::string& filter_list, std::string& mode) {
  if (!rows) RaiseError(kErrObjectNotSet);
  double sum = 0;
  for (int i = 1; i <= rows->Count(); ++i) {
    const Value& row = rows->Item(i);
    double value = NumberOf(row.Item(column), "column", column);
    if (!filter_column.empty() && (mode == "In" || mode == "NoIn")) {
      const bool listed = filter_list.find(row.Item(filter_column).ToText()) != std::string::npos;
      if (listed != (mode == "In")) value = 0;
    }
    sum = CheckFinite(sum + value);
  }
  return sum;
}

}  // namespace rovenna
