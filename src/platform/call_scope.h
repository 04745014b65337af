// One public method call on the calling thread, and the read snapshot that
// each of the thread's gateways keeps for it.
#pragma once

#include <functional>
#include <memory>

namespace rovenna {

// One public method call on the calling thread. While a scope lives, each
// gateway of the thread reads from one snapshot of its database: the first
// read begins a deferred read transaction that lasts until the scope ends, so
// the call sees one consistent state and pays the lock once. A write (a
// statement that changes data, a statement list, a write transaction) first
// ends the snapshot and runs exactly as outside a scope; the reads after it
// begin a new one, which sees the write. A file-lock snapshot (SQLite's, see
// SnapshotKind) also ends before the thread waits for anything else: before
// another connection of the thread begins one, connects, writes or commits,
// and before the thread waits for a lock of the component
// (EndFileLockSnapshot); the reads after it begin a new one. A transaction
// that someone else began is left alone. Scopes nest; the outermost one ends
// the snapshots. Nothing is kept from one call to the next. On a thread whose
// state has ended, or once the process's has (platform/thread_end.h), an
// outermost scope is refused: the call fails, object not set (91), before it
// does anything; a call already running goes on, the scopes of the calls it
// makes in turn with it.
class CallScope {
 public:
  CallScope();
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
};

// Fails the call, object not set (91), when the process's state
// (ProcessStateEnded) or the calling thread's (ThreadStateEnded) has ended,
// unless, with the thread's state whole, a call is running on the thread
// (it goes on with the calls it makes in turn); CallScope does so first. For what must refuse before it
// does anything (calls by name, before the name is looked up).
void RefuseCallAfterEnd();

// For gateways: whether a call scope is open on this thread, and an action
// to take when the outermost one ends (actions run in the order given; one
// that throws is not let out of the destructor).
bool InCallScope();
void AtCallScopeEnd(std::function<void()> action);

// What a call's snapshot holds while it is open. A server's holds nothing
// that another connection waits for. A file-lock snapshot holds a lock of
// the database's file, which a writer's commit waits for (SQLite's shared
// lock): a thread holds such a lock through one connection at a time, and
// lets it go before it waits for anything else (EndFileLockSnapshot), so
// that it never waits, itself or through another thread, for a writer that
// waits for it. (A method whose inner calls bind a gateway of their own
// reads through two connections.)
enum class SnapshotKind { kServer, kFileLock };

// For gateways: the call scope's read snapshot on one connection (see
// CallScope). Join begins it at the first read of a call; the gateway ends
// its transaction itself, calling Release, before a write and when it lets
// the connection go; what is still open when the outermost scope ends is
// ended there by the action Join was given (unless this object is gone), and
// a file-lock snapshot also by EndFileLockSnapshot.
class CallSnapshot {
 public:
  // Outside a call scope, or with a snapshot open, does nothing. Otherwise
  // runs `begin`, which begins the read transaction when the connection is
  // in none and says whether it did; only then is the snapshot open and
  // `end` kept for the end of the scope. A file-lock snapshot first ends
  // the thread's other one, if one is open.
  void Join(const std::function<bool()>& begin, std::function<void()> end, SnapshotKind kind);
  // Marks the snapshot ended; true when one was open (the gateway then ends
  // its transaction).
  bool Release();

 private:
  std::shared_ptr<int> token_;
};

// Ends the thread's file-lock snapshot, on whichever connection it is open,
// if one is: for gateways before a statement that takes a write lock of a
// file or connects to one (a writer of the thread would otherwise wait for
// the lock its own thread holds), and for what waits for a lock of the
// component (odbc_installer_lock.h).
void EndFileLockSnapshot();

}  // namespace rovenna
