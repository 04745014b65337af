// The embedded default backend: a database gateway over one SQLite file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gateway.h"
#include "platform/sql_dialects.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rovenna {

// One open SQLite connection with its prepared statements; kept in a small
// pool per thread between the gateways that use it (sqlite_gateway.cpp).
struct SqliteConnection;

// The dialect of the embedded default backend, for statements composed
// before any gateway is at hand (the statement builder's).
const SqlDialect& EmbeddedDialect();

// The ADO data type number of a column declared with type `declared` in a
// SQLite table (a text type when it names none this backend knows).
int16_t AdoTypeOfDeclaredType(const std::string& declared);

class SqliteGateway : public DatabaseGateway {
 public:
  SqliteGateway();
  ~SqliteGateway() override;
  SqliteGateway(const SqliteGateway&) = delete;
  SqliteGateway& operator=(const SqliteGateway&) = delete;

  int16_t InitGateway() override;
  void SetGatewayOption(int32_t option) override;
  // An empty server (or "sqlite") opens the file named by `database`; seven
  // empty texts open the file of the setting ROVENNA_DB. Other servers are
  // database servers, which this backend cannot reach (binding opens them
  // through the ODBC backend).
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user,
                         std::string& password, std::string& vardo, std::string& vardo_connection,
                         std::string& ini_file) override;
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option = 0) override;
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                    CollectionRef& types, CollectionRef& spare, const std::string& separator = " ") override;
  int16_t ExecuteSql(const Statement& statement) override;
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override;
  const SqlDialect& Dialect() const override { return dialect_; }
  std::string TableOf(const std::string& database, const std::string& table) override;
  // SQLite: BEGIN IMMEDIATE, which takes the write lock before the first read.
  void RunWriteTransaction(const std::function<void()>& work) override;
  void RefuseConnection(const std::string& reason) override;
  bool IsOpen() const override { return db_ != nullptr; }
  std::string LastError() const override { return last_error_; }

  // Opens (and, when `create` is set, creates) a database file directly.
  // Without `create`, a file that is missing, is no database, is damaged,
  // holds no table or stays locked by another program past the busy timeout
  // is not opened, and the gateway's operations fail with the cause.
  // A file that this thread opened before and that is still the same file
  // (same device and inode) gets the connection it had back, with its
  // prepared statements; the checks above are made again all the same.
  int16_t OpenFile(const std::string& path, bool create);
  // Runs a script of several statements (schema and data loading).
  int16_t ExecuteScript(const std::string& script);
  // The number of statements sent since the connection was opened.
  int64_t StatementCount() const { return statement_count_; }

 private:
  sqlite3_stmt* Prepare(const Statement& statement);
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
  // Fails the call with the engine's last error, saying so plainly when the
  // file is locked by another program or damaged.
  [[noreturn]] void FailWithEngineError(const std::string& context = "");
  // Runs one statement to its end; false (with last_error_) on failure.
  bool Run(const Statement& statement);
  std::string SchemaFor(const std::string& database);

  std::shared_ptr<SqliteConnection> connection_;
  sqlite3* db_ = nullptr;  // connection_'s handle while open
  std::string path_;
  std::string base_name_;
  SqliteDialect dialect_;
  std::string last_error_;
  std::string closed_reason_;
  int64_t statement_count_ = 0;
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

// Adds the platform's SQL functions (getdate(), minutes_between(a, b)) to a
// connection opened outside a gateway, so that it reads statements alike.
void AddPlatformFunctions(sqlite3* db);

// How long a connection waits for another program's lock before its
// statement fails (5000 ms unless set; tests shorten it).
void SetSqliteBusyTimeout(int milliseconds);

}  // namespace rovenna
