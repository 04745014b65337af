#include "platform/sqlite_gateway.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "platform/moment.h"
#include "platform/settings.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "rovenna/host.h"

namespace rovenna {
namespace {

constexpr size_t kStatementCacheLimit = 256;
constexpr int kBusyTimeoutMs = 5000;

void GetDateFunction(sqlite3_context* context, int, sqlite3_value**) {
  std::string now = ClockNow();
  sqlite3_result_text(context, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

std::string ValueText(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void MinutesBetweenFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  auto from = ParseMoment(ValueText(argv[0]));
  auto to = ParseMoment(ValueText(argv[1]));
  if (!from || !to) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int64(context, MinutesBetween(*from, *to));
}

// ADO data type numbers from a declared column type.
int16_t AdoTypeOf(const char* declared, int storage_class) {
  if (declared) {
    std::string t = UpperCase(declared);
    if (t.find("NVARCHAR") != std::string::npos || t.find("NCHAR") != std::string::npos ||
        t.find("NTEXT") != std::string::npos) {
      return kAdoNVarChar;
    }
    if (t.find("VARCHAR") != std::string::npos || t.find("TEXT") != std::string::npos ||
        t.find("CLOB") != std::string::npos) {
      return kAdoVarChar;
    }
    if (t.find("DATETIME") != std::string::npos || t == "DATE" || t.find("TIMESTAMP") != std::string::npos) {
      return kAdoDateTime;
    }
    if (t.find("CHAR") != std::string::npos) return kAdoChar;
    if (t.find("INT") != std::string::npos) return kAdoInteger;
    if (t.find("NUMERIC") != std::string::npos || t.find("DECIMAL") != std::string::npos ||
        t.find("REAL") != std::string::npos || t.find("MONEY") != std::string::npos ||
        t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos) {
      return kAdoNumeric;
    }
    if (!t.empty()) return kAdoVarChar;
  }
  switch (storage_class) {
    case SQLITE_INTEGER: return kAdoInteger;
    case SQLITE_FLOAT: return kAdoNumeric;
    default: return kAdoVarChar;
  }
}

Value ColumnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: return Value(std::string());
    case SQLITE_FLOAT: return Value(NumberText(sqlite3_column_double(stmt, column)));
    default: {
      const unsigned char* text = sqlite3_column_text(stmt, column);
      int size = sqlite3_column_bytes(stmt, column);
      return Value(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- dialect

std::string SqliteDialect::Now() const { return "getdate()"; }

std::string SqliteDialect::MinutesBetween(const std::string& from, const std::string& to) const {
  return "minutes_between(" + from + ", " + to + ")";
}

std::string SqliteDialect::SelectFirstRow(const std::string& rest) const { return "SELECT " + rest + " LIMIT 1"; }

std::string SqliteDialect::QuoteIdentifier(const std::string& name) const {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

const SqlDialect& EmbeddedDialect() {
  static const SqliteDialect dialect;
  return dialect;
}

// ---------------------------------------------------------------- gateway

SqliteGateway::SqliteGateway() = default;

SqliteGateway::~SqliteGateway() { Close(); }

void SqliteGateway::Close() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
  attached_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int16_t SqliteGateway::InitGateway() { return kGatewayOk; }

void SqliteGateway::SetGatewayOption(int32_t) {}

int16_t SqliteGateway::OpenConnection(std::string& server, std::string& database, std::string& user,
                                      std::string& password, std::string& vardo,
                                      std::string& vardo_connection, std::string& ini_file) {
  bool all_empty = server.empty() && database.empty() && user.empty() && password.empty() &&
                   vardo.empty() && vardo_connection.empty() && ini_file.empty();
  if (all_empty) {
    std::string path = DefaultDatabasePath();
    if (path.empty()) {
      Close();
      last_error_ = "no database: the connection settings are empty and ROVENNA_DB is not set";
      return kGatewayFailed;
    }
    return OpenFile(path, false);
  }
  if (!server.empty() && server != "sqlite") {
    Close();
    last_error_ = "cannot reach database server '" + server +
                  "': this build has only the embedded SQLite backend";
    return kGatewayFailed;
  }
  if (database.empty()) {
    Close();
    last_error_ = "no database named in the connection settings";
    return kGatewayFailed;
  }
  return OpenFile(database, false);
}

int16_t SqliteGateway::OpenFile(const std::string& path, bool create) {
  Close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    last_error_ = "cannot open database '" + path + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db) sqlite3_close_v2(db);
    return kGatewayFailed;
  }
  db_ = db;
  path_ = path;
  std::filesystem::path p(path);
  base_name_ = (path.rfind("file:", 0) == 0 || path == ":memory:") ? "" : p.stem().string();
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_create_function(db_, "getdate", 0, SQLITE_UTF8, nullptr, GetDateFunction, nullptr, nullptr);
  sqlite3_create_function(db_, "minutes_between", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          MinutesBetweenFunction, nullptr, nullptr);
  // A file that exists but is no database fails here rather than later.
  char* err = nullptr;
  if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
    last_error_ = "cannot open database '" + path + "': " + (err ? err : "unknown error");
    sqlite3_free(err);
    Close();
    return kGatewayFailed;
  }
  last_error_.clear();
  return kGatewayOk;
}

int16_t SqliteGateway::ExecuteScript(const std::string& script) {
  if (!db_) return kGatewayFailed;
  char* err = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    last_error_ = err ? err : "script failed";
    sqlite3_free(err);
    return kGatewayFailed;
  }
  return kGatewayOk;
}

void SqliteGateway::Fail(const std::string& what) {
  last_error_ = what;
  RaiseError(kErrGateway, "database: " + what);
}

sqlite3_stmt* SqliteGateway::Prepare(const Statement& statement) {
  sqlite3_stmt* stmt = nullptr;
  auto it = cache_.find(statement.sql);
  if (it != cache_.end()) {
    stmt = it->second;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  } else {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, statement.sql.c_str(), static_cast<int>(statement.sql.size()), &stmt, &tail) !=
        SQLITE_OK) {
      Fail(std::string(sqlite3_errmsg(db_)) + " in: " + statement.sql);
    }
    if (!stmt) Fail("empty statement");
    if (tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
      sqlite3_finalize(stmt);
      Fail("more than one statement in: " + statement.sql);
    }
    if (cache_.size() >= kStatementCacheLimit) {
      for (auto& [sql, cached] : cache_) sqlite3_finalize(cached);
      cache_.clear();
    }
    cache_.emplace(statement.sql, stmt);
  }
  int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != static_cast<int>(statement.params.size())) {
    Fail("statement expects " + std::to_string(expected) + " values, " + std::to_string(statement.params.size()) +
         " given: " + statement.sql);
  }
  for (size_t i = 0; i < statement.params.size(); ++i) {
    const Value& v = statement.params[i];
    int index = static_cast<int>(i) + 1;
    int rc;
    switch (v.kind()) {
      case ValueKind::kDouble: rc = sqlite3_bind_double(stmt, index, v.number()); break;
      case ValueKind::kInt16: rc = sqlite3_bind_int(stmt, index, static_cast<int>(v.number())); break;
      case ValueKind::kNothing: rc = sqlite3_bind_null(stmt, index); break;
      default: {
        std::string text = v.ToText();
        rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  }
  ++statement_count_;
  return stmt;
}

int16_t SqliteGateway::QueryValue(const Statement& statement, std::string& value, int32_t) {
  if (!db_) {
    last_error_ = "the database connection is not open";
    return kGatewayFailed;
  }
  sqlite3_stmt* stmt = Prepare(statement);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_count(stmt) > 0) value = ColumnValue(stmt, 0).text();
    sqlite3_reset(stmt);
    return kGatewayOk;
  }
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
  return kGatewayOk;
}

int16_t SqliteGateway::QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                 CollectionRef& types, CollectionRef& spare, const std::string&) {
  if (!rows) rows = Collection::New();
  if (!names) names = Collection::New();
  if (!types) types = Collection::New();
  if (!spare) spare = Collection::New();
  if (!db_) {
    last_error_ = "the database connection is not open";
    return kGatewayFailed;
  }
  sqlite3_stmt* stmt = Prepare(statement);
  int columns = sqlite3_column_count(stmt);
  auto column_names = std::make_shared<std::vector<std::string>>();
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    column_names->push_back(name ? name : "");
  }
  std::vector<int> first_storage(static_cast<size_t>(columns), SQLITE_NULL);
  bool first = true;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<Value> values;
    values.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (first) first_storage[static_cast<size_t>(c)] = sqlite3_column_type(stmt, c);
      values.push_back(ColumnValue(stmt, c));
    }
    first = false;
    rows->Add(Value(std::make_shared<DataRow>(column_names, std::move(values))));
  }
  if (rc != SQLITE_DONE) {
    std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    Fail(message);
  }
  for (int c = 0; c < columns; ++c) {
    names->Add(Value((*column_names)[static_cast<size_t>(c)]));
    types->Add(Value(AdoTypeOf(sqlite3_column_decltype(stmt, c), first_storage[static_cast<size_t>(c)])));
  }
  sqlite3_reset(stmt);
  return kGatewayOk;
}

bool SqliteGateway::Run(const Statement& statement) {
  sqlite3_stmt* stmt = Prepare(statement);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    last_error_ = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    return false;
  }
  sqlite3_reset(stmt);
  return true;
}

int16_t SqliteGateway::ExecuteSql(const Statement& statement) {
  if (!db_) {
    last_error_ = "the database connection is not open";
    return kGatewayFailed;
  }
  if (!Run(statement)) Fail(last_error_);
  return kGatewayOk;
}

int16_t SqliteGateway::ExecuteSqlList(std::vector<Statement>& statements) {
  if (!db_) {
    last_error_ = "the database connection is not open";
    return kGatewayFailed;
  }
  if (statements.empty()) return kGatewayOk;
  auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!exec("SAVEPOINT rovenna_statement_list")) {
    last_error_ = sqlite3_errmsg(db_);
    return kGatewayFailed;
  }
  bool ok = true;
  try {
    for (const Statement& s : statements) {
      if (!Run(s)) {
        ok = false;
        break;
      }
    }
  } catch (const CallError& e) {
    ok = false;
    last_error_ = e.description();
  }
  if (ok && exec("RELEASE rovenna_statement_list")) return kGatewayOk;
  std::string error = last_error_.empty() ? sqlite3_errmsg(db_) : last_error_;
  exec("ROLLBACK TO rovenna_statement_list");
  exec("RELEASE rovenna_statement_list");
  last_error_ = error;
  return kGatewayFailed;
}

std::string SqliteGateway::SchemaFor(const std::string& database) {
  if (database.empty() || database == base_name_ || database == "main") return "main";
  if (attached_.count(database)) return database;
  if (database.find_first_of("/\\:") != std::string::npos || database.find('\0') != std::string::npos ||
      database.front() == '.') {
    Fail("not a database name: " + database);
  }
  std::filesystem::path dir = base_name_.empty() ? std::filesystem::current_path()
                                                 : std::filesystem::path(path_).parent_path();
  std::filesystem::path file = dir / (database + ".db");
  if (!std::filesystem::exists(file)) Fail("no database " + database + " (" + file.string() + ")");
  if (!Run(Statement{"ATTACH DATABASE ? AS ?", {Value(file.string()), Value(database)}})) {
    Fail("cannot attach database " + database + ": " + last_error_);
  }
  attached_.insert(database);
  return database;
}

std::string SqliteGateway::TableOf(const std::string& database, const std::string& table) {
  if (!db_) Fail("the database connection is not open");
  std::string schema = SchemaFor(database);
  std::string found;
  QueryValue(Statement{"SELECT name FROM " + dialect_.QuoteIdentifier(schema) +
                           ".sqlite_master WHERE type IN ('table', 'view') AND name = ?",
                       {Value(table)}},
             found);
  if (found.empty()) Fail("no such table: " + (database.empty() ? table : database + "." + table));
  return dialect_.QuoteIdentifier(schema) + "." + dialect_.QuoteIdentifier(table);
}

// ---------------------------------------------------------------- factory

namespace {

GatewayFactory& Factory() {
  static GatewayFactory factory;
  return factory;
}

}  // namespace

void SetGatewayFactory(GatewayFactory factory) { Factory() = std::move(factory); }
void ResetGatewayFactory() { Factory() = nullptr; }

GatewayRef CreateDefaultGateway() { return std::make_shared<SqliteGateway>(); }

GatewayRef CreateGateway() {
  if (Factory()) return Factory()();
  return CreateDefaultGateway();
}

}  // namespace rovenna
