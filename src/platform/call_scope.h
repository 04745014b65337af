// One public method call on the calling thread, and the read snapshot that
// each of the thread's gateways keeps for it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace rovenna {

// One public method call on the calling thread. While a scope lives, each
// gateway of the thread reads from one snapshot of its database: the first
// read begins a deferred read transaction that lasts until the scope ends, so
// the call sees one consistent state and pays the lock once. A write (a
// statement that changes data, a statement list, a write transaction) first
// ends the snapshot and runs exactly as outside a scope; the reads after it
// begin a new one, which sees the write. A snapshot that holds a file's lock
// (SQLite's) also ends when another connection of the thread begins one,
// connects, writes or commits (JoinAlone): the reads after it begin a new
// one. A transaction that someone else began is left alone. Scopes nest;
// the outermost one ends the snapshots. Nothing is kept from one call to the
// next. On a thread whose state has ended, or once the process's has
// (platform/thread_end.h), an outermost scope is refused: the call fails,
// object not set (91), before it does anything; a call already running goes
// on, the scopes of the calls it makes in turn with it.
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

// For gateways: the call scope's read snapshot on one connection (see
// CallScope). Join begins it at the first read of a call; the gateway ends
// its transaction itself, calling Release, before a write and when it lets
// the connection go; what is still open when the outermost scope ends is
// ended there by the action Join was given (unless this object is gone).
class CallSnapshot {
 public:
  // Outside a call scope, or with a snapshot open, does nothing. Otherwise
  // runs `begin`, which begins the read transaction when the connection is
  // in none and says whether it did; only then is the snapshot open and
  // `end` kept for the end of the scope.
  // With `alone`, the snapshot holds a lock of the database's file while it
  // is open (SQLite's shared lock, which a writer's commit waits for): Join
  // first ends the thread's other snapshot joined so, if one is open. A
  // thread thus holds such a lock through one connection at a time, and
  // never waits for a lock while a writer waits for one it holds (a method
  // whose inner calls bind a gateway of their own reads through two
  // connections). JoinAlone is Join with `alone`.
  void Join(const std::function<bool()>& begin, std::function<void()> end, bool alone = false);
  void JoinAlone(const std::function<bool()>& begin, std::function<void()> end) {
    Join(begin, std::move(end), true);
  }
  // Marks the snapshot ended; true when one was open (the gateway then ends
  // its transaction).
  bool Release();

 private:
  std::shared_ptr<int> token_;
};

// For gateways, before a statement that takes a write lock of a file: ends
// the thread's snapshot joined alone (CallSnapshot::JoinAlone), on whichever
// connection it is open; a writer of the thread would otherwise wait for the
// lock its own thread holds.
void EndLockingSnapshot();

}  // namespace rovenna
