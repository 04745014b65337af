#include "platform/sql_dialects.h"

#include <algorithm>

#include "platform/text_rules.h"

namespace rovenna {
namespace {

// `name` between `open` and `close`, a `close` inside written twice.
std::string Delimited(const std::string& name, char open, char close) {
  std::string out(1, open);
  for (char c : name) {
    if (c == close) out += close;
    out += c;
  }
  return out + close;
}

}  // namespace

// ---------------------------------------------------------------- embedded SQLite

std::string SqliteDialect::SelectFirstRow(const std::string& rest) const { return "SELECT " + rest + " LIMIT 1"; }

std::string SqliteDialect::QuoteIdentifier(const std::string& name) const { return Delimited(name, '"', '"'); }

// ---------------------------------------------------------------- through ODBC

std::vector<std::string> ServerDialect::SessionStatements() const { return {}; }

std::vector<std::string> ServerDialect::BeginStatements(bool) const { return {}; }

std::vector<std::string> ServerDialect::WriteLockStatements() const { return {}; }

std::vector<std::string> ServerDialect::SnapshotStatements() const { return {}; }

std::vector<std::string> ServerDialect::ReadOnlyStatements() const { return BeginStatements(false); }

std::vector<std::string> ServerDialect::ReadOnlyEndStatements() const { return {}; }

std::vector<Statement> ServerDialect::HeldQueryStatements(const std::string& query) const { return {{query, {}}}; }

std::string ServerDialect::ReleaseSavepoint(const std::string& name) const {
  const std::string release = traits_.release_savepoint;
  return release.empty() ? "" : release + name;
}

std::string ServerDialect::LockTimeout(int milliseconds) const {
  const std::string start = traits_.lock_timeout;
  if (start.empty()) return "";
  const int tries = traits_.locked_statement_tries;
  return start + std::to_string(milliseconds / tries + (milliseconds % tries != 0 ? 1 : 0));
}

bool ServerDialect::IsFaultCode(int native) const { return HasNativeCode(traits_.fault_codes, native); }

bool ServerDialect::IsLockedFileCode(int native) const { return HasNativeCode(traits_.locked_file_codes, native); }

bool ServerDialect::HasNativeCode(std::span<const int> codes, int native) const {
  return std::ranges::find(codes, native & traits_.native_code_mask) != codes.end();
}

// ---------------------------------------------------------------- SQLite through ODBC

std::string SqliteOdbcDialect::SelectFirstRow(const std::string& rest) const { return sqlite_.SelectFirstRow(rest); }

std::string SqliteOdbcDialect::QuoteIdentifier(const std::string& name) const { return sqlite_.QuoteIdentifier(name); }

std::string SqliteOdbcDialect::TableIn(const std::string& database, const std::string& table) const {
  return QuoteIdentifier(database) + "." + QuoteIdentifier(table);
}

CatalogPlace SqliteOdbcDialect::PlaceOf(const std::string&) const { return {}; }

std::vector<std::string> SqliteOdbcDialect::BeginStatements(bool write) const {
  return {write ? "BEGIN IMMEDIATE" : "BEGIN"};
}

// A deferred transaction, as on the embedded backend: the file's read lock
// is taken by the first read.
std::vector<std::string> SqliteOdbcDialect::SnapshotStatements() const { return BeginStatements(false); }

// query_only refuses every change of a database file on the connection.
std::vector<std::string> SqliteOdbcDialect::ReadOnlyStatements() const { return {"BEGIN", "PRAGMA query_only = 1"}; }

std::vector<std::string> SqliteOdbcDialect::ReadOnlyEndStatements() const { return {"PRAGMA query_only = 0"}; }

// ---------------------------------------------------------------- SQL Server

// TOP follows DISTINCT in a select list.
std::string SqlServerDialect::SelectFirstRow(const std::string& rest) const {
  constexpr std::string_view kDistinct = "DISTINCT ";
  if (rest.size() > kDistinct.size() && UpperCase(rest.substr(0, kDistinct.size())) == kDistinct) {
    return "SELECT DISTINCT TOP 1 " + rest.substr(kDistinct.size());
  }
  return "SELECT TOP 1 " + rest;
}

std::string SqlServerDialect::QuoteIdentifier(const std::string& name) const { return Delimited(name, '[', ']'); }

std::string SqlServerDialect::TableIn(const std::string& database, const std::string& table) const {
  return QuoteIdentifier(database) + ".dbo." + QuoteIdentifier(table);
}

CatalogPlace SqlServerDialect::PlaceOf(const std::string& database) const {
  if (database.empty()) return {};
  return {database, "dbo"};
}

std::vector<std::string> SqlServerDialect::SessionStatements() const { return {"SET DATEFORMAT ymd"}; }

// sp_getapplock answers a timeout with a negative status instead of an
// error: the batch raises it.
std::vector<std::string> SqlServerDialect::BeginStatements(bool write) const {
  if (!write) return {"BEGIN TRANSACTION"};
  return {"BEGIN TRANSACTION",
          "DECLARE @status int; "
          "EXEC @status = sp_getapplock @Resource = 'rovenna write', @LockMode = 'Exclusive', "
          "@LockOwner = 'Transaction', @LockTimeout = 30000; "
          "IF @status < 0 RAISERROR('the write lock cannot be taken: another terminal holds it', 16, 1)"};
}

// ---------------------------------------------------------------- PostgreSQL

std::string PostgreSqlDialect::SelectFirstRow(const std::string& rest) const { return "SELECT " + rest + " LIMIT 1"; }

std::string PostgreSqlDialect::QuoteIdentifier(const std::string& name) const { return Delimited(name, '"', '"'); }

std::string PostgreSqlDialect::TableIn(const std::string& database, const std::string& table) const {
  return QuoteIdentifier(database) + "." + QuoteIdentifier(table);
}

CatalogPlace PostgreSqlDialect::PlaceOf(const std::string& database) const { return {"", database}; }

std::vector<std::string> PostgreSqlDialect::WriteLockStatements() const {
  return {"SET LOCAL lock_timeout = '30s'", "SELECT pg_advisory_xact_lock(hashtext('rovenna write'))"};
}

// The first statement of the transaction: its snapshot is taken by the
// first read after it.
std::vector<std::string> PostgreSqlDialect::SnapshotStatements() const {
  return {"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"};
}

std::vector<std::string> PostgreSqlDialect::ReadOnlyStatements() const { return {"SET TRANSACTION READ ONLY"}; }

// A session-level advisory lock that a query took outlives its transaction:
// it is let go.
std::vector<std::string> PostgreSqlDialect::ReadOnlyEndStatements() const {
  return {"SELECT pg_advisory_unlock_all()"};
}

// The driver sends a text as the server's simple query, which runs every
// statement in it. Opened as a cursor, the query is parsed by the server on
// its own and held to one statement that gives rows (a text of more is
// refused: "cannot open multi-query plan as cursor"), then its rows are
// fetched. The query reaches the block as a setting of the transaction.
std::vector<Statement> PostgreSqlDialect::HeldQueryStatements(const std::string& query) const {
  return {{"SELECT set_config('rovenna.held_query', ?, true)", {Value(query)}},
          {"DO $rovenna$DECLARE held refcursor := 'rovenna_held_query'; "
           "BEGIN OPEN held FOR EXECUTE current_setting('rovenna.held_query'); END$rovenna$",
           {}},
          {"FETCH ALL FROM rovenna_held_query", {}}};
}

// ---------------------------------------------------------------- choice

std::unique_ptr<ServerDialect> DialectForEngine(std::string_view dbms_name) {
  const std::string name = UpperCase(std::string(dbms_name));
  if (name.find("SQLITE") != std::string::npos) return std::make_unique<SqliteOdbcDialect>();
  if (name.find("SQL SERVER") != std::string::npos) return std::make_unique<SqlServerDialect>();
  if (name.find("POSTGRES") != std::string::npos) return std::make_unique<PostgreSqlDialect>();
  return nullptr;
}

}  // namespace rovenna
