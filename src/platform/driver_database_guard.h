// What the component does to the SQLite databases that the SQLite ODBC
// driver opens while one of the component's threads connects through it.
#pragma once

#include <chrono>
#include <string>

struct sqlite3;
struct sqlite3_api_routines;

namespace rovenna {

// The SQLite ODBC driver switches extension loading on for every database
// it opens, right after opening it, whatever its connection string says
// (its LoadExt names libraries to load besides; nothing switches loading
// off): a statement could then call load_extension and run a library's code
// inside the host. It runs on the process's SQLite library, the component's
// own, so while a guard lives, SQLite hands each database that the guard's
// thread opens to the guard (an automatic extension, registered again by
// each guard should a host have reset SQLite's), which, on that connection
// only and before the driver runs anything:
// - answers load_extension with a refusal ("not authorized"), as the
//   embedded backend's SQLite does, and switches fts3_tokenizer's setting of
//   a tokenizer off;
// - reads the file's schema without waiting for its lock. The driver reads
//   it as it connects, which the thread does under the installer lock
//   (odbc_installer_lock.h), where nothing may wait for a database; read
//   here, it is not read again then. A file whose lock another connection
//   holds is not opened: the driver's connect fails at once, LockedFile()
//   names the file, and the thread waits for the lock (WaitForFileLock)
//   after letting the installer lock go, then connects again.
class DriverDatabaseGuard {
 public:
  DriverDatabaseGuard();
  ~DriverDatabaseGuard();
  DriverDatabaseGuard(const DriverDatabaseGuard&) = delete;
  DriverDatabaseGuard& operator=(const DriverDatabaseGuard&) = delete;

  // After the driver connected: "" when the database it opened was
  // guarded, otherwise why it was not, in the caller's terms (the driver
  // does not run on the component's SQLite library, or the process's SQLite
  // automatic extensions were reset while it connected).
  std::string Unguarded() const;
  // The file that was found locked, which the driver's connect then failed
  // to open; "" when none was.
  const std::string& LockedFile() const { return locked_file_; }

 private:
  // The automatic extension: guards a database that the thread of a living
  // guard opens.
  static int OnOpen(sqlite3* db, char** error, const sqlite3_api_routines*);

  DriverDatabaseGuard* outer_;  // the thread's guard before this one
  int guarded_ = 0;             // databases guarded
  std::string not_guarded_;     // why the last one opened could not be
  std::string locked_file_;
};

// Waits until the SQLite file at `path` can be read, up to `deadline`, as
// SQLite waits for a lock; false when it is still locked then. For a thread
// that holds no lock of the component (odbc_installer_lock.h) and no lock of
// the file (call_scope.h's file-lock snapshot).
bool WaitForFileLock(const std::string& path, std::chrono::steady_clock::time_point deadline);

}  // namespace rovenna
