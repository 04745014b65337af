// The one lock around the component's calls into unixODBC's installer
// library.
#pragma once

#include <mutex>

namespace rovenna {

// unixODBC's installer library (odbcinst), which the driver manager reads as
// it starts an environment, looks a driver up, connects and lets a driver
// go, keeps what it read of the configuration without a lock of its own:
// every call of the component that reaches it (an environment made, a
// setting read, a connect, a disconnect) holds this lock, one for the whole
// process. Nothing waits for a lock of a database while it is held (a
// connect to a server waits under it for the server's answer alone): the
// SQLite driver's connect, which reads the file, is guarded not to wait for
// the file's lock (driver_database_guard.h), and waits for it, if it must,
// after letting this lock go. A thread ends its file-lock snapshot
// (call_scope.h) before it waits for this lock: a writer that waits for
// that snapshot never waits, through the thread that holds this lock, for
// the thread that waits for it.
class InstallerLock {
 public:
  // Takes the lock, the thread's file-lock snapshot ended first.
  InstallerLock();
  // Lets the lock go, if it is held.
  ~InstallerLock() = default;
  InstallerLock(const InstallerLock&) = delete;
  InstallerLock& operator=(const InstallerLock&) = delete;

  // Lets the lock go while it lives, for a wait that must not hold it, and
  // takes it again as it ends, as the constructor does.
  class Released {
   public:
    explicit Released(InstallerLock& lock) : lock_(lock) { lock_.held_.unlock(); }
    ~Released() { lock_.Take(); }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

   private:
    InstallerLock& lock_;
  };

 private:
  void Take();

  std::unique_lock<std::mutex> held_;
};

}  // namespace rovenna
