// Copy sources that nest deeply, for the statement reader's limits.
#pragma once

#include <string>

namespace rovenna::testing {

// `levels` WITH clauses, each holding the next in its query.
inline std::string NestedWithClauses(int levels) {
  std::string sql;
  for (int i = 0; i < levels; ++i) sql += "WITH a AS (";
  sql += "SELECT 1";
  for (int i = 0; i < levels; ++i) sql += ") SELECT 1";
  return sql;
}

}  // namespace rovenna::testing
