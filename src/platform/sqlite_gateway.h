// The embedded default backend: a database gateway over one SQLite file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/read_only_query.h"
#include "platform/row_set.h"
#include "platform/sql_dialects.h"
#include "rovenna/gateway.h"

struct sqlite3;

namespace rovenna {

// One open SQLite connection with its prepared statements; kept in a small
// pool per thread between the gateways that use it (sqlite_gateway.cpp).
struct SqliteConnection;
struct SqliteStatement;

// The dialect of the embedded default backend, for statements composed
// before any gateway is at hand (the statement builder's).
const SqlDialect& EmbeddedDialect();

// The ADO data type number of a column declared with type `declared` in a
// SQLite table (a text type when it names none this backend knows).
int16_t AdoTypeOfDeclaredType(const std::string& declared);

class SqliteGateway : public DatabaseGateway, public ReadOnlyQuerying, public RowSetReader {
 public:
  SqliteGateway();
  ~SqliteGateway() override;
  SqliteGateway(const SqliteGateway&) = delete;
  SqliteGateway& operator=(const SqliteGateway&) = delete;

  int16_t InitGateway() override;
  void SetGatewayOption(int32_t option) override;
  // An empty server (or "sqlite") opens the file named by `database`; seven
  // empty texts open the file of the setting ROVENNA_DB. Either must be the
  // path of a file: a URI ("file:…") or ":memory:" is not opened, and the
  // operations fail naming the setting. Other servers are database servers,
  // which this backend cannot reach (binding opens them through the ODBC
  // backend).
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user,
                         std::string& password, std::string& vardo, std::string& vardo_connection,
                         std::string& ini_file) override;
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option = 0) override;
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                    CollectionRef& types, CollectionRef& spare, const std::string& separator = " ") override;
  // Refuses, before it runs, a statement that SQLite does not call read-only
  // or whose text is not one read-only query as SQLite reads it
  // (NotOneReadReason), and more than one statement.
  int16_t QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                            CollectionRef& types, CollectionRef& spare) override;
  // While `work` runs, every statement is prepared as QueryRowsReadOnly's.
  bool RunReadingOnly(const std::function<void()>& work) override;
  SqlQuoting TextQuoting() const override { return kSqliteQuoting; }
  RowSetRef ReadRowSet(const Statement& statement) override;
  int16_t ExecuteSql(const Statement& statement) override;
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override;
  const SqlDialect& Dialect() const override { return dialect_; }
  std::string TableOf(const std::string& database, const std::string& table) override;
  // SQLite: BEGIN IMMEDIATE, which takes the write lock before the first read.
  void RunWriteTransaction(const std::function<void()>& work) override;
  void RefuseConnection(const std::string& reason) override;
  bool IsOpen() const override { return db_ != nullptr; }
  std::string LastError() const override { return last_error_; }

  // Opens (and, when `create` is set, creates) a database file directly,
  // named by its path (a URI or ":memory:" is not opened). Without `create`,
  // a file that is missing, is no database, is damaged, holds no table or
  // stays locked by another connection past the busy timeout is not opened,
  // and the gateway's operations fail with the cause.
  // A file that this thread opened before and that is still the same file
  // (same device and inode) gets the connection it had back, with its
  // prepared statements; the checks above are made again all the same.
  int16_t OpenFile(const std::string& path, bool create);
  // Opens a database file for reading only: its writes fail as on a file
  // that cannot be written (tests).
  int16_t OpenFileForReading(const std::string& path);
  // Opens a new, empty database in memory (tests and benchmarks: no setting
  // reaches it).
  int16_t OpenMemory();
  // Runs a script of several statements (schema and data loading).
  int16_t ExecuteScript(const std::string& script);
  // The number of statements sent since the connection was opened.
  int64_t StatementCount() const { return statement_count_; }

 private:
  // The statement prepared with its values bound; with `read_only` (or
  // inside RunReadingOnly), refused unless it is one read-only query (see
  // QueryRowsReadOnly).
  SqliteStatement& Prepare(const Statement& statement, bool read_only = false);
  // The rows of `statement`; `failed` when reading them failed (the rows
  // before the failure kept, last_error_ saying why).
  std::shared_ptr<const RowSet> ReadRows(const Statement& statement, bool read_only, bool& failed);
  int16_t FillRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                   CollectionRef& spare, bool read_only);
  // Opens the file at `path` (with `read_only`, for reading only) or, for
  // ":memory:", a memory database.
  int16_t Open(const std::string& path, bool create, bool read_only);
  // Begins the call scope's read snapshot on the connection when a scope is
  // open and no transaction is; ends it (see CallScope in gateway.h).
  void JoinSnapshot();
  void EndSnapshot();
  // Hands the connection back to the thread's pool (or closes it).
  void Close();
  // Closes the gateway; its operations fail with `reason` from now on.
  int16_t NotOpened(const std::string& reason);
  // Fails the call when the gateway is not open.
  void RequireOpen();
  [[noreturn]] void Fail(const std::string& what);
  // Fails the call with the engine's last error (see NoteEngineError), the
  // `context` after a statement's own.
  [[noreturn]] void FailWithEngineError(const std::string& context = "");
  // Notes the engine's last error as last_error_: one of the file itself (it
  // is damaged, locked by another connection, which LockedFileCause names,
  // full, cannot be written, …) names the file and says the cause plainly.
  void NoteEngineError();
  // Fails the call with last_error_ after `what`: an error of the database
  // itself as a DatabaseFault.
  [[noreturn]] void RaiseLastError(const std::string& what = "");
  // Runs one statement to its end; false (with last_error_) on failure.
  bool Run(const Statement& statement);
  std::string SchemaFor(const std::string& database);

  std::shared_ptr<SqliteConnection> connection_;
  sqlite3* db_ = nullptr;  // connection_'s handle while open
  std::string path_;
  std::string base_name_;
  SqliteDialect dialect_;
  std::string last_error_;
  // What last_error_ is an error of: the statement, the file, or the
  // database itself (a fault).
  enum class Failure { kStatement, kFile, kFault };
  Failure last_failure_ = Failure::kStatement;
  std::string closed_reason_;
  int64_t statement_count_ = 0;
  // RunReadingOnly's work is running.
  int reading_only_ = 0;
};

// Records, while it lives, every statement that the SQLite gateways of the
// calling thread send, in order, with their values (benchmarks and tests
// replay them). Captures nest: the innermost one records.
class StatementCapture {
 public:
  StatementCapture();
  ~StatementCapture();
  StatementCapture(const StatementCapture&) = delete;
  StatementCapture& operator=(const StatementCapture&) = delete;
  const std::vector<Statement>& statements() const { return statements_; }

 private:
  friend class SqliteGateway;
  std::vector<Statement> statements_;
  StatementCapture* previous_;
};

// Adds the platform's SQL functions to a connection (the gateway's own, or one
// opened outside a gateway, so that it reads statements alike): getdate(),
// the platform clock's moment, and minutes_between(a, b), the minute
// boundaries crossed between two stored moments (NULL where one does not
// read). The component's own statements use neither; they stay for a host's
// own SQL on the embedded backend, such as a copy's source (BakTableItem)
// that reads getdate() as its SQL Server counterpart does.
void AddPlatformFunctions(sqlite3* db);

// How long a connection waits for another connection's lock before its
// statement fails (5000 ms unless set; tests shorten it). The SQLite ODBC
// driver's connections wait as long unless their connection string says
// otherwise (see OdbcGateway::OpenConnection).
void SetSqliteBusyTimeout(int milliseconds);
int SqliteBusyTimeout();

}  // namespace rovenna
