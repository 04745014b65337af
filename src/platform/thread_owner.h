// What the platform keeps for one thread from call to call: its gateway, the
// call scopes open on it and what the current call remembers, in one owner
// that ends them in one order when the thread ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/call_memo.h"
#include "rovenna/gateway.h"

namespace rovenna {

// What the current call has read and worked out (see call_memo.h).
struct CallMemo {
  std::unordered_map<std::string, RememberedRows> rows;
  std::unordered_map<std::string, std::optional<std::string>> values;
  std::unordered_map<std::string, std::shared_ptr<const void>> worked_out;
};

// The call scopes open on the thread, and what the end of the outermost one
// runs (see call_scope.h).
struct CallScopeState {
  int depth = 0;
  std::vector<std::function<void()>> at_end;
  // The file-lock snapshot that is open (SnapshotKind::kFileLock), and what
  // ends it.
  std::weak_ptr<int> file_lock_snapshot;
  std::function<void()> end_file_lock_snapshot;
};

// The one owner of a thread's gateway and its call state. When the thread
// ends, the owner first marks its end begun: from then on the thread has no
// owner (OfThread() is null), so no call scope is open, nothing is
// remembered and forgetting does nothing. Only then does it let the gateway
// go, whose closing (a rollback, its connection handed to the thread's idle
// connections, which end themselves: idle_connections.h) reaches nothing
// that is already gone; the call state goes last. Nothing a gateway does
// while it closes touches the memo.
class ThreadOwner {
 public:
  // The calling thread's owner (made at its first use), or null once the
  // thread's end has begun.
  static ThreadOwner* OfThread();
  ThreadOwner() = default;
  ~ThreadOwner();
  ThreadOwner(const ThreadOwner&) = delete;
  ThreadOwner& operator=(const ThreadOwner&) = delete;

  // Members end in the reverse order: the gateway first.
  CallMemo memo;
  CallScopeState scope;
  // The thread's gateway, replaced by each binding (common/thread_state.h
  // hands it out).
  GatewayRef gateway;
};

// The calling thread's gateway slot, in its owner (for the thread's state
// above the platform, which holds it by reference).
GatewayRef& ThreadGatewaySlot();

}  // namespace rovenna
