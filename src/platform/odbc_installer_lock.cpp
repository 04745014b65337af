/*
 * Guards installer calls with one mutex for the whole process; each taking ends the thread's
 * file-lock snapshot first.
 */
#include "platform/odbc_installer_lock.h"

#include "platform/call_scope.h"

namespace rovenna {
namespace {

std::mutex& InstallerMutex() {
  static std::mutex installer;
  return installer;
}

}  // namespace

// Deferred, so that Take does the first locking just as Released's end does.
InstallerLock::InstallerLock() : held_(InstallerMutex(), std::defer_lock) { Take(); }

void InstallerLock::Take() {
  EndFileLockSnapshot();
  held_.lock();
}

}  // namespace rovenna
