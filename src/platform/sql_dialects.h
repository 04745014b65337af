// The SQL dialects of the engines the component speaks to: the embedded
// SQLite file, and the engines reached through ODBC (SQLite through its ODBC
// driver, SQL Server, PostgreSQL).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_scope.h"
#include "platform/statement_text.h"
#include "rovenna/gateway.h"

namespace rovenna {

// The embedded backend's dialect.
class SqliteDialect : public SqlDialect {
 public:
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
};

enum class SqlEngine { kSqlite, kSqlServer, kPostgreSql };

// Where the catalogue finds a table (the arguments of SQLTables).
struct CatalogPlace {
  std::string catalog;
  std::string schema;
};

// What sets an engine reached through ODBC apart without a statement to say.
struct ServerTraits {
  SqlEngine engine;
  // The engine's name in messages.
  const char* name;
  // Whether transactions are begun, committed and rolled back by statements
  // (BeginStatements, "COMMIT", "ROLLBACK") rather than by the ODBC
  // connection's autocommit switch.
  bool transactions_by_statement;
  // Whether moments read from timestamp columns come back with parts the
  // component does not write (a fraction of a second), so that they are
  // rewritten "yyyy-mm-dd hh:mm:ss".
  bool rewrites_moments;
  // Whether text values are bound as national (Unicode) texts, so that they
  // reach the engine intact whatever code page its database keeps texts in.
  bool national_texts;
  // The statements on a savepoint, each the start the savepoint's name
  // follows; release_savepoint is "" when the engine has no release.
  const char* savepoint;
  const char* release_savepoint;
  const char* rollback_to_savepoint;
  // What a call's read snapshot holds (see SnapshotKind): SQLite's holds
  // the file's shared lock.
  SnapshotKind snapshot;
  // Whether the engine's driver can bring native code into the process
  // (SQLite's switches extension loading on for every database it opens):
  // the databases it opens are guarded while the component connects
  // (platform/driver_database_guard.h), and a read-only query runs only on
  // a connection whose database was.
  bool guarded_connect;
  // How long a statement waits for a lock where the driver keeps a setting
  // of its own for it: the key of the connection string or data source
  // that sets it in milliseconds (0 or less: without end), what the driver
  // waits when none does or the value is no whole number, and the start of
  // the statement that sets how long one try of a statement waits on a
  // connection (the number follows). "" and 0 where the engine has none.
  // SQLite's driver tries a statement that finds the file locked again as
  // long as its own wait lasts, each try waiting the connection's busy
  // timeout; with its own wait cut to 1 ms it tries a write statement twice
  // (a read once): `locked_statement_tries`.
  const char* lock_timeout_key;
  int driver_lock_timeout_ms;
  const char* lock_timeout;
  int locked_statement_tries;
  // What a diagnostic's native error code tells beyond the SQLSTATEs every
  // engine shares: the part of the code that names the error (SQLite's
  // extended codes carry the primary one in their low byte; -1 where the
  // whole number does), the codes of an error of the database itself (see
  // DatabaseFault), and those of a lock of the database's file that another
  // connection held past the wait (the message then names what holds it,
  // LockedFileCause). None where the engine's SQLSTATEs say it all.
  int native_code_mask;
  std::span<const int> fault_codes;
  std::span<const int> locked_file_codes;
  // Whether a connection the gateway lets go in a good state is kept for the
  // thread's next gateway (see IdleConnections): not a file's, which may be
  // replaced under its name.
  bool keeps_idle_connections;
  // Whether the engine's driver creates a missing database file as it
  // connects rather than failing, and the statement that counts what the
  // connected database's schema holds: a database that holds nothing is no
  // venue's, and its open is refused (see AcceptDatabaseWithoutTables).
  bool creates_missing_database_file;
  const char* schema_count;
  // The key of the driver's connection string which, 0, has the driver put
  // the bound values into a statement's text itself rather than prepare the
  // statement on the server before they are bound (the server would then
  // type each value by its place alone: a fraction beside an integer fails
  // to read). The gateway sets it 0 unless the connection string decides it:
  // a value then keeps the type its form says, as on the other engines, and
  // a text of several statements reaches the server in one message. "" where
  // the driver binds so anyway.
  const char* server_side_prepare_key;
  // Whether a result column's ADO type is read from the type name the driver
  // reports, by the embedded backend's rule (AdoTypeOfDeclaredType), rather
  // than from its ODBC SQL type: for every column where the name is the
  // declared type and the SQL types say less (SQLite's driver merges CHAR
  // into VARCHAR), or for the wide texts alone where the driver reports
  // every text as a wide one and the name ("text", "varchar", "bpchar")
  // tells them apart (PostgreSQL's).
  bool reads_declared_types;
  bool reads_declared_text_types;
  // Whether the database is one file, which the connection alone reaches
  // (no other database is reachable through it) and which is also named by
  // its file name without folder and extension.
  bool database_is_one_file;
  // How the engine reads a statement's text (its quotes, names and
  // comments), for reading a text without running it.
  SqlQuoting quoting;
};

// The dialect of an engine reached through ODBC: the shared constructs, and
// what the ODBC gateway needs besides them: how a table of another database
// is named, and how transactions, the write lock and savepoints are said.
class ServerDialect : public SqlDialect {
 public:
  SqlEngine Engine() const { return traits_.engine; }
  std::string EngineName() const { return traits_.name; }
  bool TransactionsByStatement() const { return traits_.transactions_by_statement; }
  bool RewritesMoments() const { return traits_.rewrites_moments; }
  bool NationalTexts() const { return traits_.national_texts; }
  SnapshotKind Snapshot() const { return traits_.snapshot; }
  bool GuardedConnect() const { return traits_.guarded_connect; }
  // The key that sets how long the driver waits for a lock, and what it
  // waits without it; "" and 0 where the engine has none.
  std::string LockTimeoutKey() const { return traits_.lock_timeout_key; }
  int DriverLockTimeout() const { return traits_.driver_lock_timeout_ms; }
  // The statement that makes a statement wait up to `milliseconds` in all
  // for a lock, the driver's own wait cut short (see
  // ServerTraits::lock_timeout_key); "" where the engine has none.
  std::string LockTimeout(int milliseconds) const;
  // Whether a diagnostic's native error code reports an error of the
  // database itself, or a lock of its file held past the wait (see
  // ServerTraits::fault_codes).
  bool IsFaultCode(int native) const;
  bool IsLockedFileCode(int native) const;
  bool KeepsIdleConnections() const { return traits_.keeps_idle_connections; }
  bool CreatesMissingDatabaseFile() const { return traits_.creates_missing_database_file; }
  // The statement that counts what the database's schema holds; "" where the
  // driver creates no missing file.
  std::string SchemaCount() const { return traits_.schema_count; }
  // The key that has the driver bind values itself; "" where it does anyway.
  std::string ServerSidePrepareKey() const { return traits_.server_side_prepare_key; }
  bool ReadsDeclaredTypes() const { return traits_.reads_declared_types; }
  bool ReadsDeclaredTextTypes() const { return traits_.reads_declared_text_types; }
  bool DatabaseIsOneFile() const { return traits_.database_is_one_file; }
  const SqlQuoting& Quoting() const { return traits_.quoting; }
  // The delimited name of `table` in the other database `database`.
  virtual std::string TableIn(const std::string& database, const std::string& table) const = 0;
  // Where the catalogue looks for a table of `database` ("" for the current
  // database).
  virtual CatalogPlace PlaceOf(const std::string& database) const = 0;
  // Statements run once on a new connection, before anything else. None by
  // default.
  virtual std::vector<std::string> SessionStatements() const;
  // Statements that begin a transaction by statement; with `write` it takes
  // the write lock before anything is read. None by default.
  virtual std::vector<std::string> BeginStatements(bool write) const;
  // Statements run first in a write transaction begun by the connection's
  // autocommit switch, taking the write lock before anything is read. None
  // by default.
  virtual std::vector<std::string> WriteLockStatements() const;
  // Statements that begin the read snapshot of a call: the whole begin
  // where transactions are begun by statement, otherwise the statements run
  // first in the transaction the autocommit switch began. None (the
  // default) where the engine reads each statement by itself within a call.
  virtual std::vector<std::string> SnapshotStatements() const;
  // Statements that begin a transaction for a query that must not write
  // (the whole begin where transactions are begun by statement, otherwise
  // what runs first after the autocommit switch), and those run after it
  // ends to undo what they set. By default a plain transaction, which the
  // gateway rolls back after the query.
  virtual std::vector<std::string> ReadOnlyStatements() const;
  virtual std::vector<std::string> ReadOnlyEndStatements() const;
  // The statements that read `query` (one of no bound values) so that the
  // server itself holds it to one statement, run in order inside the
  // read-only transaction: the rows of the last are the query's, and the
  // query travels in them as a bound value, never in their text. By default
  // the query itself: SQLite's driver prepares one statement and refuses a
  // text of more; SQL Server runs a batch of any number as one (nothing
  // holds it to one there).
  virtual std::vector<Statement> HeldQueryStatements(const std::string& query) const;
  std::string Savepoint(const std::string& name) const { return traits_.savepoint + name; }
  // "" when the engine has no release.
  std::string ReleaseSavepoint(const std::string& name) const;
  std::string RollbackToSavepoint(const std::string& name) const { return traits_.rollback_to_savepoint + name; }

 protected:
  explicit ServerDialect(ServerTraits traits) : traits_(traits) {}

 private:
  // Whether `codes` holds the part of `native` that names the error.
  bool HasNativeCode(std::span<const int> codes, int native) const;

  ServerTraits traits_;
};

// SQLite through its ODBC driver: the embedded dialect's quoting and first
// row. Another database is not reachable.
class SqliteOdbcDialect : public ServerDialect {
 public:
  SqliteOdbcDialect()
      : ServerDialect({.engine = SqlEngine::kSqlite,
                       .name = "SQLite",
                       .transactions_by_statement = true,
                       .rewrites_moments = false,
                       .national_texts = false,
                       .savepoint = "SAVEPOINT ",
                       .release_savepoint = "RELEASE ",
                       .rollback_to_savepoint = "ROLLBACK TO ",
                       .snapshot = SnapshotKind::kFileLock,
                       .guarded_connect = true,
                       .lock_timeout_key = "Timeout",
                       .driver_lock_timeout_ms = 100000,
                       .lock_timeout = "PRAGMA busy_timeout = ",
                       .locked_statement_tries = 2,
                       .native_code_mask = 0xff,
                       .fault_codes = kFaultCodes,
                       .locked_file_codes = kLockedFileCodes,
                       .keeps_idle_connections = false,
                       .creates_missing_database_file = true,
                       .schema_count = "SELECT count(*) FROM sqlite_master",
                       .server_side_prepare_key = "",
                       .reads_declared_types = true,
                       .reads_declared_text_types = false,
                       .database_is_one_file = true,
                       .quoting = kSqliteQuoting}) {}
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
  std::string TableIn(const std::string& database, const std::string& table) const override;
  CatalogPlace PlaceOf(const std::string& database) const override;
  std::vector<std::string> BeginStatements(bool write) const override;
  std::vector<std::string> SnapshotStatements() const override;
  std::vector<std::string> ReadOnlyStatements() const override;
  std::vector<std::string> ReadOnlyEndStatements() const override;

 private:
  // SQLite's primary result codes: SQLITE_BUSY, SQLITE_LOCKED, SQLITE_IOERR,
  // SQLITE_CORRUPT, SQLITE_FULL, SQLITE_CANTOPEN, SQLITE_NOTADB; the first two
  // a lock of the file.
  static constexpr int kFaultCodes[] = {5, 6, 10, 11, 13, 14, 26};
  static constexpr int kLockedFileCodes[] = {5, 6};

  SqliteDialect sqlite_;
};

// T-SQL: TOP 1, [D].dbo.[T], bracket quoting;
// transactions are begun by BEGIN TRANSACTION (the driver's manual-commit
// mode would leave the transaction to begin implicitly with the first
// statement that reads a table, after the write lock, which needs one), and
// the write lock is an exclusive application lock owned by the transaction.
// Moment texts "yyyy-mm-dd hh:mm:ss" are read year, month, day whatever the
// login's language (some read them year, day, month).
// A call takes no read snapshot here: snapshot isolation is off in a
// database unless its owner turns it on, and the locking levels that remain
// (REPEATABLE READ) would hold shared locks on every row a call reads until
// its end, making other terminals' writes wait and a rebuild meeting them
// end in a deadlock, where a statement read by itself does neither.
class SqlServerDialect : public ServerDialect {
 public:
  SqlServerDialect()
      : ServerDialect({.engine = SqlEngine::kSqlServer,
                       .name = "SQL Server",
                       .transactions_by_statement = true,
                       .rewrites_moments = true,
                       .national_texts = true,
                       .savepoint = "SAVE TRANSACTION ",
                       .release_savepoint = "",
                       .rollback_to_savepoint = "ROLLBACK TRANSACTION ",
                       .snapshot = SnapshotKind::kServer,
                       .guarded_connect = false,
                       .lock_timeout_key = "",
                       .driver_lock_timeout_ms = 0,
                       .lock_timeout = "",
                       .locked_statement_tries = 1,
                       .native_code_mask = -1,
                       .fault_codes = kFaultCodes,
                       .locked_file_codes = {},
                       .keeps_idle_connections = true,
                       .creates_missing_database_file = false,
                       .schema_count = "",
                       .server_side_prepare_key = "",
                       .reads_declared_types = false,
                       .reads_declared_text_types = false,
                       .database_is_one_file = false,
                       .quoting = kSqlServerQuoting}) {}
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
  std::string TableIn(const std::string& database, const std::string& table) const override;
  CatalogPlace PlaceOf(const std::string& database) const override;
  std::vector<std::string> SessionStatements() const override;
  std::vector<std::string> BeginStatements(bool write) const override;

 private:
  // SQL Server's error numbers for damaged pages (823-825), a full file or
  // log (1105, 9002) and a lock timeout (1222).
  static constexpr int kFaultCodes[] = {823, 824, 825, 1105, 9002, 1222};
};

// PostgreSQL: LIMIT 1, another database as a schema, double-quote quoting;
// the write lock is a transaction-scoped advisory lock; a call's reads share
// one REPEATABLE READ snapshot (not READ ONLY: a select that writes through
// a function works within a call as it does outside one).
class PostgreSqlDialect : public ServerDialect {
 public:
  PostgreSqlDialect()
      : ServerDialect({.engine = SqlEngine::kPostgreSql,
                       .name = "PostgreSQL",
                       .transactions_by_statement = false,
                       .rewrites_moments = true,
                       .national_texts = false,
                       .savepoint = "SAVEPOINT ",
                       .release_savepoint = "RELEASE SAVEPOINT ",
                       .rollback_to_savepoint = "ROLLBACK TO SAVEPOINT ",
                       .snapshot = SnapshotKind::kServer,
                       .guarded_connect = false,
                       .lock_timeout_key = "",
                       .driver_lock_timeout_ms = 0,
                       .lock_timeout = "",
                       .locked_statement_tries = 1,
                       .native_code_mask = -1,
                       .fault_codes = {},
                       .locked_file_codes = {},
                       .keeps_idle_connections = true,
                       .creates_missing_database_file = false,
                       .schema_count = "",
                       .server_side_prepare_key = "UseServerSidePrepare",
                       .reads_declared_types = false,
                       .reads_declared_text_types = true,
                       .database_is_one_file = false,
                       .quoting = kPostgreSqlQuoting}) {}
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
  std::string TableIn(const std::string& database, const std::string& table) const override;
  CatalogPlace PlaceOf(const std::string& database) const override;
  std::vector<std::string> WriteLockStatements() const override;
  std::vector<std::string> SnapshotStatements() const override;
  std::vector<std::string> ReadOnlyStatements() const override;
  std::vector<std::string> ReadOnlyEndStatements() const override;
  std::vector<Statement> HeldQueryStatements(const std::string& query) const override;
};

// The dialect of the engine an ODBC driver reports (SQLGetInfo
// SQL_DBMS_NAME), or null for an engine the component does not speak.
std::unique_ptr<ServerDialect> DialectForEngine(std::string_view dbms_name);

}  // namespace rovenna
