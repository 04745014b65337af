#include "support/odbc_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/embedded_sql.h"
#include "platform/odbc_gateway.h"
#include "platform/server_schema.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna::testing {
namespace {

int16_t Open(OdbcGateway& gateway, std::string server) {
  std::string database, user, password, vardo, vardo_connection, ini_file;
  return gateway.OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
}

// A database name no other test (of this or another process) uses.
std::string UniqueDatabaseName() {
  static std::atomic<int> counter{0};
  std::random_device random;
  return "rovenna_test_" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1)) + "_" +
         std::to_string(random() % 1000000);
}

// Runs one statement on the maintenance database; "" or the error.
std::string OnServer(const std::string& sql) {
  OdbcGateway gateway;
  if (Open(gateway, PostgreSqlTestConnection()) != 0) return gateway.LastError();
  try {
    gateway.ExecuteSql({sql, {}});
  } catch (const CallError& e) {
    return e.description();
  }
  return "";
}

// Drops `database` from the test server with no more right than its
// CREATEDB: first it ends the sessions of its own login still connected
// there (the connections a thread keeps between calls), which any login may
// end, then drops it plainly, which ends an autovacuum worker there itself
// and waits up to 5 s for the rest. DROP DATABASE … WITH (FORCE) would need
// the right to end every session in it, an autovacuum worker's included,
// which such a login has not (42501). "" or the error.
std::string DropTestDatabase(const std::string& database) {
  OdbcGateway gateway;
  if (Open(gateway, PostgreSqlTestConnection()) != 0) return gateway.LastError();
  try {
    std::string ended;
    if (gateway.QueryValue({"SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                            "WHERE datname = ? AND usename = current_user AND pid <> pg_backend_pid()",
                            {Value(database)}},
                           ended) != 0 ||
        gateway.ExecuteSql({"DROP DATABASE IF EXISTS " + PostgreSqlDialect().QuoteIdentifier(database), {}}) != 0) {
      return gateway.LastError();
    }
  } catch (const CallError& e) {
    return e.description();
  }
  return "";
}

}  // namespace

std::string BackendName(OdbcBackend backend) {
  return backend == OdbcBackend::kSqliteDriver ? "SqliteDriver" : "PostgreSql";
}

void PrintTo(OdbcBackend backend, std::ostream* os) { *os << BackendName(backend); }

std::string PostgreSqlTestConnection() {
  const char* value = std::getenv("ROVENNA_TEST_PG_CONNECTION");
  return value == nullptr ? "" : value;
}

std::string UnavailableReason(OdbcBackend backend) {
  if (backend == OdbcBackend::kSqliteDriver && !std::filesystem::exists(ROVENNA_SQLITE_ODBC_DRIVER)) {
    return std::string("no SQLite ODBC driver at ") + ROVENNA_SQLITE_ODBC_DRIVER + " (scripts/setup.sh installs it)";
  }
  if (backend == OdbcBackend::kPostgreSql && PostgreSqlTestConnection().empty()) {
    return "no PostgreSQL server: set ROVENNA_TEST_PG_CONNECTION to an ODBC connection string of one "
           "(scripts/test.sh starts a throw-away server and sets it)";
  }
  return "";
}

OdbcVenue::OdbcVenue(OdbcBackend backend, const std::string& folder, VenueContent content) : backend_(backend) {
  const bool demo = content == VenueContent::kDemo;
  if (backend == OdbcBackend::kSqliteDriver) {
    const std::string path = folder + "/" + UniqueDatabaseName() + ".db";
    SqliteGateway creator;
    if (creator.OpenFile(path, true) != 0 ||
        creator.ExecuteScript("BEGIN;" + std::string(kSchemaSql) + (demo ? kDemoSql : "") + ";COMMIT;") != 0) {
      failure_ = creator.LastError();
    }
    connection_ = SqliteOdbcConnection(path);
    return;
  }
  failure_ = UnavailableReason(backend);
  if (!failure_.empty()) return;
  const std::string name = UniqueDatabaseName();
  failure_ = OnServer("CREATE DATABASE " + PostgreSqlDialect().QuoteIdentifier(name));
  if (!failure_.empty()) return;
  database_ = name;
  connection_ = ComposeConnectionString(PostgreSqlTestConnection(), name, "", "", "");
  if (content == VenueContent::kNothing) return;
  // The same statements as `rovenna init --connection`.
  OdbcGateway gateway;
  if (Open(gateway, connection_) != 0) {
    failure_ = gateway.LastError();
    return;
  }
  std::vector<Statement> statements = VenueStatements(SqlEngine::kPostgreSql, demo);
  if (gateway.ExecuteSqlList(statements) != 0) failure_ = gateway.LastError();
}

OdbcVenue::~OdbcVenue() {
  if (!database_.empty()) {
    const std::string error = DropTestDatabase(database_);
    EXPECT_EQ(error, "") << "the test database " << database_ << " stays";
  }
}

DictionaryRef OdbcVenue::Link() const {
  return Dictionary::New({{"连接类型", Value("1")},
                          {"LingServerName", Value(connection_)},
                          {"LinkDataName", Value("")},
                          {"LinkUserName", Value("")},
                          {"LinkPassWord", Value("")},
                          {"Vardo", Value("")},
                          {"VardoConnection", Value("")},
                          {"IniFileName", Value("")}});
}

std::vector<std::vector<std::string>> OdbcVenue::Rows(const std::string& sql) const {
  OdbcGateway gateway;
  EXPECT_EQ(Open(gateway, connection_), 0) << gateway.LastError();
  return RowTexts(gateway, Statement{sql, {}});
}

std::string OdbcVenue::Run(const std::string& script) const {
  OdbcGateway gateway;
  if (Open(gateway, connection_) != 0) return gateway.LastError();
  const SqlEngine engine = backend_ == OdbcBackend::kSqliteDriver ? SqlEngine::kSqlite : SqlEngine::kPostgreSql;
  std::vector<Statement> statements;
  for (std::string& sql : ScriptStatements(script, engine)) statements.push_back({std::move(sql), {}});
  try {
    if (gateway.ExecuteSqlList(statements) != 0) return gateway.LastError();
  } catch (const CallError& e) {
    return e.description();
  }
  return "";
}

std::string RouteName(Route route) {
  switch (route) {
    case Route::kEmbedded:
      return "Embedded";
    case Route::kSqliteDriver:
      return BackendName(OdbcBackend::kSqliteDriver);
    case Route::kPostgreSql:
      return BackendName(OdbcBackend::kPostgreSql);
  }
  return "";
}

void PrintTo(Route route, std::ostream* os) { *os << RouteName(route); }

RouteVenue::RouteVenue(Route route) : dir_(std::make_unique<TempDir>()) {
  if (route == Route::kEmbedded) {
    path_ = dir_->File("venue.db");
    DemoTemplate().CopyTo(path_);
    return;
  }
  const OdbcBackend backend = route == Route::kSqliteDriver ? OdbcBackend::kSqliteDriver : OdbcBackend::kPostgreSql;
  unavailable_ = UnavailableReason(backend);
  if (unavailable_.empty()) odbc_ = std::make_unique<OdbcVenue>(backend, dir_->path());
}

// The ODBC venue (and its file) goes before its folder.
RouteVenue::~RouteVenue() { odbc_.reset(); }

std::string RouteVenue::Failed() const { return odbc_ ? odbc_->Failed() : ""; }

DictionaryRef RouteVenue::Link() const {
  if (odbc_) return odbc_->Link();
  return Dictionary::New({{"连接类型", Value("1")}, {"LingServerName", Value("")}, {"LinkDataName", Value(path_)}});
}

std::string RouteVenue::Run(const std::string& script) const {
  if (odbc_) return odbc_->Run(script);
  SqliteGateway writer;
  if (writer.OpenFile(path_, false) != 0 || writer.ExecuteScript(script) != 0) return writer.LastError();
  return "";
}

std::vector<std::vector<std::string>> RouteVenue::Rows(const std::string& sql) const {
  return odbc_ ? odbc_->Rows(sql) : FileRows(path_, sql);
}

}  // namespace rovenna::testing

// The PostgreSQL ODBC driver keeps a few bytes per process that it never
// frees; they are not the component's (read by LeakSanitizer at exit).
extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }
