// The SQLite ODBC driver as the tests reach it: by the path of its library
// in a driver connection string, so that no ODBC configuration is needed.
#pragma once

#include <string>

namespace rovenna::testing {

// A driver connection string for the SQLite database file at `path`.
inline std::string SqliteOdbcConnection(const std::string& path) {
  return std::string("DRIVER=") + ROVENNA_SQLITE_ODBC_DRIVER + ";Database=" + path;
}

}  // namespace rovenna::testing
