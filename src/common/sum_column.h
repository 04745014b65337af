// The sum of one numeric column over a row list.
#pragma once

#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Adds up the strict numeric value of `column` over `rows`. With a
// `filter_column` and `mode` "In", only rows whose filter value occurs in
// `filter_list` (as a substring) count; with "NoIn" only those whose value
// does not. Any other mode, or no filter column, counts every row. Every
// row's `column` must be a number, also in rows the filter drops.
double SumColumn(CollectionRef& rows, const std::string& column, const std::string& filter_column,
                 const std::string& filter_list, std::string& mode);

}  // namespace rovenna
