#include "platform/sqlite_gateway.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/backend_support.h"
#include "platform/call_memo.h"
#include "platform/call_scope.h"
#include "platform/database_fault.h"
#include "platform/file_lock_holder.h"
#include "platform/idle_connections.h"
#include "platform/never_destroyed.h"
#include "platform/row_set.h"
#include "platform/moment.h"
#include "platform/settings.h"
#include "platform/statement_text.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "rovenna/host.h"

namespace rovenna {
namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;
std::atomic<int> busy_timeout_ms{kDefaultBusyTimeoutMs};

constexpr const char* kNeverOpened = "no database connection has been opened";

// Whether an engine result is an error of the database itself rather than of
// the statement (see DatabaseFault): the file damaged or no database, disk
// I/O failed, the disk full, locked past the busy timeout, the file gone.
bool IsFault(int extended_code) {
  switch (extended_code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN: return true;
    default: return false;
  }
}

// Whether a failed statement failed for its file rather than for what it
// says: a fault, or a file that cannot be written.
bool IsFileFailure(int extended_code) { return IsFault(extended_code) || (extended_code & 0xff) == SQLITE_READONLY; }

// What a database name is when it is not the path of a file ("" when it is
// one): SQLite reads a name "file:…" as a URI, whose options can switch off
// locking or reach another database, and ":memory:" as a database of no
// file. Neither is a venue's database.
std::string NotAFile(const std::string& name) {
  if (name.rfind("file:", 0) == 0) return "a URI (\"file:…\")";
  if (name == ":memory:") return "a memory database (\":memory:\")";
  return "";
}

// The file name of `path` without its last extension, as std::filesystem's
// stem() gives it ("." and "..", and a name whose only dot leads, are their
// own stem).
std::string StemOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return std::string(name);
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// The cause of a failed open or statement on the file at `path`, in the
// caller's terms.
std::string EngineCause(int extended_code, const char* message, const std::string& path) {
  switch (extended_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return LockedFileCause(path);
    case SQLITE_NOTADB: return "file is not a database";
    case SQLITE_CORRUPT: return "it is damaged (" + std::string(message ? message : "") + ")";
    default: return message ? message : sqlite3_errstr(extended_code);
  }
}

void GetDateFunction(sqlite3_context* context, int, sqlite3_value**) {
  std::string now = ClockNow();
  sqlite3_result_text(context, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

std::string ValueText(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Minute boundaries crossed between two stored moments, each read as every
// stored moment is (StoredMomentOf: "…24:00:00" is the end of its day, as
// the engines reached through ODBC read it); NULL when one does not read.
void MinutesBetweenFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const std::optional<Moment> from = StoredMomentOf(ValueText(argv[0]));
  const std::optional<Moment> to = StoredMomentOf(ValueText(argv[1]));
  if (!from || !to) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int64(context, MinutesBetween(*from, *to));
}

// The ADO data type number that a declared column type names, or 0 when it
// names none (no declared type).
int16_t AdoTypeOfName(const char* declared) {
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
    if (t.find("BIT") != std::string::npos || t.find("BOOL") != std::string::npos) return kAdoBoolean;
    if (!t.empty()) return kAdoVarChar;
  }
  return 0;
}

// The ADO data type number of a column that declares none, from the storage
// class of its value in the first row (SQLITE_NULL when there is none).
int16_t AdoTypeOfStorage(int storage_class) {
  switch (storage_class) {
    case SQLITE_INTEGER: return kAdoInteger;
    case SQLITE_FLOAT: return kAdoNumeric;
    default: return kAdoVarChar;
  }
}

// The declared type of a result column as an ADO data type number, 0 when it
// declares none (an expression, a bound value).
int16_t DeclaredAdoType(sqlite3_stmt* stmt, int column) {
  const char* declared = sqlite3_column_decltype(stmt, column);
  return declared && *declared ? AdoTypeOfName(declared) : int16_t{0};
}

// A cell of the current row as a row set keeps it: a null, an integer, a real
// (read as its number text) or the bytes of a text or blob, a blob marked as
// one. The cell is read through its value once: every connection is opened
// without a mutex, so the value needs none held.
void AddCell(RowSet& set, sqlite3_stmt* stmt, int column) {
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  const int type = sqlite3_value_type(value);
  switch (type) {
    case SQLITE_NULL: set.AddNull(); break;
    case SQLITE_INTEGER: set.AddInteger(sqlite3_value_int64(value)); break;
    case SQLITE_FLOAT: set.AddReal(sqlite3_value_double(value)); break;
    default: {
      const unsigned char* text = sqlite3_value_text(value);
      const int size = sqlite3_value_bytes(value);
      const std::string_view bytes =
          text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string_view();
      if (type == SQLITE_BLOB) {
        set.AddBlob(bytes);
      } else {
        set.AddText(bytes);
      }
    }
  }
}

}  // namespace

int16_t AdoTypeOfDeclaredType(const std::string& declared) {
  return declared.empty() ? AdoTypeOfStorage(SQLITE_TEXT) : AdoTypeOfName(declared.c_str());
}

// ---------------------------------------------------------------- dialect

const SqlDialect& EmbeddedDialect() {
  static const SqliteDialect& dialect = NeverDestroyed<const SqliteDialect>();
  return dialect;
}

// ---------------------------------------------------------------- gateway

namespace {
thread_local StatementCapture* current_capture = nullptr;
}  // namespace

StatementCapture::StatementCapture() : previous_(current_capture) { current_capture = this; }
StatementCapture::~StatementCapture() { current_capture = previous_; }

void AddPlatformFunctions(sqlite3* db) {
  sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, GetDateFunction, nullptr, nullptr);
  sqlite3_create_function(db, "minutes_between", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          MinutesBetweenFunction, nullptr, nullptr);
}

void SetSqliteBusyTimeout(int milliseconds) { busy_timeout_ms = milliseconds; }

int SqliteBusyTimeout() { return busy_timeout_ms.load(); }

// Which file a connection reads: a file replaced (renamed over, removed and
// made anew) is another file, even under the same name.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

namespace {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

// A statement prepared on a connection, with what its reads share: whether
// it only reads, and the columns of its result. The columns are read again
// when the engine has prepared the statement anew (a changed schema changes
// them), and the type of a column that declares none follows its first row.
struct SqliteStatement {
  SqliteStatement(sqlite3_stmt* prepared, bool only_reads) : stmt(prepared), reads_only(only_reads) {}

  sqlite3_stmt* stmt = nullptr;
  bool reads_only = false;
  ColumnSetRef columns;
  // The declared type of each column (0 where it declares none), as read at
  // the engine's preparation count `prepared_as`.
  std::vector<int16_t> declared;
  int prepared_as = -1;
  // The size of its last read, up to a bound: the next is made room for at
  // once (a read far larger than usual does not make every later one as
  // large).
  size_t last_rows = 0;
  size_t last_text_bytes = 0;
};

struct SqliteConnection {
  ~SqliteConnection() { Close(); }

  void FinalizeStatements() {
    for (auto& [sql, prepared] : cache) sqlite3_finalize(prepared.stmt);
    cache.clear();
  }
  // Runs a statement of transaction control, prepared once per connection.
  bool RunControl(sqlite3_stmt*& stmt, const char* sql) {
    if (!stmt && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  }
  // Ends the read transaction of a call scope, if one is open.
  void EndSnapshot() {
    if (!snapshot.Release()) return;
    if (db && !sqlite3_get_autocommit(db) && !RunControl(commit, "COMMIT")) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  void Close() {
    FinalizeStatements();
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    begin = commit = nullptr;
    attached.clear();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  sqlite3* db = nullptr;
  std::string path;
  // The file it was opened on; none for a memory database, which is never
  // kept.
  std::optional<FileIdentity> identity;
  std::unordered_map<std::string, SqliteStatement> cache;
  std::set<std::string> attached;
  // The read transaction begun for a call scope, and its BEGIN and COMMIT.
  CallSnapshot snapshot;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
};

namespace {

// Idle connections of one thread, by path. A connection is handed out only
// for the same path and the same file; one that was left inside a
// transaction, has other databases attached or was never fully opened is
// closed instead of kept (see Close).
void DropConnection(std::shared_ptr<SqliteConnection>&) {}  // closed as the last holder lets go
using ConnectionPool = ThreadIdleConnections<std::shared_ptr<SqliteConnection>, DropConnection>;

}  // namespace

SqliteGateway::SqliteGateway() : closed_reason_(kNeverOpened) {}

SqliteGateway::~SqliteGateway() { Close(); }

void SqliteGateway::Close() {
  db_ = nullptr;
  if (!connection_) return;
  std::shared_ptr<SqliteConnection> connection = std::move(connection_);
  connection_.reset();
  ConnectionPool* pool = ConnectionPool::OfThread();
  if (!pool || !connection->db) return;
  for (auto& [sql, prepared] : connection->cache) sqlite3_reset(prepared.stmt);
  connection->EndSnapshot();
  if (!connection->identity || !connection->attached.empty() || !sqlite3_get_autocommit(connection->db)) return;
  std::string path = connection->path;
  pool->Give(std::move(path), std::move(connection));
}

int16_t SqliteGateway::InitGateway() { return kGatewayOk; }

void SqliteGateway::SetGatewayOption(int32_t) {}

int16_t SqliteGateway::OpenConnection(std::string& server, std::string& database, std::string& user,
                                      std::string& password, std::string& vardo,
                                      std::string& vardo_connection, std::string& ini_file) {
  bool all_empty = server.empty() && database.empty() && user.empty() && password.empty() &&
                   vardo.empty() && vardo_connection.empty() && ini_file.empty();
  // A database named by a setting is a file path: never a URI, whose
  // options could switch locking off, nor a database of no file.
  auto open_named = [this](const std::string& path, const char* setting) {
    if (const std::string what = NotAFile(path); !what.empty()) {
      return NotOpened("database '" + path + "' cannot be opened: the setting " + setting + " names " + what +
                       ", not a database file by its path");
    }
    return OpenFile(path, false);
  };
  if (all_empty) {
    std::string path = DefaultDatabasePath();
    if (path.empty()) {
      return NotOpened("no database: the connection settings are empty and ROVENNA_DB is not set");
    }
    return open_named(path, "ROVENNA_DB");
  }
  if (!server.empty() && server != "sqlite") {
    return NotOpened("database '" + database + "' cannot be opened: server '" + server +
                     "' cannot be reached by the embedded SQLite backend (binding opens servers through ODBC)");
  }
  if (database.empty()) return NotOpened("no database named in the connection settings");
  return open_named(database, "\"LinkDataName\"");
}

int16_t SqliteGateway::NotOpened(const std::string& reason) {
  Close();
  last_error_ = reason;
  closed_reason_ = reason;
  return kGatewayFailed;
}

void SqliteGateway::RefuseConnection(const std::string& reason) { NotOpened(reason); }

void SqliteGateway::RequireOpen() {
  if (db_) return;
  last_error_ = closed_reason_;
  throw DatabaseFault(closed_reason_);
}

namespace {

// The library's process-wide settings, made once before it starts: no
// memory statistics, whose one mutex every allocation of every connection
// would otherwise take. (A host that started SQLite itself keeps its own.)
void StartSqlite() {
  static std::once_flag started;
  std::call_once(started, [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
  });
}

}  // namespace

int16_t SqliteGateway::OpenFile(const std::string& path, bool create) {
  if (const std::string what = NotAFile(path); !what.empty()) {
    ForgetCallReads();
    return NotOpened("database '" + path + "' cannot be opened: it names " + what +
                     ", not a database file by its path");
  }
  return Open(path, create, false);
}

int16_t SqliteGateway::OpenFileForReading(const std::string& path) {
  if (const std::string what = NotAFile(path); !what.empty()) return OpenFile(path, false);
  return Open(path, false, true);
}

int16_t SqliteGateway::OpenMemory() { return Open(":memory:", true, false); }

int16_t SqliteGateway::Open(const std::string& path, bool create, bool read_only) {
  StartSqlite();
  ForgetCallReads();
  Close();
  const std::string cannot_open = "database '" + path + "' cannot be opened: ";
  const bool plain_file = path != ":memory:";
  const std::optional<FileIdentity> identity = plain_file ? IdentityOf(path) : std::nullopt;
  if (!create && plain_file && !identity) return NotOpened(cannot_open + "no such file");
  std::shared_ptr<SqliteConnection> connection;
  if (ConnectionPool* pool = ConnectionPool::OfThread(); pool && identity && !read_only) {
    // Another file under that name now: the kept one is closed as it goes.
    if (auto kept = pool->Take(path); kept && (*kept)->identity == identity) connection = std::move(*kept);
  }
  if (!connection) {
    int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      const std::string cause =
          EngineCause(db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_errmsg(db) : nullptr, path);
      if (db) sqlite3_close_v2(db);
      return NotOpened(cannot_open + cause);
    }
    connection = std::make_shared<SqliteConnection>();
    connection->db = db;
    connection->path = path;
    sqlite3_extended_result_codes(db, 1);
    AddPlatformFunctions(db);
  }
  connection_ = connection;
  db_ = connection->db;
  path_ = path;
  base_name_ = plain_file ? StemOf(path) : "";
  sqlite3_busy_timeout(db_, busy_timeout_ms.load());
  // A file that exists but is no database, is damaged or is locked fails
  // here rather than later; one with no table at all is no venue's database.
  // A connection kept from before is checked alike, by its statement kept
  // from before; in a call, the check is the first read of the call's
  // snapshot, so that both take the file's lock once.
  JoinSnapshot();
  static constexpr const char* kCheck = "SELECT count(*) FROM sqlite_master";
  sqlite3_stmt* check = nullptr;
  int rc = SQLITE_OK;
  if (auto kept = connection->cache.find(kCheck); kept != connection->cache.end()) {
    check = kept->second.stmt;
  } else {
    rc = sqlite3_prepare_v2(db_, kCheck, -1, &check, nullptr);
    if (rc == SQLITE_OK && check) connection->cache.emplace(kCheck, SqliteStatement(check, true));
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  const int64_t tables = rc == SQLITE_ROW ? sqlite3_column_int64(check, 0) : 0;
  const std::string cause =
      rc == SQLITE_ROW ? "" : EngineCause(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), path);
  if (check) sqlite3_reset(check);
  if (rc != SQLITE_ROW || (tables == 0 && !create)) {
    connection->Close();  // a failed open is never kept
    return NotOpened(cannot_open + (rc != SQLITE_ROW ? cause : "it holds no tables"));
  }
  // The file as it is now open (also one this open has just made); a
  // connection that only reads is not kept for others.
  if (plain_file && !read_only && !connection->identity) connection->identity = IdentityOf(path);
  last_error_.clear();
  closed_reason_ = kNeverOpened;
  return kGatewayOk;
}

int16_t SqliteGateway::ExecuteScript(const std::string& script) {
  if (!db_) return kGatewayFailed;
  EndSnapshot();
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
  last_failure_ = Failure::kStatement;
  RaiseError(kErrGateway, "database: " + what);
}

void SqliteGateway::FailWithEngineError(const std::string& context) {
  NoteEngineError();
  if (last_failure_ == Failure::kStatement) last_error_ += context;
  RaiseLastError();
}

void SqliteGateway::NoteEngineError() {
  const int code = sqlite3_extended_errcode(db_);
  if (IsFileFailure(code)) {
    last_error_ = "database '" + path_ + "': " + EngineCause(code, sqlite3_errmsg(db_), path_);
    last_failure_ = IsFault(code) ? Failure::kFault : Failure::kFile;
  } else {
    last_error_ = sqlite3_errmsg(db_);
    last_failure_ = Failure::kStatement;
  }
}

void SqliteGateway::RaiseLastError(const std::string& what) {
  last_error_ = what + last_error_;
  switch (last_failure_) {
    case Failure::kFault: throw DatabaseFault(last_error_);
    case Failure::kFile: RaiseError(kErrGateway, last_error_);
    case Failure::kStatement: break;
  }
  Fail(last_error_);
}

namespace {

// A statement that only reads: a select (or one with a WITH clause).
// Statements that change the connection rather than the data (ATTACH,
// transaction control, pragmas) do not count, though SQLite calls them
// read-only.
bool ReadsOnly(sqlite3_stmt* stmt, std::string_view sql) { return sqlite3_stmt_readonly(stmt) && StartsAsRead(sql); }

}  // namespace

void SqliteGateway::JoinSnapshot() {
  // The connection owns the snapshot: while it is open, so is the
  // connection.
  SqliteConnection* connection = connection_.get();
  // Its shared lock is the thread's only one: the snapshot of another
  // connection of the thread (a gateway that an inner call bound) ends
  // first.
  connection->snapshot.Join(
      [connection] { return sqlite3_get_autocommit(connection->db) && connection->RunControl(connection->begin, "BEGIN"); },
      [connection] { connection->EndSnapshot(); }, SnapshotKind::kFileLock);
}

void SqliteGateway::EndSnapshot() {
  // Every write ends the snapshot, and with it what the call's reads
  // remembered; so does the thread's snapshot on another connection, whose
  // lock the write would wait for.
  ForgetCallReads();
  if (connection_) connection_->EndSnapshot();
  EndFileLockSnapshot();
}

SqliteStatement& SqliteGateway::Prepare(const Statement& statement, bool read_only) {
  if (const std::string refusal = NulTextRefusal(statement); !refusal.empty()) {
    last_error_ = refusal;
    last_failure_ = Failure::kStatement;
    RaiseError(kErrTypeMismatch, refusal);
  }
  read_only = read_only || reading_only_ > 0;
  if (read_only) {
    if (const std::string why = NotOneReadReason(statement.sql, TextQuoting()); !why.empty()) {
      Fail(NotOneReadQuery(why, statement.sql));
    }
  }
  sqlite3_stmt* stmt = nullptr;
  auto& cache = connection_->cache;
  auto it = cache.find(statement.sql);
  if (it != cache.end()) {
    stmt = it->second.stmt;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  } else {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, statement.sql.c_str(), static_cast<int>(statement.sql.size()), &stmt, &tail) !=
        SQLITE_OK) {
      FailWithEngineError(" in: " + statement.sql);
    }
    if (!stmt) Fail("empty statement");
    if (tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
      sqlite3_finalize(stmt);
      Fail("more than one statement in: " + statement.sql);
    }
    if (cache.size() >= kStatementCacheLimit) connection_->FinalizeStatements();
    it = cache.emplace(statement.sql, SqliteStatement(stmt, ReadsOnly(stmt, statement.sql))).first;
  }
  SqliteStatement& prepared = it->second;
  const bool reads_only = prepared.reads_only;
  if (read_only && !reads_only) Fail(NotOneReadQuery("SQLite finds that it writes", statement.sql));
  // A read joins the call's snapshot; anything else runs outside it.
  if (reads_only) {
    JoinSnapshot();
  } else {
    EndSnapshot();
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
      case ValueKind::kText:
        rc = sqlite3_bind_text(stmt, index, v.text().data(), static_cast<int>(v.text().size()), SQLITE_TRANSIENT);
        break;
      default: {
        std::string text = v.ToText();
        rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  }
  ++statement_count_;
  if (current_capture) current_capture->statements_.push_back(statement);
  return prepared;
}

int16_t SqliteGateway::QueryValue(const Statement& statement, std::string& value, int32_t) {
  RequireOpen();
  sqlite3_stmt* stmt = Prepare(statement).stmt;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_count(stmt) > 0) {
      RowSet cell(1);
      AddCell(cell, stmt, 0);
      value = cell.Text(0, 0);
    }
    sqlite3_reset(stmt);
    return kGatewayOk;
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    FailWithEngineError();
  }
  sqlite3_reset(stmt);
  return kGatewayOk;
}

int16_t SqliteGateway::QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                 CollectionRef& types, CollectionRef& spare, const std::string&) {
  return FillRows(statement, rows, names, types, spare, false);
}

int16_t SqliteGateway::QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                         CollectionRef& types, CollectionRef& spare) {
  return FillRows(statement, rows, names, types, spare, true);
}

bool SqliteGateway::RunReadingOnly(const std::function<void()>& work) {
  ++reading_only_;
  struct Done {
    int& depth;
    ~Done() { --depth; }
  } done{reading_only_};
  work();
  return true;
}

int16_t SqliteGateway::FillRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                CollectionRef& types, CollectionRef& spare, bool read_only) {
  EnsureRowCollections(rows, names, types, spare);
  RequireOpen();
  bool failed = false;
  const std::shared_ptr<const RowSet> set = ReadRows(statement, read_only, failed);
  AppendQueryRows(*set, failed, [this] { RaiseLastError(); }, *rows, *names, *types);
  return kGatewayOk;
}

RowSetRef SqliteGateway::ReadRowSet(const Statement& statement) {
  RequireOpen();
  bool failed = false;
  RowSetRef set = ReadRows(statement, false, failed);
  if (failed) RaiseLastError();
  return set;
}

std::shared_ptr<const RowSet> SqliteGateway::ReadRows(const Statement& statement, bool read_only, bool& failed) {
  SqliteStatement& prepared = Prepare(statement, read_only);
  sqlite3_stmt* stmt = prepared.stmt;
  // The first step prepares the statement again where the schema changed:
  // its columns are those after it.
  int rc = sqlite3_step(stmt);
  const int width = sqlite3_column_count(stmt);
  const int prepared_as = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
  const bool columns_read = prepared.columns && prepared.prepared_as == prepared_as;
  if (!columns_read) {
    prepared.declared.clear();
    for (int c = 0; c < width; ++c) prepared.declared.push_back(DeclaredAdoType(stmt, c));
    prepared.prepared_as = prepared_as;
  }
  const bool typed_by_row =
      std::find(prepared.declared.begin(), prepared.declared.end(), int16_t{0}) != prepared.declared.end();
  std::vector<int16_t> types = prepared.declared;
  if (typed_by_row) {
    for (int c = 0; c < width; ++c) {
      auto& type = types[static_cast<size_t>(c)];
      if (type == 0) type = AdoTypeOfStorage(rc == SQLITE_ROW ? sqlite3_column_type(stmt, c) : SQLITE_NULL);
    }
  }
  if (!columns_read) {
    std::vector<std::string> names;
    for (int c = 0; c < width; ++c) {
      const char* name = sqlite3_column_name(stmt, c);
      names.emplace_back(name ? name : "");
    }
    prepared.columns = MakeColumnSet(std::move(names), std::move(types));
  } else if (typed_by_row && types != prepared.columns->ado_types) {
    auto columns = std::make_shared<ColumnSet>(*prepared.columns);
    columns->ado_types = std::move(types);
    prepared.columns = std::move(columns);
  }
  auto set = std::make_shared<RowSet>(static_cast<size_t>(width));
  set->SetColumns(prepared.columns);
  if (rc == SQLITE_ROW) set->Reserve(prepared.last_rows, prepared.last_text_bytes);
  for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
    for (int c = 0; c < width; ++c) AddCell(*set, stmt, c);
  }
  constexpr size_t kMostRowsKept = 4096;
  constexpr size_t kMostTextBytesKept = size_t{1} << 20;
  prepared.last_rows = std::min(set->RowCount(), kMostRowsKept);
  prepared.last_text_bytes = std::min(set->TextBytes(), kMostTextBytesKept);
  failed = rc != SQLITE_DONE;
  sqlite3_reset(stmt);
  if (failed) NoteEngineError();
  return set;
}

bool SqliteGateway::Run(const Statement& statement) {
  sqlite3_stmt* stmt = Prepare(statement).stmt;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    NoteEngineError();
    return false;
  }
  sqlite3_reset(stmt);
  return true;
}

int16_t SqliteGateway::ExecuteSql(const Statement& statement) {
  RequireOpen();
  if (!Run(statement)) RaiseLastError();
  return kGatewayOk;
}

int16_t SqliteGateway::ExecuteSqlList(std::vector<Statement>& statements) {
  RequireOpen();
  if (reading_only_ > 0) Fail("a statement list cannot run while a read-only query does");
  if (statements.empty()) return kGatewayOk;
  last_failure_ = Failure::kStatement;
  EndSnapshot();  // the list's savepoint begins the write transaction
  auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  // Undoes the list, keeping the cause (a full disk or an I/O error may
  // have undone the whole transaction already).
  auto undo = [&] {
    const std::string error = last_error_;
    exec("ROLLBACK TO rovenna_statement_list");
    exec("RELEASE rovenna_statement_list");
    last_error_ = error;
  };
  if (!exec("SAVEPOINT rovenna_statement_list")) {
    NoteEngineError();
    if (last_failure_ == Failure::kFault) RaiseLastError();
    return kGatewayFailed;
  }
  bool ok = false;
  try {
    ok = RunStatementList(statements, [this](const Statement& s) { return Run(s); }, last_error_);
  } catch (const DatabaseFault&) {
    undo();
    throw;
  }
  ForgetCallReads();
  // Outside a transaction, the release saves the list.
  if (ok && exec("RELEASE rovenna_statement_list")) return kGatewayOk;
  if (ok) NoteEngineError();
  undo();
  // An error of the database itself fails the call, naming the file.
  if (last_failure_ == Failure::kFault) RaiseLastError();
  return kGatewayFailed;
}

std::string SqliteGateway::SchemaFor(const std::string& database) {
  if (database.empty() || database == base_name_ || database == "main") return "main";
  if (connection_->attached.count(database)) return database;
  if (database.find_first_of("/\\:") != std::string::npos || database.find('\0') != std::string::npos ||
      database.front() == '.') {
    Fail("not a database name: " + database);
  }
  std::filesystem::path dir = base_name_.empty() ? std::filesystem::current_path()
                                                 : std::filesystem::path(path_).parent_path();
  std::filesystem::path file = dir / (database + ".db");
  if (!std::filesystem::exists(file)) Fail("no database " + database + " (" + file.string() + ")");
  // An absolute path, which no engine setting reads as a URI.
  if (!Run(Statement{"ATTACH DATABASE ? AS ?", {Value(std::filesystem::absolute(file).string()), Value(database)}})) {
    RaiseLastError("cannot attach database " + database + ": ");
  }
  connection_->attached.insert(database);
  return database;
}

std::string SqliteGateway::TableOf(const std::string& database, const std::string& table) {
  RequireOpen();
  std::string schema = SchemaFor(database);
  std::string found;
  QueryValue(Statement{"SELECT name FROM " + dialect_.QuoteIdentifier(schema) +
                           ".sqlite_master WHERE type IN ('table', 'view') AND name = ?",
                       {Value(table)}},
             found);
  if (found.empty()) Fail("no such table: " + (database.empty() ? table : database + "." + table));
  return dialect_.QuoteIdentifier(schema) + "." + dialect_.QuoteIdentifier(table);
}

void SqliteGateway::RunWriteTransaction(const std::function<void()>& work) {
  RequireOpen();
  if (reading_only_ > 0) Fail("a write transaction cannot run while a read-only query does");
  // A read snapshot is never upgraded to the write lock (another writer
  // would make that fail at once instead of waiting): it ends first.
  EndSnapshot();
  if (!sqlite3_get_autocommit(db_)) {
    work();  // joins the transaction already begun
    return;
  }
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) FailWithEngineError();
  try {
    work();
  } catch (...) {
    ForgetCallReads();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  ForgetCallReads();
  // The commit waits for every reader of the file to let go: a snapshot that
  // the work's inner calls began on another connection of the thread ends
  // first.
  EndFileLockSnapshot();
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Named once this connection's own locks are let go.
    last_error_ =
        "database '" + path_ + "': the changes cannot be saved: " + EngineCause(code, message.c_str(), path_);
    if (IsFault(code)) throw DatabaseFault(last_error_);
    RaiseError(kErrGateway, last_error_);
  }
}

// ---------------------------------------------------------------- factory

GatewayRef CreateDefaultGateway() { return std::make_shared<SqliteGateway>(); }

}  // namespace rovenna
