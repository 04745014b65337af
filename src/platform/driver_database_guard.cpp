#include "platform/driver_database_guard.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace rovenna {
namespace {

// The calling thread's innermost living guard, if any.
thread_local DriverDatabaseGuard* thread_guard = nullptr;
// Set while Unguarded() asks whether the automatic extension is still
// registered; then the extension only notes that it ran.
thread_local bool asking = false;
thread_local bool ran = false;

void RefuseExtensionLoading(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_error(context, "not authorized", -1);
}

}  // namespace

int DriverDatabaseGuard::OnOpen(sqlite3* db, char** error, const sqlite3_api_routines*) {
  if (asking) {
    ran = true;
    return SQLITE_OK;
  }
  DriverDatabaseGuard* guard = thread_guard;
  if (!guard) return SQLITE_OK;
  bool held = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr) == SQLITE_OK;
  for (int arguments : {1, 2}) {
    held = held && sqlite3_create_function(db, "load_extension", arguments, SQLITE_UTF8, nullptr,
                                           RefuseExtensionLoading, nullptr, nullptr) == SQLITE_OK;
  }
  if (!held) {
    guard->not_guarded_ = std::string("its extension loading could not be switched off (") + sqlite3_errmsg(db) + ")";
    return SQLITE_OK;
  }
  ++guard->guarded_;
  // The schema, read now without waiting; the driver's own reading finds it
  // read. A file that some other connection holds locked is not opened.
  sqlite3_busy_timeout(db, 0);
  const int read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if ((read & 0xff) != SQLITE_BUSY && (read & 0xff) != SQLITE_LOCKED) return SQLITE_OK;
  const char* file = sqlite3_db_filename(db, "main");
  guard->locked_file_ = file ? file : "";
  *error = sqlite3_mprintf("database is locked");
  return read;
}

DriverDatabaseGuard::DriverDatabaseGuard() : outer_(thread_guard) {
  // A no-op while it is registered.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
  thread_guard = this;
}

DriverDatabaseGuard::~DriverDatabaseGuard() { thread_guard = outer_; }

std::string DriverDatabaseGuard::Unguarded() const {
  if (guarded_ > 0) return "";
  if (!not_guarded_.empty()) return not_guarded_;
  // The extension did not run: either the driver opened its database with
  // a SQLite library of its own, or the extension was taken off the list
  // while the driver connected. A database opened here tells which.
  asking = true;
  ran = false;
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_close_v2(db);
  asking = false;
  if (ran) {
    return "the SQLite ODBC driver does not run on the component's SQLite library, so its extension loading "
           "cannot be switched off";
  }
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
  return "SQLite's automatic extensions were reset (sqlite3_reset_auto_extension) while the driver connected, so "
         "its extension loading was not switched off";
}

bool WaitForFileLock(const std::string& path, std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  if (left <= 0) return false;
  // The connection that waits is the component's own, not the driver's.
  DriverDatabaseGuard* const guard = std::exchange(thread_guard, nullptr);
  sqlite3* db = nullptr;
  int read = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (read == SQLITE_OK) {
    sqlite3_busy_timeout(db, static_cast<int>(std::min<long long>(left, 1 << 30)));
    read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
  thread_guard = guard;
  // Any other failure is the next connect's to tell.
  return (read & 0xff) != SQLITE_BUSY && (read & 0xff) != SQLITE_LOCKED;
}

}  // namespace rovenna
