#include "platform/call_scope.h"

#include <utility>
#include <vector>

#include "platform/call_memo.h"
#include "platform/named_error.h"
#include "platform/thread_end.h"
#include "platform/thread_owner.h"

namespace rovenna {
namespace {

// The thread's call scopes; null once the thread's end has begun (no scope
// is open then).
CallScopeState* ThreadCallScope() {
  ThreadOwner* owner = ThreadOwner::OfThread();
  return owner ? &owner->scope : nullptr;
}

}  // namespace

void RefuseCallAfterEnd() {
  WatchProcessEnd();
  if (ThreadStateEnded()) {
    RaiseNamedError(kErrObjectNotSet, ProcessStateEnded() ? kProcessStateEnded : kThreadStateEnded);
  }
  // A call already running goes on with the calls it makes in turn.
  if (ProcessStateEnded() && !InCallScope()) RaiseNamedError(kErrObjectNotSet, kProcessStateEnded);
}

CallScope::CallScope() {
  RefuseCallAfterEnd();
  if (CallScopeState* state = ThreadCallScope()) ++state->depth;
}

CallScope::~CallScope() {
  CallScopeState* scopes = ThreadCallScope();
  if (!scopes || --scopes->depth > 0) return;
  CallScopeState& state = *scopes;
  ForgetCallReads();
  std::vector<std::function<void()>> actions = std::move(state.at_end);
  state.at_end.clear();
  state.file_lock_snapshot.reset();
  state.end_file_lock_snapshot = nullptr;
  for (auto& action : actions) {
    try {
      action();
    } catch (...) {
      // Ending a read snapshot has nothing to report to the caller.
    }
  }
}

bool InCallScope() {
  const CallScopeState* state = ThreadCallScope();
  return state && state->depth > 0;
}

void AtCallScopeEnd(std::function<void()> action) {
  CallScopeState* state = ThreadCallScope();
  if (state && state->depth > 0) state->at_end.push_back(std::move(action));
}

void CallSnapshot::Join(const std::function<bool()>& begin, std::function<void()> end, SnapshotKind kind) {
  if (!InCallScope() || token_) return;
  const bool file_lock = kind == SnapshotKind::kFileLock;
  if (file_lock) EndFileLockSnapshot();
  // Should the transaction not begin, each read goes on by itself.
  if (!begin()) return;
  token_ = std::make_shared<int>(0);
  if (file_lock) {
    if (CallScopeState* state = ThreadCallScope()) {
      state->file_lock_snapshot = token_;
      state->end_file_lock_snapshot = end;
    }
  }
  AtCallScopeEnd([kept = std::weak_ptr<int>(token_), end = std::move(end)] {
    if (auto alive = kept.lock()) end();
  });
}

void EndFileLockSnapshot() {
  CallScopeState* state = ThreadCallScope();
  if (!state) return;
  // Alive while the connection that holds it keeps it open.
  const std::shared_ptr<int> open = state->file_lock_snapshot.lock();
  std::function<void()> end = std::move(state->end_file_lock_snapshot);
  state->file_lock_snapshot.reset();
  state->end_file_lock_snapshot = nullptr;
  if (open && end) end();
}

bool CallSnapshot::Release() {
  if (!token_) return false;
  token_.reset();
  return true;
}

}  // namespace rovenna
