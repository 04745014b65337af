// The embedded default backend: a database gateway over one SQLite file.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/gateway.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rovenna {

class SqliteDialect : public SqlDialect {
 public:
  std::string Now() const override;
  std::string MinutesBetween(const std::string& from, const std::string& to) const override;
  std::string SelectFirstRow(const std::string& rest) const override;
  std::string QuoteIdentifier(const std::string& name) const override;
};

// The dialect of the embedded default backend, for statements composed
// before any gateway is at hand (the statement builder's).
const SqlDialect& EmbeddedDialect();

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
  // SQL Server names, which this backend cannot reach.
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
  bool IsOpen() const override { return db_ != nullptr; }
  std::string LastError() const override { return last_error_; }

  // Opens (and, when `create` is set, creates) a database file directly.
  int16_t OpenFile(const std::string& path, bool create);
  // Runs a script of several statements (schema and data loading).
  int16_t ExecuteScript(const std::string& script);
  // The number of statements sent since the connection was opened.
  int64_t StatementCount() const { return statement_count_; }

 private:
  sqlite3_stmt* Prepare(const Statement& statement);
  void Close();
  [[noreturn]] void Fail(const std::string& what);
  // Runs one statement to its end; false (with last_error_) on failure.
  bool Run(const Statement& statement);
  std::string SchemaFor(const std::string& database);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string base_name_;
  std::set<std::string> attached_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
  SqliteDialect dialect_;
  std::string last_error_;
  int64_t statement_count_ = 0;
};

}  // namespace rovenna
