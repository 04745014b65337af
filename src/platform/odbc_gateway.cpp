#include "platform/odbc_gateway.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/backend_support.h"
#include "platform/call_memo.h"
#include "platform/database_fault.h"
#include "platform/driver_created_file.h"
#include "platform/driver_database_guard.h"
#include "platform/file_lock_holder.h"
#include "platform/idle_connections.h"
#include "platform/moment.h"
#include "platform/odbc_installer_lock.h"
#include "platform/sqlite_gateway.h"
#include "platform/statement_text.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

constexpr SQLULEN kLoginTimeoutSeconds = 15;
constexpr const char* kNeverOpened = "no database connection has been opened";
constexpr const char* kListSavepoint = "rovenna_statement_list";
// A commit whose answer the lost connection never brought: the changes
// may or may not be saved.
constexpr const char* kCommitInDoubt =
    "the connection was lost while saving; the changes may have been saved: check before repeating";

bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// ADO data type numbers from an ODBC SQL type.
int16_t AdoTypeOf(SQLSMALLINT type) {
  switch (type) {
    case SQL_CHAR: return kAdoChar;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return kAdoNVarChar;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return kAdoInteger;
    case SQL_BIT: return kAdoBoolean;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE: return kAdoNumeric;
    case SQL_DATETIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP: return kAdoDateTime;
    default: return kAdoVarChar;
  }
}

bool IsFractionalType(SQLSMALLINT type) {
  return type == SQL_DECIMAL || type == SQL_NUMERIC || type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE;
}

bool IsWideTextType(SQLSMALLINT type) {
  return type == SQL_WCHAR || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}

bool IsTimestampType(SQLSMALLINT type) {
  return type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP || type == SQL_DATETIME;
}

// Whether a diagnostic record reports an error of the database itself (see
// DatabaseFault) rather than of the statement: the connection lost or timed
// out (class 08, HYT00, HYT01), a serialization failure or deadlock (40001,
// 40P01), a lock not had in time (55P03), the server shutting down
// (57P01-57P03), out of resources such as disk space (class 53), a system or
// I/O error (class 58), damaged data (XX001, XX002); and the engine's own
// codes for the same (ServerTraits::fault_codes).
bool IsFaultRecord(std::string_view state, SQLINTEGER native, const ServerDialect* dialect) {
  auto in_class = [&](std::string_view prefix) { return state.substr(0, prefix.size()) == prefix; };
  if (in_class("08") || in_class("53") || in_class("58") || in_class("57P") || state == "HYT00" ||
      state == "HYT01" || state == "40001" || state == "40P01" || state == "55P03" || state == "XX001" ||
      state == "XX002") {
    return true;
  }
  return dialect && dialect->IsFaultCode(native);
}

// Whether a diagnostic record tells of a lock of the database's file that
// another connection held past the wait (SQLITE_BUSY, SQLITE_LOCKED through
// SQLite's driver: ServerTraits::locked_file_codes).
bool IsFileLockRecord(SQLINTEGER native, const ServerDialect* dialect) {
  return dialect && dialect->IsLockedFileCode(native);
}

// The result columns of an executed statement, in select order.
std::vector<OdbcColumn> ResultColumns(SQLHSTMT stmt) {
  SQLSMALLINT count = 0;
  if (!Succeeded(SQLNumResultCols(stmt, &count))) return {};
  std::vector<OdbcColumn> columns;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
    std::vector<SQLCHAR> name(256);
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(stmt, c, name.data(), static_cast<SQLSMALLINT>(name.size()), &length, &type, &size, &digits,
                   &nullable);
    if (static_cast<size_t>(length) >= name.size()) {
      name.resize(static_cast<size_t>(length) + 1);
      SQLDescribeCol(stmt, c, name.data(), static_cast<SQLSMALLINT>(name.size()), &length, &type, &size, &digits,
                     &nullable);
    }
    SQLCHAR type_name[128] = {};
    SQLSMALLINT type_name_length = 0;
    SQLColAttribute(stmt, c, SQL_DESC_TYPE_NAME, type_name, sizeof type_name, &type_name_length, nullptr);
    columns.push_back({std::string(reinterpret_cast<const char*>(name.data()), static_cast<size_t>(length)), type,
                       reinterpret_cast<const char*>(type_name)});
  }
  return columns;
}

}  // namespace

// ---------------------------------------------------------------- gateway

struct OdbcGateway::Parameters {
  struct One {
    std::string text;
    double number = 0;
    SQLINTEGER integer = 0;
    SQLLEN indicator = 0;
  };
  std::vector<One> values;
};

namespace {

void Disconnect(void* env, void* dbc, OdbcStatementCache& cache) {
  for (auto& [sql, prepared] : cache) SQLFreeHandle(SQL_HANDLE_STMT, prepared.handle);
  cache.clear();
  const InstallerLock installer;
  if (dbc) {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
  if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// A server connection between two gateways of one thread, with its prepared
// statements: a call opens its gateway anew, and a server's connection costs
// far more than the call's statements.
struct IdleConnection {
  void* env = nullptr;
  void* dbc = nullptr;
  OdbcStatementCache cache;
  std::unique_ptr<ServerDialect> dialect;
  std::string reported_database;
  bool begins_with_first_read = false;
  // When the last gateway let it go.
  std::chrono::steady_clock::time_point used_at;
};

// How long a kept connection is handed out without asking the server
// whether it is still there: the next call of a terminal at work comes
// within it. A connection that the server ended meanwhile fails its first
// statement, and the gateway connects anew (see ReplaceLostConnection).
constexpr std::chrono::seconds kAliveWithoutCheck{3};

void DisconnectIdle(IdleConnection& idle) { Disconnect(idle.env, idle.dbc, idle.cache); }

// The idle server connections of one thread, by connection string.
using IdleConnections = ThreadIdleConnections<IdleConnection, DisconnectIdle>;

}  // namespace

OdbcGateway::OdbcGateway() : closed_reason_(kNeverOpened) {}

OdbcGateway::~OdbcGateway() { Close(); }

void OdbcGateway::Close(bool keep) {
  EndSnapshot(true);  // a kept connection is never inside a transaction
  if (dbc_ && in_transaction_) {
    Rollback();
    keep = false;
  }
  in_transaction_ = false;
  // A connection is kept only where its engine's are (a SQLite file's is
  // not: a file may be replaced under its name). Nor is a connection whose
  // autocommit could not be switched back on, nor one that ran a host's
  // read-only query.
  IdleConnections* idle = keep && !spent_ && dbc_ && dialect_ && dialect_->KeepsIdleConnections() &&
                                  !connection_.empty() && InAutocommit() && !ConnectionLost()
                              ? IdleConnections::OfThread()
                              : nullptr;
  if (idle) {
    idle->Give(connection_, {env_, dbc_, std::move(cache_), std::move(dialect_), reported_database_,
                             begins_with_first_read_, std::chrono::steady_clock::now()});
  } else {
    Disconnect(env_, dbc_, cache_);
  }
  cache_.clear();
  dbc_ = nullptr;
  env_ = nullptr;
  dialect_.reset();
  connection_.clear();
  unchecked_ = false;
  spent_ = false;
}

bool OdbcGateway::TakeIdle(const std::string& connection) {
  IdleConnections* idle = IdleConnections::OfThread();
  std::optional<IdleConnection> found = idle ? idle->Take(connection) : std::nullopt;
  if (!found) return false;
  env_ = found->env;
  dbc_ = found->dbc;
  cache_ = std::move(found->cache);
  dialect_ = std::move(found->dialect);
  reported_database_ = found->reported_database;
  begins_with_first_read_ = found->begins_with_first_read;
  connection_ = connection;
  if (std::chrono::steady_clock::now() - found->used_at < kAliveWithoutCheck) {
    unchecked_ = true;
    return true;
  }
  // A server that went away meanwhile leaves a dead connection.
  if (RunDirect("SELECT 1")) return true;
  Close(false);
  return false;
}

bool OdbcGateway::ConnectionLost() const {
  SQLUINTEGER dead = SQL_CD_FALSE;
  return dbc_ && Succeeded(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

bool OdbcGateway::ReplaceLostConnection(bool may_run_again) {
  if (!unchecked_) return false;
  unchecked_ = false;
  if (!may_run_again || !ConnectionLost()) return false;
  // Whatever the gateway began is begun again on the new connection: no
  // statement of it has reached the server.
  const bool autocommit = InAutocommit();
  const KeptError kept(*this);
  Disconnect(env_, dbc_, cache_);
  env_ = dbc_ = nullptr;
  const std::string cause = Connect(connection_);
  if (!cause.empty()) {
    Disconnect(env_, dbc_, cache_);
    env_ = dbc_ = nullptr;
    closed_reason_ = Scrubbed(cause);
    return false;
  }
  return autocommit || SetAutocommit(false);
}

int16_t OdbcGateway::InitGateway() { return kGatewayOk; }

void OdbcGateway::SetGatewayOption(int32_t) {}

const SqlDialect& OdbcGateway::Dialect() const {
  if (dialect_) return *dialect_;
  return EmbeddedDialect();  // statements composed for a gateway that is not open fail when sent
}

std::string OdbcGateway::Scrubbed(std::string text) const {
  if (secret_.empty()) return text;
  for (size_t at = text.find(secret_); at != std::string::npos; at = text.find(secret_, at + 3)) {
    text.replace(at, secret_.size(), "***");
  }
  return text;
}

std::string OdbcGateway::Diagnostics(int16_t handle_type, void* handle) {
  last_fault_ = false;
  last_lost_ = false;
  last_no_source_ = false;
  std::string out;
  bool file_locked = false;
  for (SQLSMALLINT record = 1; handle && record <= 5; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLCHAR> message(1024);
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetDiagRec(handle_type, handle, record, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length))) {
      break;
    }
    const size_t size = std::min(static_cast<size_t>(length), message.size() - 1);
    if (IsFaultRecord(reinterpret_cast<const char*>(state), native, dialect_.get())) last_fault_ = true;
    file_locked = file_locked || IsFileLockRecord(native, dialect_.get());
    if (state[0] == '0' && state[1] == '8') last_lost_ = true;  // a connection error
    if (std::string_view(reinterpret_cast<const char*>(state)) == "IM002") last_no_source_ = true;
    if (!out.empty()) out += "; ";
    out += std::string(reinterpret_cast<const char*>(message.data()), size) + " (" +
           reinterpret_cast<const char*>(state) + ")";
  }
  // A connection the driver knows to be lost, whatever the record says.
  if (ConnectionLost()) {
    last_fault_ = true;
    last_lost_ = true;
  }
  if (file_locked) out += ": " + LockedFileCause(reported_database_);
  return Scrubbed(out.empty() ? "the driver gave no reason" : out);
}

int16_t OdbcGateway::OpenConnection(std::string& server, std::string& database, std::string& user,
                                    std::string& password, std::string&, std::string&, std::string& ini_file) {
  Close();
  // SQLite's driver reads the file as it connects: the thread's file-lock
  // snapshot on another connection ends first.
  EndFileLockSnapshot();
  secret_ = password;
  const std::string connection = ComposeConnectionString(server, database, user, password, ini_file);
  // The database as messages name it: the given one, or the one the
  // connection string names.
  std::string shown_database = database;
  if (shown_database.empty()) {
    for (const auto& [key, value] : SplitConnectionString(connection)) {
      if (IsDatabaseKey(key)) shown_database = value;
    }
  }
  for (const auto& [key, value] : SplitConnectionString(connection)) {
    if (IsPasswordKey(key) && secret_.empty()) secret_ = value;
  }
  // Named only when the open fails: naming it reads the file "IniFileName" names.
  const auto cannot_open = [&] { return OpenedThrough(server, shown_database, ini_file) + " cannot be opened: "; };
  if (server.empty()) return NotOpened(cannot_open() + "no data source or connection string named");
  if (TakeIdle(connection)) {
    database_ = shown_database;
    closed_reason_ = kNeverOpened;
    last_error_.clear();
    return kGatewayOk;
  }

  last_no_source_ = false;
  // SQLite's driver creates a missing file as it connects: a file it
  // created for an open that is refused goes again, once it is closed.
  const DriverCreatedFile created_by_driver(connection);
  const auto refused = [&](const std::string& reason) {
    NotOpened(reason);
    created_by_driver.RemoveIfEmpty();
    return kGatewayFailed;
  };
  if (const std::string cause = Connect(connection); !cause.empty()) {
    const std::string why = last_no_source_ ? NoSuchDataSource(connection, server, ini_file) + ": " : "";
    return refused(cannot_open() + why + cause);
  }
  database_ = shown_database;
  connection_ = connection;
  closed_reason_ = kNeverOpened;
  last_error_.clear();
  // A file with no table is no venue's database (where the driver creates
  // a missing file rather than failing).
  if (dialect_->CreatesMissingDatabaseFile()) {
    std::string tables = "0";
    try {
      QueryValue({dialect_->SchemaCount(), {}}, tables);
    } catch (const CallError&) {
      return refused(cannot_open() + last_error_);
    }
    if (tables == "0" && !accept_without_tables_) return refused(cannot_open() + "it holds no tables");
  }
  return kGatewayOk;
}

std::string OdbcGateway::Connect(const std::string& connection) {
  std::optional<DriverDatabaseGuard> guard;
  if (auto cause = ConnectDriver(connection, "", guard)) return *cause;
  SQLCHAR engine[256] = {};
  SQLSMALLINT engine_length = 0;
  SQLGetInfo(dbc_, SQL_DBMS_NAME, engine, sizeof engine, &engine_length);
  const std::string engine_name(reinterpret_cast<const char*>(engine));
  dialect_ = DialectForEngine(engine_name);
  if (!dialect_) return "its engine '" + engine_name + "' is not supported (SQLite, SQL Server and PostgreSQL are)";
  // What the connection string lacks, known once the engine is; the driver
  // connects again with it. A driver that keeps a wait for a lock of its own
  // tries a statement again and again while it lasts (SQLite's: 100 s), each
  // try waiting as long as the connection says: unless the host set it, it
  // is cut to 1 ms, and the connection's wait (the session's LockTimeout,
  // below) makes a statement wait as long in all as on the embedded backend.
  // A driver that prepares a statement on the server before its values are
  // bound (PostgreSQL's) lets the server type each value by its place alone
  // (a fraction beside an integer fails to read): put in by the driver, a
  // value keeps the type its form says, as on the other engines, and a text
  // of several statements goes to the server in one message. A connection
  // string that decides either itself is left as it is.
  const LockWait wait = LockWaitOf(*dialect_, connection);
  const std::string lock_key = wait.set_by_host ? "" : dialect_->LockTimeoutKey();
  const std::string prepare_key = dialect_->ServerSidePrepareKey();
  const bool driver_binds = !prepare_key.empty() && !HasConnectionKey(connection, prepare_key);
  const std::string added = (lock_key.empty() ? "" : lock_key + "=1;") + (driver_binds ? prepare_key + "=0;" : "");
  if (!added.empty()) {
    if (auto cause = ConnectDriver(connection, added, guard)) return *cause;
  }
  begins_with_first_read_ = driver_binds;
  // Whether the database the driver opened is guarded (see
  // DriverDatabaseGuard), where the engine's driver needs it.
  unguarded_ = dialect_->GuardedConnect() ? guard->Unguarded() : "";
  guard.reset();
  std::vector<std::string> session = dialect_->SessionStatements();
  if (!wait.set_by_host) {
    if (std::string timeout = dialect_->LockTimeout(wait.milliseconds); !timeout.empty()) {
      session.push_back(std::move(timeout));
    }
  }
  for (const std::string& sql : session) {
    if (!RunDirect(sql)) return last_error_;
  }
  SQLCHAR current[256] = {};
  SQLSMALLINT current_length = 0;
  SQLGetInfo(dbc_, SQL_DATABASE_NAME, current, sizeof current, &current_length);
  reported_database_ = reinterpret_cast<const char*>(current);
  return "";
}

std::optional<std::string> OdbcGateway::ConnectDriver(const std::string& connection, const std::string& added,
                                                      std::optional<DriverDatabaseGuard>& guard) {
  InstallerLock installer;
  if (dbc_) {
    SQLDisconnect(dbc_);
  } else if (std::string cause = MakeHandles(); !cause.empty()) {
    return cause;
  }
  std::vector<SQLCHAR> text(connection.begin(), connection.end());
  text.insert(text.end(), added.begin(), added.end());
  text.push_back('\0');
  std::optional<std::chrono::steady_clock::time_point> deadline;
  for (;;) {
    guard.emplace();
    SQLCHAR completed[2048];
    SQLSMALLINT completed_length = 0;
    if (Succeeded(SQLDriverConnect(dbc_, nullptr, text.data(), SQL_NTS, completed, sizeof completed,
                                   &completed_length, SQL_DRIVER_NOPROMPT))) {
      return std::nullopt;
    }
    const std::string locked = guard->LockedFile();
    guard.reset();
    std::string locked_cause;
    if (!locked.empty()) {
      const InstallerLock::Released waiting(installer);
      if (!deadline) {
        const auto sqlite_driver = DialectForEngine("SQLite");
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(LockWaitOf(*sqlite_driver, connection).milliseconds);
      }
      if (WaitForFileLock(locked, *deadline)) continue;
      locked_cause = LockedFileCause(locked);
    }
    std::string cause = Diagnostics(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
    return locked.empty() ? cause : locked_cause;
  }
}

std::string OdbcGateway::MakeHandles() {
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
    env_ = nullptr;
    return "the ODBC driver manager cannot be started";
  }
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
    dbc_ = nullptr;
    return Diagnostics(SQL_HANDLE_ENV, env_);
  }
  SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
  return "";
}

int16_t OdbcGateway::NotOpened(const std::string& reason) {
  Close(false);
  last_error_ = Scrubbed(reason);
  closed_reason_ = last_error_;
  return kGatewayFailed;
}

void OdbcGateway::RefuseConnection(const std::string& reason) { NotOpened(reason); }

void OdbcGateway::RequireOpen() {
  if (dbc_) return;
  last_error_ = closed_reason_;
  throw DatabaseFault(closed_reason_);
}

void OdbcGateway::Fail(const std::string& what) {
  last_fault_ = false;
  last_error_ = what;
  FailLast();
}

void OdbcGateway::FailLast(const std::string& before) {
  const std::string error = Scrubbed(before + last_error_);
  const bool fault = last_fault_;
  // A failed statement ends the call's snapshot: a server aborts the
  // transaction it failed in, and the reads after it begin a new one.
  EndSnapshot(false);
  last_error_ = error;
  last_fault_ = fault;
  if (fault) throw DatabaseFault("database '" + database_ + "': " + error);
  RaiseError(kErrGateway, "database: " + error);
}

OdbcStatement* OdbcGateway::Execute(const Statement& statement, Parameters& parameters) {
  if (const std::string refusal = NulTextRefusal(statement); !refusal.empty()) {
    last_error_ = refusal;
    last_fault_ = false;
    RaiseError(kErrTypeMismatch, refusal);
  }
  // A read joins the call's snapshot; anything else runs outside it.
  if (StartsAsRead(statement.sql)) {
    JoinSnapshot();
  } else {
    EndSnapshot(true);
  }
  // The statements that begin the snapshot, when they go with its first
  // read: one text, whose first results are theirs.
  const std::vector<std::string> begin = std::move(snapshot_begin_);
  snapshot_begin_.clear();
  std::string text_sent;
  for (const std::string& sql : begin) text_sent += sql + ";";
  text_sent += statement.sql;
  SQLHSTMT stmt = nullptr;
  auto it = cache_.find(text_sent);
  if (it != cache_.end()) {
    stmt = it->second.handle;
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
  } else {
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
      last_error_ = Diagnostics(SQL_HANDLE_DBC, dbc_);
      FailLast();
    }
    std::vector<SQLCHAR> text(text_sent.begin(), text_sent.end());
    text.push_back('\0');
    if (!Succeeded(SQLPrepare(stmt, text.data(), SQL_NTS))) {
      last_error_ = Diagnostics(SQL_HANDLE_STMT, stmt) + " in: " + statement.sql;
      SQLFreeHandle(SQL_HANDLE_STMT, stmt);
      FailLast();
    }
    if (cache_.size() >= kStatementCacheLimit) {
      for (auto& [sql, cached] : cache_) SQLFreeHandle(SQL_HANDLE_STMT, cached.handle);
      cache_.clear();
    }
    it = cache_.emplace(text_sent, OdbcStatement{stmt, {}, nullptr}).first;
  }
  OdbcStatement& prepared = it->second;
  SQLSMALLINT expected = 0;
  if (Succeeded(SQLNumParams(stmt, &expected)) && static_cast<size_t>(expected) != statement.params.size()) {
    Fail("statement expects " + std::to_string(expected) + " values, " + std::to_string(statement.params.size()) +
         " given: " + statement.sql);
  }
  parameters.values.resize(statement.params.size());
  const SQLSMALLINT text_type = dialect_->NationalTexts() ? SQL_WVARCHAR : SQL_VARCHAR;
  for (size_t i = 0; i < statement.params.size(); ++i) {
    const Value& v = statement.params[i];
    Parameters::One& p = parameters.values[i];
    const auto index = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN rc;
    switch (v.kind()) {
      case ValueKind::kDouble:
        p.number = v.number();
        rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p.number, 0, nullptr);
        break;
      case ValueKind::kInt16:
        p.integer = static_cast<SQLINTEGER>(v.number());
        rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &p.integer, 0, nullptr);
        break;
      case ValueKind::kNothing:
        p.indicator = SQL_NULL_DATA;
        rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &p.indicator);
        break;
      default: {
        p.text = v.ToText();
        p.indicator = static_cast<SQLLEN>(p.text.size());
        const auto size = static_cast<SQLULEN>(std::max<size_t>(p.text.size(), 1));
        // The size in bytes bounds the size in characters of a national text.
        rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_CHAR, text_type, size, 0, p.text.data(),
                              p.indicator, &p.indicator);
      }
    }
    if (!Succeeded(rc)) {
      last_error_ = Diagnostics(SQL_HANDLE_STMT, stmt);
      FailLast();
    }
  }
  SQLRETURN rc = SQLExecute(stmt);
  for (size_t i = 0; i < begin.size() && (Succeeded(rc) || rc == SQL_NO_DATA); ++i) rc = SQLMoreResults(stmt);
  if (Succeeded(rc) || rc == SQL_NO_DATA) {
    unchecked_ = false;
    return &prepared;
  }
  last_error_ = Diagnostics(SQL_HANDLE_STMT, stmt);
  SQLFreeStmt(stmt, SQL_CLOSE);
  // A read, or a statement of a transaction that the lost connection never
  // committed, runs again on a new one.
  if (ReplaceLostConnection(StartsAsRead(statement.sql) || !InAutocommit())) {
    snapshot_begin_ = begin;
    return Execute(statement, parameters);
  }
  return nullptr;
}

int16_t OdbcGateway::QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                               CollectionRef& types, CollectionRef& spare, const std::string&) {
  EnsureRowCollections(rows, names, types, spare);
  RequireOpen();
  bool failed = false;
  const std::shared_ptr<const RowSet> set = ReadRows(statement, failed);
  AppendQueryRows(*set, failed, [this] { FailLast(); }, *rows, *names, *types);
  return kGatewayOk;
}

RowSetRef OdbcGateway::ReadRowSet(const Statement& statement) {
  RequireOpen();
  bool failed = false;
  RowSetRef set = ReadRows(statement, failed);
  if (failed) FailLast();
  return set;
}

std::shared_ptr<const RowSet> OdbcGateway::ReadRows(const Statement& statement, bool& failed) {
  Parameters parameters;
  OdbcStatement* executed = Execute(statement, parameters);
  if (!executed) FailLast();
  OdbcStatement& prepared = *executed;
  SQLHSTMT stmt = prepared.handle;
  std::vector<OdbcColumn> columns = ResultColumns(stmt);
  if (!prepared.columns || columns != prepared.described) {
    // A column's type is read from the type name the driver reports where
    // the engine's says more than its SQL type (see ServerTraits).
    const bool declared_types = dialect_->ReadsDeclaredTypes();
    const bool declared_texts = dialect_->ReadsDeclaredTextTypes();
    std::vector<std::string> names;
    std::vector<int16_t> ado_types;
    for (const OdbcColumn& c : columns) {
      names.push_back(c.name);
      const bool declared = !c.type_name.empty() && (declared_types || (declared_texts && IsWideTextType(c.type)));
      ado_types.push_back(declared ? AdoTypeOfDeclaredType(c.type_name) : AdoTypeOf(c.type));
    }
    prepared.columns = MakeColumnSet(std::move(names), std::move(ado_types));
    prepared.described = std::move(columns);
  }
  const std::vector<OdbcColumn>& described = prepared.described;
  auto set = std::make_shared<RowSet>(described.size());
  set->SetColumns(prepared.columns);
  const bool rewrite_moments = dialect_->RewritesMoments();
  auto fail = [&] {
    last_error_ = Diagnostics(SQL_HANDLE_STMT, stmt);
    SQLFreeStmt(stmt, SQL_CLOSE);
    set->DropUnfinishedRow();
    failed = true;
    return set;
  };
  std::string text;
  SQLRETURN rc;
  while ((rc = SQLFetch(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    for (size_t c = 0; c < described.size(); ++c) {
      text.clear();
      bool null = false;
      char chunk[512];
      SQLLEN indicator = 0;
      SQLRETURN got;
      while ((got = SQLGetData(stmt, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR, chunk, sizeof chunk,
                               &indicator)) == SQL_SUCCESS ||
             got == SQL_SUCCESS_WITH_INFO) {
        if (indicator == SQL_NULL_DATA) {
          null = true;
          break;
        }
        const size_t available = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof chunk)
                                     ? sizeof chunk - 1
                                     : static_cast<size_t>(indicator);
        text.append(chunk, available);
        if (got == SQL_SUCCESS) break;
      }
      if (got == SQL_ERROR) return fail();
      if (null) {
        set->AddNull();
        continue;
      }
      const SQLSMALLINT type = described[c].type;
      if (IsFractionalType(type) && text.find_first_of(".eE") != std::string::npos) {
        double number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size()) text = NumberText(number);
      } else if (rewrite_moments && IsTimestampType(type)) {
        text = MomentText(text);
      }
      set->AddText(text);
    }
  }
  if (rc != SQL_NO_DATA) return fail();
  SQLFreeStmt(stmt, SQL_CLOSE);
  return set;
}

int16_t OdbcGateway::QueryValue(const Statement& statement, std::string& value, int32_t) {
  RequireOpen();
  bool failed = false;
  const std::shared_ptr<const RowSet> set = ReadRows(statement, failed);
  if (failed) FailLast();
  if (set->RowCount() > 0 && set->ColumnCount() > 0) value = set->Text(0, 0);
  return kGatewayOk;
}

bool OdbcGateway::Run(const Statement& statement) {
  Parameters parameters;
  const OdbcStatement* executed = Execute(statement, parameters);
  if (!executed) return false;
  SQLHSTMT stmt = executed->handle;
  bool ok = true;
  // A batch's later results carry its later errors.
  SQLRETURN rc;
  while ((rc = SQLMoreResults(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
  }
  if (rc == SQL_ERROR) {
    last_error_ = Diagnostics(SQL_HANDLE_STMT, stmt);
    ok = false;
  }
  SQLFreeStmt(stmt, SQL_CLOSE);
  return ok;
}

bool OdbcGateway::RunDirect(const std::string& sql) {
  SQLHSTMT stmt = nullptr;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
    last_error_ = Diagnostics(SQL_HANDLE_DBC, dbc_);
    return false;
  }
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  text.push_back('\0');
  SQLRETURN rc = SQLExecDirect(stmt, text.data(), SQL_NTS);
  bool ok = Succeeded(rc) || rc == SQL_NO_DATA;
  if (ok) {
    while ((rc = SQLMoreResults(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    }
    ok = rc != SQL_ERROR;
  }
  if (!ok) last_error_ = Diagnostics(SQL_HANDLE_STMT, stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  if (ok) {
    unchecked_ = false;
  } else if (ReplaceLostConnection(true)) {
    return RunDirect(sql);  // transaction control or settings: nothing of it reached the server
  }
  return ok;
}

SqlQuoting OdbcGateway::TextQuoting() const { return dialect_ ? dialect_->Quoting() : kEveryEngineQuoting; }

int16_t OdbcGateway::QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                       CollectionRef& types, CollectionRef& spare) {
  EnsureRowCollections(rows, names, types, spare);
  RequireOpen();
  // The text is read by the engine's own rules first. On SQL Server that
  // is all that stands: a batch needs no ";" between its statements
  // ("SELECT 1 DELETE FROM t" is two), which is why the reading refuses
  // every word that begins a statement within the query, and the
  // transaction begun here is a plain one that does not refuse a write; it
  // is rolled back after the query. Elsewhere the engine holds the query to
  // one statement itself (see HeldQueryStatements) and the transaction
  // refuses a write.
  if (const std::string why = NotOneReadReason(statement.sql, TextQuoting()); !why.empty()) {
    Fail(NotOneReadQuery(why, statement.sql));
  }
  if (!statement.params.empty()) Fail("a read-only query takes no bound values: " + statement.sql);
  if (dialect_->GuardedConnect() && !unguarded_.empty()) {
    Fail("a read-only query cannot run here: " + unguarded_ + ": " + statement.sql);
  }
  if (in_transaction_) Fail("a read-only query cannot run inside a write transaction: " + statement.sql);
  EndSnapshot(true);
  // What the query may leave in the session beyond its transaction ends
  // with the connection, which is not kept.
  spent_ = true;
  // Undoes what the transaction's statements set, whatever happened.
  auto end = [this] {
    const KeptError kept(*this);
    for (const std::string& sql : dialect_->ReadOnlyEndStatements()) RunDirect(sql);
  };
  if (!BeginWith(dialect_->ReadOnlyStatements())) {
    end();
    FailLast("the read-only transaction cannot begin: ");
  }
  in_read_only_ = true;
  try {
    const std::vector<Statement> held = dialect_->HeldQueryStatements(statement.sql);
    for (size_t i = 0; i + 1 < held.size(); ++i) {
      if (!Run(held[i])) FailLast();
    }
    QueryRows(held.back(), rows, names, types, spare);
  } catch (...) {
    in_read_only_ = false;
    Rollback();
    end();
    throw;
  }
  in_read_only_ = false;
  Rollback();
  end();
  return kGatewayOk;
}

int16_t OdbcGateway::ExecuteSql(const Statement& statement) {
  RequireOpen();
  if (!Run(statement)) FailLast();
  return kGatewayOk;
}

bool OdbcGateway::SetAutocommit(bool on) {
  const SQLULEN mode = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  if (Succeeded(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(mode), 0))) return true;
  last_error_ = Diagnostics(SQL_HANDLE_DBC, dbc_);
  return false;
}

bool OdbcGateway::BeginWith(const std::vector<std::string>& statements) {
  const bool by_statement = dialect_->TransactionsByStatement();
  if (!by_statement && !SetAutocommit(false)) return false;
  for (size_t i = 0; i < statements.size(); ++i) {
    if (RunDirect(statements[i])) continue;
    // The transaction begun so far is not left open (the cause is kept).
    if (!by_statement || i > 0) Rollback();
    return false;
  }
  return true;
}

bool OdbcGateway::Begin(bool write) {
  if (dialect_->TransactionsByStatement()) return BeginWith(dialect_->BeginStatements(write));
  return BeginWith(write ? dialect_->WriteLockStatements() : std::vector<std::string>{});
}

bool OdbcGateway::InAutocommit() const {
  SQLULEN mode = SQL_AUTOCOMMIT_ON;
  if (!Succeeded(SQLGetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr))) return false;
  return mode == SQL_AUTOCOMMIT_ON;
}

void OdbcGateway::JoinSnapshot() {
  if (in_transaction_ || in_list_ || in_read_only_ || !InCallScope()) return;
  const std::vector<std::string> statements = dialect_->SnapshotStatements();
  if (statements.empty()) return;
  snapshot_.Join(
      [&] {
        // A transaction someone else began (SQLite's driver refuses a
        // second BEGIN) is left alone; the reads then go on by themselves.
        const KeptError kept(*this);
        if (!InAutocommit()) return false;
        // Where the driver sends a text of several statements in one message,
        // the snapshot's statements go with its first read (see Execute),
        // and with them the driver's begin: no message of their own.
        if (begins_with_first_read_ && !dialect_->TransactionsByStatement()) {
          if (!SetAutocommit(false)) return false;
          snapshot_begin_ = statements;
          return true;
        }
        return BeginWith(statements);
      },
      [this] { EndSnapshot(true); }, dialect_->Snapshot());
}

void OdbcGateway::EndSnapshot(bool commit) {
  // Every write ends the snapshot, and with it what the call's reads
  // remembered.
  ForgetCallReads();
  snapshot_begin_.clear();
  if (snapshot_.Release() && dbc_) {
    const KeptError kept(*this);
    if (!commit || !Commit()) Rollback();
  }
  // A write to a SQLite file would wait for the thread's snapshot on
  // another connection: it ends too.
  if (dialect_ && dialect_->Snapshot() == SnapshotKind::kFileLock) EndFileLockSnapshot();
}

bool OdbcGateway::Commit() {
  commit_lost_ = false;
  bool committed = true;
  if (dialect_->TransactionsByStatement()) {
    committed = RunDirect("COMMIT");
  } else if (!Succeeded(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT))) {
    last_error_ = Diagnostics(SQL_HANDLE_DBC, dbc_);
    committed = false;
  }
  if (committed) return dialect_->TransactionsByStatement() || SetAutocommit(true);
  // The server may have committed before the connection went: no one can
  // tell from here whether the changes are saved.
  if (last_lost_ || ConnectionLost()) {
    commit_lost_ = true;
    last_fault_ = true;
    last_error_ = std::string(kCommitInDoubt) + ": " + last_error_;
  }
  return false;
}

void OdbcGateway::Rollback() {
  const KeptError kept(*this);
  if (dialect_->TransactionsByStatement()) {
    RunDirect("ROLLBACK");
  } else {
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SetAutocommit(true);
  }
}

int16_t OdbcGateway::ExecuteSqlList(std::vector<Statement>& statements) {
  RequireOpen();
  if (statements.empty()) return kGatewayOk;
  last_fault_ = false;
  const bool nested = in_transaction_;
  if (!nested) EndSnapshot(true);  // the list's transaction is a write
  if (nested ? !RunDirect(dialect_->Savepoint(kListSavepoint)) : !Begin(false)) {
    if (last_fault_) FailLast();
    return kGatewayFailed;
  }
  // The reads of the list are the list's own.
  struct InList {
    explicit InList(bool& flag) : flag_(flag) { flag_ = true; }
    ~InList() { flag_ = false; }
    bool& flag_;
  };
  auto undo = [&] {
    const KeptError kept(*this);
    if (nested) {
      RunDirect(dialect_->RollbackToSavepoint(kListSavepoint));
      const std::string release = dialect_->ReleaseSavepoint(kListSavepoint);
      if (!release.empty()) RunDirect(release);
    } else {
      Rollback();
    }
  };
  bool ok = false;
  try {
    InList in_list(in_list_);
    ok = RunStatementList(statements, [this](const Statement& s) { return Run(s); }, last_error_);
  } catch (const DatabaseFault&) {
    undo();
    throw;
  }
  if (ok) {
    if (!nested && Commit()) return kGatewayOk;
    if (nested) {
      const std::string release = dialect_->ReleaseSavepoint(kListSavepoint);
      if (release.empty() || RunDirect(release)) return kGatewayOk;
    }
  }
  undo();
  // An error of the database itself fails the call.
  if (last_fault_) FailLast();
  return kGatewayFailed;
}

bool OdbcGateway::IsCurrentDatabase(const std::string& database) const {
  if (database.empty() || database == database_ || database == reported_database_) return true;
  // A database that is one file (SQLite's) is also named by its name without
  // folder and extension.
  return dialect_->DatabaseIsOneFile() && database == std::filesystem::path(database_).stem().string();
}

std::string OdbcGateway::TableOf(const std::string& database, const std::string& table) {
  RequireOpen();
  const bool current = IsCurrentDatabase(database);
  if (!current && dialect_->DatabaseIsOneFile()) {
    Fail("no database " + database + ": only the connected " + dialect_->EngineName() +
         " file is reachable through ODBC");
  }
  const CatalogPlace place = current ? CatalogPlace{} : dialect_->PlaceOf(database);
  // The name is a search pattern ("_" matches any letter): only an exact
  // name counts.
  const std::vector<std::string> names = CatalogNames(place, table, "TABLE,VIEW");
  if (std::find(names.begin(), names.end(), table) == names.end()) {
    Fail("no such table: " + (database.empty() ? table : database + "." + table));
  }
  return current ? dialect_->QuoteIdentifier(table) : dialect_->TableIn(database, table);
}

std::vector<std::string> OdbcGateway::TableNames() {
  RequireOpen();
  return CatalogNames(CatalogPlace{}, "%", "TABLE");
}

std::vector<std::string> OdbcGateway::CatalogNames(const CatalogPlace& place, const std::string& pattern,
                                                   const std::string& kinds) {
  SQLHSTMT stmt = nullptr;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
    last_error_ = Diagnostics(SQL_HANDLE_DBC, dbc_);
    FailLast();
  }
  auto text = [](const std::string& s) {
    std::vector<SQLCHAR> out(s.begin(), s.end());
    out.push_back('\0');
    return out;
  };
  auto catalog = text(place.catalog), schema = text(place.schema), name = text(pattern), types = text(kinds);
  SQLRETURN rc = SQLTables(stmt, place.catalog.empty() ? nullptr : catalog.data(), place.catalog.empty() ? 0 : SQL_NTS,
                           place.schema.empty() ? nullptr : schema.data(), place.schema.empty() ? 0 : SQL_NTS,
                           name.data(), SQL_NTS, types.data(), SQL_NTS);
  std::vector<std::string> names;
  if (Succeeded(rc)) {
    while (Succeeded(SQLFetch(stmt))) {
      char buffer[512];
      SQLLEN indicator = 0;
      if (Succeeded(SQLGetData(stmt, 3, SQL_C_CHAR, buffer, sizeof buffer, &indicator)) && indicator >= 0 &&
          indicator < static_cast<SQLLEN>(sizeof buffer)) {
        names.emplace_back(buffer, static_cast<size_t>(indicator));
      }
    }
  }
  const std::string cause = Succeeded(rc) ? "" : Diagnostics(SQL_HANDLE_STMT, stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  if (!cause.empty()) {
    last_error_ = cause;
    if (ReplaceLostConnection(true)) return CatalogNames(place, pattern, kinds);
    FailLast();
  }
  unchecked_ = false;
  return names;
}

void OdbcGateway::RunWriteTransaction(const std::function<void()>& work) {
  RequireOpen();
  if (in_transaction_) {
    work();  // joins the transaction already begun
    return;
  }
  // A read snapshot is never carried into the write: it ends first.
  EndSnapshot(true);
  if (!Begin(true)) FailLast("the write lock cannot be taken: ");
  in_transaction_ = true;
  try {
    work();
  } catch (...) {
    in_transaction_ = false;
    Rollback();
    throw;
  }
  in_transaction_ = false;
  // The commit waits for every reader of a file to let go: a snapshot that
  // the work's inner calls began on another connection of the thread ends
  // first.
  if (dialect_->Snapshot() == SnapshotKind::kFileLock) EndFileLockSnapshot();
  if (!Commit()) {
    Rollback();
    FailLast(commit_lost_ ? "" : "the changes cannot be saved: ");
  }
}

GatewayRef CreateServerGateway() { return std::make_shared<OdbcGateway>(); }

}  // namespace rovenna
