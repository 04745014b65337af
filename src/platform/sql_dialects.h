// The SQL dialects of the engines the component speaks to: the embedded
// SQLite file, and the engines reached through ODBC (SQLite through its ODBC
// driver, SQL Server, PostgreSQL).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rovenna/gateway.h"

namespace rovenna {

// The embedded backend's dialect: getdate() and minutes_between() are
// functions the embedded gateway adds to its connection.
class SqliteDialect : public SqlDialect {
 public:
  std::string Now() const override;
  std::string MinutesBetween(const std::string& from, const std::string& to) const override;
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
};

enum class SqlEngine { kSqlite, kSqlServer, kPostgreSql };

// Where the catalogue finds a table (the arguments of SQLTables).
struct CatalogPlace {
  std::string catalog;
  std::string schema;
};

// The dialect of an engine reached through ODBC: the shared constructs, and
// what the ODBC gateway needs besides them: how a table of another database
// is named, and how transactions, the write lock and savepoints are said.
class ServerDialect : public SqlDialect {
 public:
  virtual SqlEngine Engine() const = 0;
  // The engine's name in messages.
  virtual std::string EngineName() const = 0;
  // The delimited name of `table` in the other database `database`.
  virtual std::string TableIn(const std::string& database, const std::string& table) const = 0;
  // Where the catalogue looks for a table of `database` ("" for the current
  // database).
  virtual CatalogPlace PlaceOf(const std::string& database) const = 0;
  // Whether transactions are begun, committed and rolled back by statements
  // (BeginStatement, "COMMIT", "ROLLBACK") rather than by the ODBC
  // connection's autocommit switch.
  virtual bool TransactionsByStatement() const = 0;
  // Statements that begin a transaction by statement; with `write` it takes
  // the write lock before anything is read.
  virtual std::vector<std::string> BeginStatements(bool write) const = 0;
  // Statements run first in a write transaction begun by the connection's
  // autocommit switch, taking the write lock before anything is read.
  virtual std::vector<std::string> WriteLockStatements() const = 0;
  virtual std::string Savepoint(const std::string& name) const = 0;
  // "" when the engine has no release.
  virtual std::string ReleaseSavepoint(const std::string& name) const = 0;
  virtual std::string RollbackToSavepoint(const std::string& name) const = 0;
  // Whether moments read from timestamp columns come back with parts the
  // component does not write (a fraction of a second), so that they are
  // rewritten "yyyy-mm-dd hh:mm:ss".
  virtual bool RewritesMoments() const = 0;
};

// SQLite through its ODBC driver: the embedded dialect's quoting and first
// row, with the current moment and the minute difference in plain SQLite
// (the embedded functions do not exist on the driver's connection). Another
// database is not reachable.
class SqliteOdbcDialect : public ServerDialect {
 public:
  std::string Now() const override;
  std::string MinutesBetween(const std::string& from, const std::string& to) const override;
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
  SqlEngine Engine() const override { return SqlEngine::kSqlite; }
  std::string EngineName() const override { return "SQLite"; }
  std::string TableIn(const std::string& database, const std::string& table) const override;
  CatalogPlace PlaceOf(const std::string& database) const override;
  bool TransactionsByStatement() const override { return true; }
  std::vector<std::string> BeginStatements(bool write) const override;
  std::vector<std::string> WriteLockStatements() const override { return {}; }
  std::string Savepoint(const std::string& name) const override;
  std::string ReleaseSavepoint(const std::string& name) const override;
  std::string RollbackToSavepoint(const std::string& name) const override;
  bool RewritesMoments() const override { return false; }

 private:
  SqliteDialect sqlite_;
};

// T-SQL: getdate(), datediff(mi, …), TOP 1, [D].dbo.[T], bracket quoting;
// the write lock is an exclusive application lock owned by the transaction.
class SqlServerDialect : public ServerDialect {
 public:
  std::string Now() const override;
  std::string MinutesBetween(const std::string& from, const std::string& to) const override;
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
  SqlEngine Engine() const override { return SqlEngine::kSqlServer; }
  std::string EngineName() const override { return "SQL Server"; }
  std::string TableIn(const std::string& database, const std::string& table) const override;
  CatalogPlace PlaceOf(const std::string& database) const override;
  bool TransactionsByStatement() const override { return false; }
  std::vector<std::string> BeginStatements(bool) const override { return {}; }
  std::vector<std::string> WriteLockStatements() const override;
  std::string Savepoint(const std::string& name) const override;
  std::string ReleaseSavepoint(const std::string& name) const override;
  std::string RollbackToSavepoint(const std::string& name) const override;
  bool RewritesMoments() const override { return true; }
};

// PostgreSQL: now(), minute boundaries crossed from the moments truncated to
// the minute, LIMIT 1, another database as a schema, double-quote quoting;
// the write lock is a transaction-scoped advisory lock.
class PostgreSqlDialect : public ServerDialect {
 public:
  std::string Now() const override;
  std::string MinutesBetween(const std::string& from, const std::string& to) const override;
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
  SqlEngine Engine() const override { return SqlEngine::kPostgreSql; }
  std::string EngineName() const override { return "PostgreSQL"; }
  std::string TableIn(const std::string& database, const std::string& table) const override;
  CatalogPlace PlaceOf(const std::string& database) const override;
  bool TransactionsByStatement() const override { return false; }
  std::vector<std::string> BeginStatements(bool) const override { return {}; }
  std::vector<std::string> WriteLockStatements() const override;
  std::string Savepoint(const std::string& name) const override;
  std::string ReleaseSavepoint(const std::string& name) const override;
  std::string RollbackToSavepoint(const std::string& name) const override;
  bool RewritesMoments() const override { return true; }
};

// The dialect of the engine an ODBC driver reports (SQLGetInfo
// SQL_DBMS_NAME), or null for an engine the component does not speak.
std::unique_ptr<ServerDialect> DialectForEngine(std::string_view dbms_name);

}  // namespace rovenna
