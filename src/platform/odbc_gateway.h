// The server backend: a database gateway over an ODBC connection (unixODBC),
// speaking the dialect of the engine the driver reports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/call_scope.h"
#include "platform/odbc_connection_string.h"
#include "platform/read_only_query.h"
#include "platform/row_set.h"
#include "platform/sql_dialects.h"
#include "rovenna/gateway.h"

namespace rovenna {

class DriverDatabaseGuard;

// A result column as the driver describes it.
struct OdbcColumn {
  std::string name;
  int16_t type = 0;       // the ODBC SQL type
  std::string type_name;  // the type as the engine names it
  bool operator==(const OdbcColumn&) const = default;
};

// A statement prepared on a connection, with the columns its last execution
// described and the column set made of them (made anew only when another
// execution describes other columns).
struct OdbcStatement {
  void* handle = nullptr;
  std::vector<OdbcColumn> described;
  ColumnSetRef columns;
};
using OdbcStatementCache = std::unordered_map<std::string, OdbcStatement>;

class OdbcGateway : public DatabaseGateway, public ReadOnlyQuerying, public RowSetReader {
 public:
  OdbcGateway();
  ~OdbcGateway() override;
  OdbcGateway(const OdbcGateway&) = delete;
  OdbcGateway& operator=(const OdbcGateway&) = delete;

  int16_t InitGateway() override;
  void SetGatewayOption(int32_t option) override;
  // Connects to the server (see ComposeConnectionString); "Vardo" and
  // "VardoConnection" are not used. A failed connection, or an engine whose
  // dialect the component does not speak, leaves the gateway unopened and
  // its operations fail naming the data source (or connection string) and
  // the database, never the password; a data source that none of the ODBC
  // configuration and the file `ini_file` defines is named as such. Through
  // the SQLite driver, a statement waits for a lock as long as the driver's
  // "Timeout" says where the connection string or its data source sets it
  // (a write twice: the driver tries it again while that lasts), otherwise
  // as long as the embedded backend's (SqliteBusyTimeout; see Connect); a file
  // another connection holds locked is waited for as long before it is
  // opened, outside the installer lock (see ConnectDriver), and one still
  // locked then is not opened, the cause naming what holds it
  // (LockedFileCause).
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user,
                         std::string& password, std::string& vardo, std::string& vardo_connection,
                         std::string& ini_file) override;
  // Lets the next OpenConnection open a SQLite file that holds no tables:
  // the database a new venue is created in (`rovenna init --connection`).
  // Otherwise such a file is refused (the SQLite driver creates a missing
  // file rather than failing).
  void AcceptDatabaseWithoutTables() { accept_without_tables_ = true; }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option = 0) override;
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                    CollectionRef& types, CollectionRef& spare, const std::string& separator = " ") override;
  // Refuses, before it runs, a text that is not one statement beginning
  // SELECT or WITH, read by the engine's lexical rules; runs the rest held
  // to one statement by the engine itself where it can be
  // (ServerDialect::HeldQueryStatements), in a transaction that is rolled
  // back after it, in which nothing can be written where the engine has one
  // (PostgreSQL's READ ONLY, SQLite's query_only). What the query may leave
  // in the session is reset where known (PostgreSQL's advisory locks), and
  // the connection is not kept afterwards.
  int16_t QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                            CollectionRef& types, CollectionRef& spare) override;
  // How the connected engine reads a statement's text; every engine's rules
  // before the gateway is connected.
  SqlQuoting TextQuoting() const override;
  RowSetRef ReadRowSet(const Statement& statement) override;
  int16_t ExecuteSql(const Statement& statement) override;
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override;
  const SqlDialect& Dialect() const override;
  std::string TableOf(const std::string& database, const std::string& table) override;
  // The tables (not views) of the connected database, in every schema the
  // catalogue lists to the login, as the driver names them.
  std::vector<std::string> TableNames();
  // Takes the engine's write lock first: SQLite's BEGIN IMMEDIATE, an
  // exclusive application lock on SQL Server, an advisory lock on PostgreSQL.
  void RunWriteTransaction(const std::function<void()>& work) override;
  void RefuseConnection(const std::string& reason) override;
  bool IsOpen() const override { return dbc_ != nullptr; }
  std::string LastError() const override { return last_error_; }

  // The engine behind the open connection (null when not open).
  const ServerDialect* ServerDialectOrNull() const { return dialect_.get(); }
  // The number of statements prepared and kept for reuse.
  size_t PreparedCount() const { return cache_.size(); }

 private:
  struct Parameters;

  // Ends the use of the connection: a server connection in a good state
  // goes to the thread's idle connections when `keep`, any other is closed.
  void Close(bool keep = true);
  // The thread's idle connection opened with `connection`, checked alive
  // unless it was used within the last seconds; false when there is none.
  bool TakeIdle(const std::string& connection);
  // Connects to the server with `connection` and sets the session up; ""
  // or the cause of the failure. Only the driver manager's part runs under
  // the installer lock (odbc_installer_lock.h), which the SQLite driver's
  // reading of its file never waits under (driver_database_guard.h).
  std::string Connect(const std::string& connection);
  // The driver's connect, with `added` ("KEY=value;" pieces) after
  // `connection`: the handles made at the first, the connection ended
  // before another. Under the installer lock, and guarded by a new `guard`,
  // which stays while the driver is connected: the SQLite driver reads its
  // file as it connects, which nothing may wait for under that lock, so the
  // guard reads it first, without waiting, and a file it found locked is
  // waited for with the lock let go, as long as the connection's statements
  // would wait, then connected to again. nullopt, or the cause where it
  // does not connect (the connection handle let go).
  std::optional<std::string> ConnectDriver(const std::string& connection, const std::string& added,
                                           std::optional<DriverDatabaseGuard>& guard);
  // The environment and connection handles; "" or the cause of the failure.
  std::string MakeHandles();
  // Whether the driver knows the connection to be lost.
  bool ConnectionLost() const;
  // After the first statement on a kept connection handed out unchecked has
  // failed: when the server had ended the connection, and the statement may
  // run again (nothing of it can have been done), connects anew, begins again
  // what the gateway had begun (the autocommit switch) and says so; the
  // caller runs the statement again. Otherwise false, with the failure as
  // it was.
  bool ReplaceLostConnection(bool may_run_again);
  int16_t NotOpened(const std::string& reason);
  void RequireOpen();
  // Fails the call with `what`, an error of the statement; `what` is
  // cleared of the password first.
  [[noreturn]] void Fail(const std::string& what);
  // Fails the call with last_error_ after `before`: an error of the
  // database itself (last_fault_) as a DatabaseFault naming the database.
  [[noreturn]] void FailLast(const std::string& before = "");
  // The diagnostics of a handle, cleared of the password; last_fault_ notes
  // whether they report an error of the database itself.
  std::string Diagnostics(int16_t handle_type, void* handle);
  std::string Scrubbed(std::string text) const;
  // A prepared statement with its values bound into `parameters`, executed;
  // null (with last_error_) when it failed.
  OdbcStatement* Execute(const Statement& statement, Parameters& parameters);
  // The rows of `statement`; `failed` when fetching them failed (the rows
  // before the failure kept, last_error_ saying why).
  std::shared_ptr<const RowSet> ReadRows(const Statement& statement, bool& failed);
  // Runs one statement to its end; false (with last_error_) on failure.
  bool Run(const Statement& statement);
  // Runs a statement of transaction control or locking, unprepared.
  bool RunDirect(const std::string& sql);
  bool SetAutocommit(bool on);
  // Begins a transaction with `statements` (see ServerDialect: the whole
  // begin, or what runs first after the autocommit switch); false (with
  // last_error_, and no transaction left open) when it cannot.
  bool BeginWith(const std::vector<std::string>& statements);
  // Begins a transaction, with `write` taking the write lock; false (with
  // last_error_) when it cannot.
  bool Begin(bool write);
  // Whether the connection is in autocommit (no transaction begun by its
  // switch).
  bool InAutocommit() const;
  // Begins the call scope's read snapshot at a read when a scope is open, the
  // engine takes one and no transaction is open; ends it (committing, or
  // rolling back after a failure) before a write, at a failure, when the
  // connection is let go and when the scope ends (see CallScope).
  void JoinSnapshot();
  void EndSnapshot(bool commit);
  // Commits the transaction; false (with last_error_) when it did not. A
  // connection lost while the COMMIT was in flight leaves the outcome
  // unknown: commit_lost_, and last_error_ a fault that says so (the
  // changes may have been saved), never that the server refused them.
  bool Commit();
  void Rollback();
  bool IsCurrentDatabase(const std::string& database) const;
  // The names the catalogue lists in `place` for the name pattern `pattern`
  // ("%" any name, "_" any letter) and the kinds `kinds` ("TABLE,VIEW");
  // fails the call when the catalogue cannot be read.
  std::vector<std::string> CatalogNames(const CatalogPlace& place, const std::string& pattern,
                                        const std::string& kinds);

  // Keeps last_error_ and last_fault_ while it lives: undoing after a
  // failure reports the failure, not the undoing.
  class KeptError {
   public:
    explicit KeptError(OdbcGateway& gateway)
        : gateway_(gateway), error_(gateway.last_error_), fault_(gateway.last_fault_) {}
    ~KeptError() {
      gateway_.last_error_ = std::move(error_);
      gateway_.last_fault_ = fault_;
    }
    KeptError(const KeptError&) = delete;
    KeptError& operator=(const KeptError&) = delete;

   private:
    OdbcGateway& gateway_;
    std::string error_;
    bool fault_;
  };

  void* env_ = nullptr;
  void* dbc_ = nullptr;
  std::unique_ptr<ServerDialect> dialect_;
  OdbcStatementCache cache_;
  std::string connection_;  // the connection string it was opened with
  std::string database_;
  std::string reported_database_;
  std::string secret_;
  std::string last_error_;
  bool last_fault_ = false;
  bool last_lost_ = false;    // the last diagnostics tell of a lost connection
  bool last_no_source_ = false;  // the last diagnostics found no data source to open (IM002)
  bool commit_lost_ = false;  // the last commit's outcome is unknown
  bool accept_without_tables_ = false;  // a SQLite file without tables opens
  std::string closed_reason_;
  bool in_transaction_ = false;  // a write transaction of RunWriteTransaction
  bool in_list_ = false;         // a statement list runs in its transaction
  bool in_read_only_ = false;    // a read-only query runs in its transaction
  bool unchecked_ = false;       // a kept connection not yet used since it was handed out
  bool spent_ = false;           // the connection ran a host's read-only query: not kept
  // Why the database the driver opened is not guarded (see
  // DriverDatabaseGuard); "" when it is, or its engine needs no guard.
  std::string unguarded_;
  // Whether a call's snapshot begins with its first read, in one message
  // (see JoinSnapshot), and the statements that begin it until that read.
  bool begins_with_first_read_ = false;
  std::vector<std::string> snapshot_begin_;
  CallSnapshot snapshot_;
};

// A new, unopened ODBC gateway.
GatewayRef CreateServerGateway();

}  // namespace rovenna
