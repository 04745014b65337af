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

CallScope::CallScope() {
  if (ThreadStateEnded()) RaiseNamedError(kErrObjectNotSet, kThreadStateEnded);
  if (CallScopeState* state = ThreadCallScope()) ++state->depth;
}

CallScope::~CallScope() {
  CallScopeState* scopes = ThreadCallScope();
  if (!scopes || --scopes->depth > 0) return;
  CallScopeState& state = *scopes;
  ForgetCallReads();
  std::vector<std::function<void()>> actions = std::move(state.at_end);
  state.at_end.clear();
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

void CallSnapshot::Join(const std::function<bool()>& begin, std::function<void()> end) {
  if (!InCallScope() || token_) return;
  // Should the transaction not begin, each read goes on by itself.
  if (!begin()) return;
  token_ = std::make_shared<int>(0);
  AtCallScopeEnd([kept = std::weak_ptr<int>(token_), end = std::move(end)] {
    if (auto alive = kept.lock()) end();
  });
}

bool CallSnapshot::Release() {
  if (!token_) return false;
  token_.reset();
  return true;
}

}  // namespace rovenna
