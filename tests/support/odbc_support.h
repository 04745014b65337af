// Databases reached through ODBC as the tests reach them: the SQLite ODBC
// driver by the path of its library (no ODBC configuration is needed), and
// the PostgreSQL server named by ROVENNA_TEST_PG_CONNECTION (scripts/test.sh
// starts one and sets it).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "rovenna/value.h"

namespace rovenna::testing {

class TempDir;

// A driver connection string for the SQLite database file at `path`.
inline std::string SqliteOdbcConnection(const std::string& path) {
  return std::string("DRIVER=") + ROVENNA_SQLITE_ODBC_DRIVER + ";Database=" + path;
}

enum class OdbcBackend { kSqliteDriver, kPostgreSql };

// "SqliteDriver" or "PostgreSql" (test names).
std::string BackendName(OdbcBackend backend);
// A backend prints as its name in the test log.
void PrintTo(OdbcBackend backend, std::ostream* os);

// The connection string of the test server's maintenance database: the
// value of ROVENNA_TEST_PG_CONNECTION, "" when it is not set.
std::string PostgreSqlTestConnection();

// Why a test on `backend` cannot run here ("" when it can).
std::string UnavailableReason(OdbcBackend backend);

// What a new venue holds.
enum class VenueContent { kNothing, kSchema, kDemo };

// A venue of its own reached through ODBC: a new SQLite file in `folder`
// through the SQLite driver, or a new database on the PostgreSQL test server
// (dropped again when the venue dies), holding `content`. Failed() tells
// whether it could be made, and why not.
class OdbcVenue {
 public:
  OdbcVenue(OdbcBackend backend, const std::string& folder, VenueContent content = VenueContent::kDemo);
  ~OdbcVenue();
  OdbcVenue(const OdbcVenue&) = delete;
  OdbcVenue& operator=(const OdbcVenue&) = delete;

  const std::string& Failed() const { return failure_; }
  // The "LingServerName" that reaches it.
  const std::string& Connection() const { return connection_; }
  // The link values of SetLocalConnect that reach it.
  DictionaryRef Link() const;
  // Every row of a query through a connection of its own, each as its column
  // texts.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
  // Runs statements in the venue's dialect, all or nothing; "" or the error.
  std::string Run(const std::string& script) const;

 private:
  OdbcBackend backend_;
  std::string database_;  // the PostgreSQL database made for it
  std::string connection_;
  std::string failure_;
};

// The ways a test reaches a venue: a file the embedded backend opens, or a
// venue through ODBC on one of the backends above.
enum class Route { kEmbedded, kSqliteDriver, kPostgreSql };

// "Embedded", "SqliteDriver" or "PostgreSql" (test names).
std::string RouteName(Route route);
void PrintTo(Route route, std::ostream* os);

// A demo venue of its own on `route`: a copy of the demo template in a file
// of its own, or an OdbcVenue holding the demo.
class RouteVenue {
 public:
  explicit RouteVenue(Route route);
  ~RouteVenue();
  RouteVenue(const RouteVenue&) = delete;
  RouteVenue& operator=(const RouteVenue&) = delete;

  // Why the route cannot be tested here ("" when it can), and why the venue
  // could not be made ("" when it was).
  const std::string& Unavailable() const { return unavailable_; }
  std::string Failed() const;
  // The link values of SetLocalConnect that reach it.
  DictionaryRef Link() const;
  // Runs statements as a host writes them, all or nothing; "" or the error.
  std::string Run(const std::string& script) const;
  // Every row of a query, each as its column texts.
  std::vector<std::vector<std::string>> Rows(const std::string& sql) const;

 private:
  std::unique_ptr<TempDir> dir_;
  std::string path_;
  std::string unavailable_;
  std::unique_ptr<OdbcVenue> odbc_;
};

}  // namespace rovenna::testing
