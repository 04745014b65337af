// The file that SQLite's ODBC driver creates as it connects: the file its
// "Database" names, when none is there.
#pragma once

#include <string>

namespace rovenna {

// Whether `path` is a file of 0 bytes: a SQLite database file that a
// connection created and nothing was written to (SQLite writes a file's
// first page with its first table), which holds no database yet.
bool IsEmptyFile(const std::string& path);

// The file a connection through SQLite's ODBC driver would create, noted
// before it connects, so that a file it created and nothing was written to
// can go again.
class DriverCreatedFile {
 public:
  // Notes the database that `connection` (a connection string or data
  // source name) names, when no file is there yet; where the name is a
  // symbolic link to a missing file, the file at the end of the links,
  // which the driver creates. Nothing is noted for a file that is there, or
  // for links that do not end (a loop).
  explicit DriverCreatedFile(const std::string& connection);

  // Removes the noted file if it is there with 0 bytes: one the driver
  // created, to which nothing was written. A file that was there before, or
  // one that holds anything, is never touched; nor are the links to it.
  void RemoveIfEmpty() const;

 private:
  std::string path_;
};

}  // namespace rovenna
